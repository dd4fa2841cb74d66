#pragma once

#include <QIcon>
#include <QPushButton>
#include <QSize>

namespace framework {

// Extended style bits of the themed button, with the kit's values.
inline constexpr unsigned kButtonFocusRect = 0x10;  // focus rectangle two pixels inside the edge
inline constexpr unsigned kButtonHighlight = 0x40;  // follows the pointer: filled while hovered or pressed

// A push button with an icon at its left margin and the caption centred in
// the space to its right. With the highlight theme it is filled while the
// pointer is over it or it is pressed, shows a raised edge otherwise, draws the
// icon faded while idle and with a shadow under the pointer.
class ThemedPushButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

  void SetButtonIcon(const QIcon& icon, QSize size, bool redraw = true);
  void SetExtendedStyle(unsigned style, bool redraw = true);
  unsigned ExtendedStyle() const { return extendedStyle_; }

  // Where the icon and the caption go, for painting and for tests.
  QRect IconRect() const;
  QRect CaptionRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void PaintBackground(class QPainter& painter, bool hovered) const;
  void PaintIcon(QPainter& painter, bool hovered) const;

  QIcon buttonIcon_;
  QSize iconSize_{16, 16};
  unsigned extendedStyle_ = 0;
};

}  // namespace framework
