/*
 * Turns a dialog template into Qt widgets. BuildControls walks the template once, has MakeControl
 * create the widget for each entry, places it in pixels and links the tab stops. The focus policy
 * given at creation decides which widgets join that chain. The returned list pairs each widget
 * with its template entry, and the dialog passed in owns the widgets as their parent.
 */
#include "DialogBuilder.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <limits>

namespace framework {

namespace {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QWidget* MakeFrame(QWidget& parent, QFrame::Shape shape, QFrame::Shadow shadow) {
  auto* frame = new QFrame(&parent);
  frame->setFrameShape(shape);
  frame->setFrameShadow(shadow);
  // A plain frame draws its line in the WindowText colour, so black is set here to hold under any
  // palette.
  if (shadow == QFrame::Plain) {
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(palette);
  }
  return frame;
}

QWidget* MakeLabel(QWidget& parent, const QString& text) {
  auto* label = new QLabel(text, &parent);
  // QLabel guesses the format by default and could take text containing tags as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QWidget* MakeIcon(QWidget& parent, const ControlTemplate& control, const IconLoader& icons) {
  auto* label = new QLabel(&parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Calling an empty loader would throw; without one the label stays blank.
  if (icons) label->setPixmap(icons(control.resource).pixmap(32, 32));
  return label;
}

QWidget* MakeControl(QWidget& parent, const ControlTemplate& control, const IconLoader& icons) {
  const QString text = ToQString(control.text);
  switch (control.kind) {
    case ControlKind::BlackFrame: return MakeFrame(parent, QFrame::Box, QFrame::Plain);
    case ControlKind::EtchedHorizontal: return MakeFrame(parent, QFrame::HLine, QFrame::Sunken);
    case ControlKind::EtchedVertical: return MakeFrame(parent, QFrame::VLine, QFrame::Sunken);
    // A QLabel without a buddy shows '&' literally, so the marker is taken out first.
    case ControlKind::Label: return MakeLabel(parent, WithoutMnemonic(text));
    case ControlKind::LabelNoPrefix: return MakeLabel(parent, text);
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(text, &parent);
      edit->setFocusPolicy(Qt::StrongFocus);
      // Qt cuts a field at 32767 characters unless told otherwise; a page text has no length limit.
      edit->setMaxLength(std::numeric_limits<int>::max());
      return edit;
    }
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
      auto* button = new QPushButton(text, &parent);
      button->setFocusPolicy(Qt::StrongFocus);
      // Only the template names the default button; Qt would otherwise promote the first one.
      button->setAutoDefault(control.kind == ControlKind::DefaultPushButton);
      button->setDefault(control.kind == ControlKind::DefaultPushButton);
      return button;
    }
    case ControlKind::AutoCheckBox: {
      auto* box = new QCheckBox(text, &parent);
      box->setFocusPolicy(Qt::StrongFocus);
      return box;
    }
    case ControlKind::Icon: return MakeIcon(parent, control, icons);
  }
  // Reached only by a value that is none of the enumerators.
  return MakeLabel(parent, text);
}

}  // namespace

QString WithoutMnemonic(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skips the '&' and copies what follows unexamined, so "A&&B" gives "A&B". An '&' at the very
    // end has nothing to mark and is kept.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown.append(text[i]);
  }
  return shown;
}

std::vector<BuiltControl> BuildControls(QWidget& dialog, const DialogTemplate& dialogTemplate, const DialogUnits& units,
                                        const IconLoader& icons) {
  std::vector<BuiltControl> built;
  built.reserve(dialogTemplate.controls.size());
  QWidget* previousTabStop = nullptr;
  for (const ControlTemplate& control : dialogTemplate.controls) {
    QWidget* widget = MakeControl(dialog, control, icons);
    widget->setGeometry(units.ToPixels(control.rect));
    // Labels and frames take no focus by default, so they are passed over and the next field is
    // linked to the last real tab stop.
    if (widget->focusPolicy() & Qt::TabFocus) {
      if (previousTabStop != nullptr) QWidget::setTabOrder(previousTabStop, widget);
      previousTabStop = widget;
    }
    // The pointer refers to the entry inside the template's own vector, so that vector must stay
    // alive and unchanged while the result is in use.
    built.push_back({&control, widget});
  }
  return built;
}

}  // namespace framework
