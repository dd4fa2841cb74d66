#include "ThemedPushButton.h"

#include <QPainter>
#include <qdrawutil.h>

namespace framework {

namespace {

constexpr int kMargin = 4;

QColor Blend(const QColor& a, const QColor& b, double weightOfA) {
  const auto mix = [weightOfA](int x, int y) { return static_cast<int>(x * weightOfA + y * (1.0 - weightOfA) + 0.5); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

}  // namespace

void ThemedPushButton::SetButtonIcon(const QIcon& icon, QSize size, bool redraw) {
  buttonIcon_ = icon;
  iconSize_ = size;
  if (redraw) update();
}

void ThemedPushButton::SetExtendedStyle(unsigned style, bool redraw) {
  extendedStyle_ = style;
  // Set in both directions, so dropping the highlight bit also turns hover tracking off again.
  setAttribute(Qt::WA_Hover, (style & kButtonHighlight) != 0);
  if (redraw) update();
}

QRect ThemedPushButton::IconRect() const {
  if (buttonIcon_.isNull()) return {};
  // A 16 by 16 icon in a button 30 high starts at x 4, y 7.
  return QRect(QPoint(kMargin, (height() - iconSize_.height()) / 2), iconSize_);
}

QRect ThemedPushButton::CaptionRect() const {
  const QRect icon = IconRect();
  // QRect::right() is the last column inside, so one more is the first free one: 4 + 16 = 20,
  // leaving a button 100 wide 80 for the caption.
  const int left = icon.isNull() ? 0 : icon.right() + 1;
  return QRect(left, 0, width() - left, height());
}

void ThemedPushButton::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  update();
}

void ThemedPushButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  update();
}

void ThemedPushButton::paintEvent(QPaintEvent* event) {
  // The focus rectangle bit alone does not leave this path.
  if ((extendedStyle_ & kButtonHighlight) == 0 && buttonIcon_.isNull()) {
    QPushButton::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const bool hovered = (extendedStyle_ & kButtonHighlight) != 0 && underMouse() && isEnabled();
  PaintBackground(painter, hovered);
  PaintIcon(painter, hovered);

  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  // Without the highlight fill a pressed button also moves its caption one pixel right and down;
  // the icon stays in place.
  const QPoint pressedShift = isDown() && (extendedStyle_ & kButtonHighlight) == 0 ? QPoint(1, 1) : QPoint();
  painter.drawText(CaptionRect().translated(pressedShift), Qt::AlignCenter | Qt::TextShowMnemonic, text());

  if ((extendedStyle_ & kButtonFocusRect) != 0 && hasFocus()) {
    // Dotted, as the classic focus rectangle; styles that draw it only after a key press would hide it.
    QPen dotted(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
    painter.setPen(dotted);
    painter.setBrush(Qt::NoBrush);
    // An outline from a one-pixel pen reaches one pixel past the rectangle at the right and
    // bottom, so 3 is taken off there to leave the same two pixels as at the left and top.
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
  }
}

void ThemedPushButton::PaintBackground(QPainter& painter, bool hovered) const {
  const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
  if ((extendedStyle_ & kButtonHighlight) != 0 && (isDown() || hovered)) {
    // Pressed is tested first, so it wins over hovered and gets the stronger tint.
    const QColor fill = isDown() ? Blend(highlight, Qt::white, 0.55) : Blend(highlight, Qt::white, 0.25);
    painter.fillRect(rect(), fill);
    painter.setPen(highlight);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    return;
  }
  qDrawWinButton(&painter, rect(), palette(), isDown(), &palette().brush(QPalette::Button));
}

void ThemedPushButton::PaintIcon(QPainter& painter, bool hovered) const {
  if (buttonIcon_.isNull()) return;
  const QRect place = IconRect();
  const QPixmap pixmap = buttonIcon_.pixmap(iconSize_, isEnabled() ? QIcon::Normal : QIcon::Disabled);
  if ((extendedStyle_ & kButtonHighlight) == 0 || isDown()) {
    painter.drawPixmap(place, pixmap);
    return;
  }
  if (!hovered) {
    painter.setOpacity(0.6);  // faded while idle
    painter.drawPixmap(place, pixmap);
    // paintEvent goes on to draw the caption with this painter, which would otherwise be faded
    // too.
    painter.setOpacity(1.0);
    return;
  }
  // Under the pointer the icon lifts off a grey shadow of itself.
  QPixmap shadow = pixmap;
  QPainter shadowPainter(&shadow);
  // SourceIn keeps the icon's alpha and replaces its colour, so the grey fills the icon's shape
  // and not the whole square.
  shadowPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  shadowPainter.fillRect(shadow.rect(), QColor(128, 128, 128));
  // The painter must let go of the pixmap before it is drawn from.
  shadowPainter.end();
  painter.drawPixmap(place.translated(1, 1), shadow);
  painter.drawPixmap(place.translated(-1, -1), pixmap);
}

}  // namespace framework
