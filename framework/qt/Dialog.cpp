/*
 * Runs a dialog described by a template as a Qt window, from building its widgets to returning a
 * modal result. Create and DoModal both pass through Initialise, which builds the controls,
 * records them by id, connects OK and Cancel, lets OnInitDialog fill the fields and then centres
 * the window. Closing goes through OnOK, which needs the field exchange to succeed, or through
 * OnCancel. The list in template order and the map by id point at the same widgets, so a
 * replacement must update both.
 */
#include "Dialog.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "DataExchange.h"

namespace framework {

namespace {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

Qt::WindowFlags FlagsFor(const DialogTemplate& dialogTemplate) {
  // An application window gets its own taskbar button; a plain dialog does not.
  Qt::WindowFlags flags = (dialogTemplate.extendedStyle & style::kAppWindowEx) != 0 ? Qt::Window : Qt::Dialog;
  // Turns off Qt's default title bar hints, so only the ones the template's style asks for below
  // are present.
  flags |= Qt::CustomizeWindowHint;
  // The caption style is two bits, so both must be set; one of them alone does not give a title
  // bar.
  if ((dialogTemplate.style & style::kCaption) == style::kCaption) flags |= Qt::WindowTitleHint;
  if ((dialogTemplate.style & style::kSystemMenu) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((dialogTemplate.style & style::kMinimizeBox) != 0) flags |= Qt::WindowMinimizeButtonHint;
  if ((dialogTemplate.style & style::kMaximizeBox) != 0) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

bool IsEnterKey(const QKeyEvent& event) {
  // Enter on the numeric keypad carries the keypad modifier, which must not count as a held key.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  return modifiers == Qt::NoModifier && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

}  // namespace

// The template is kept by reference and the built controls point into it, so it must outlive the
// dialog.
Dialog::Dialog(const DialogTemplate& dialogTemplate, IconLoader icons, QWidget* parent)
    : QDialog(parent, FlagsFor(dialogTemplate)),
      template_(dialogTemplate),
      icons_(std::move(icons)),
      units_(DialogUnits::ForFont(DialogFont(dialogTemplate.fontName, dialogTemplate.fontPointSize))),
      messages_(this) {
  setFont(DialogFont(dialogTemplate.fontName, dialogTemplate.fontPointSize));
  setWindowTitle(ToQString(dialogTemplate.caption));
}

Dialog::~Dialog() = default;

void Dialog::Initialise() {
  if (created_) return;
  created_ = true;
  setFixedSize(units_.ToPixels(template_.rect.width, template_.rect.height));
  built_ = BuildControls(*this, template_, units_, icons_);
  for (const BuiltControl& control : built_) {
    if (control.source->id != kNoId) controlsById_[control.source->id] = control.widget;
    // The buttons numbered IDOK and IDCANCEL act as Enter and Esc do.
    if (auto* button = qobject_cast<QAbstractButton*>(control.widget)) {
      if (control.source->id == IDOK) connect(button, &QAbstractButton::clicked, this, &Dialog::OnOK);
      if (control.source->id == IDCANCEL) connect(button, &QAbstractButton::clicked, this, &Dialog::OnCancel);
    }
  }
  // Comes after the loop because the first exchange finds its fields through the id map. The
  // answer is kept until showEvent, when focus can be set.
  wantsDefaultFocus_ = OnInitDialog();
  Centre();
}

void Dialog::Create() {
  Initialise();
  show();
}

int Dialog::DoModal() {
  Initialise();
  return exec();
}

QWidget* Dialog::Control(int id) const {
  const auto found = controlsById_.find(id);
  return found == controlsById_.end() ? nullptr : found->second;
}

std::vector<QWidget*> Dialog::Controls() const {
  std::vector<QWidget*> widgets;
  widgets.reserve(built_.size());
  for (const BuiltControl& control : built_) widgets.push_back(control.widget);
  return widgets;
}

bool Dialog::UpdateData(bool saveAndValidate) {
  DataExchange exchange(*this, saveAndValidate);
  DoDataExchange(exchange);
  return !exchange.Failed();
}

void Dialog::AttachControl(int id, QWidget& object) {
  QWidget* placeholder = Control(id);
  if (placeholder == nullptr || placeholder == &object) return;
  // Reparenting hides the widget and moves it to the parent's origin, so the geometry is set after
  // this and the widget is made visible at the end.
  object.setParent(this);
  object.setGeometry(placeholder->geometry());
  object.setFocusPolicy(placeholder->focusPolicy());
  auto* button = qobject_cast<QAbstractButton*>(placeholder);
  auto* objectButton = qobject_cast<QAbstractButton*>(&object);
  if (button != nullptr && objectButton != nullptr) objectButton->setText(button->text());
  auto* pushButton = qobject_cast<QPushButton*>(placeholder);
  auto* objectPushButton = qobject_cast<QPushButton*>(&object);
  if (pushButton != nullptr && objectPushButton != nullptr) {
    objectPushButton->setAutoDefault(pushButton->autoDefault());
    objectPushButton->setDefault(pushButton->isDefault());
  }
  // Puts the object right after the placeholder in the tab chain, so it holds that position once
  // the placeholder is deleted.
  if (placeholder->focusPolicy() & Qt::TabFocus) QWidget::setTabOrder(placeholder, &object);
  for (BuiltControl& control : built_) {
    if (control.widget == placeholder) control.widget = &object;
  }
  controlsById_[id] = &object;
  // Deleted last: its properties are copied above, and both the list and the map must have stopped
  // pointing at it.
  delete placeholder;
  object.setVisible(true);
}

bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void Dialog::DoDataExchange(DataExchange& /*exchange*/) {}

void Dialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

// Calls done directly, because accept and reject are overridden to run OnOK and OnCancel and would
// loop back here.
void Dialog::EndDialog(int result) { QDialog::done(result); }

// QDialog's own routes to accept and reject, such as Esc, thus reach the virtual handlers.
void Dialog::accept() { OnOK(); }

void Dialog::reject() { OnCancel(); }

void Dialog::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(*event)) {
    // The focused push button takes Enter, else the template's default button, else OK.
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (button == nullptr) button = DefaultButton();
    if (button == nullptr) {
      OnOK();
    } else if (button->isEnabled() && button->isVisible()) {
      button->click();
    }
    // Enter stops here even when the button found is disabled or hidden; QDialog would otherwise
    // look for a default button itself.
    return;
  }
  QDialog::keyPressEvent(event);
}

QPushButton* Dialog::DefaultButton() const {
  for (const BuiltControl& control : built_) {
    // Goes by the template's kind, so a widget attached in place of the default button is found
    // too. If that widget is no QPushButton the result is null and Enter falls back to OnOK.
    if (control.source->kind == ControlKind::DefaultPushButton) return qobject_cast<QPushButton*>(control.widget);
  }
  return nullptr;
}

void Dialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once shown: a selection made while hidden does not survive the showing.
  if (wantsDefaultFocus_) SetDefaultFocus();
  // Cleared so that a later showing leaves the focus where the user had it.
  wantsDefaultFocus_ = false;
}

void Dialog::SetDefaultFocus() {
  for (const BuiltControl& control : built_) {
    QWidget* widget = control.widget;
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible()) {
      widget->setFocus(Qt::TabFocusReason);
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
      return;
    }
  }
}

void Dialog::Centre() {
  // Over the owner window when there is one, else in the work area, kept inside it.
  const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect workArea = screen != nullptr ? screen->availableGeometry() : QRect();
  const QRect area = owner != nullptr && !owner->isMinimized() ? owner->frameGeometry() : workArea;
  QRect frame(QPoint(), frameGeometry().size().expandedTo(size()));
  frame.moveCenter(area.center());
  if (!workArea.isEmpty()) {
    // QRect's right edge is left + width - 1, hence the + 1: in a work area from 0 to 1919, a
    // frame 400 wide starts at 1520 at most. The lower bound is applied last, so a frame larger
    // than the area keeps its left and top edges in view.
    frame.moveLeft(std::max(workArea.left(), std::min(frame.left(), workArea.right() - frame.width() + 1)));
    frame.moveTop(std::max(workArea.top(), std::min(frame.top(), workArea.bottom() - frame.height() + 1)));
  }
  move(frame.topLeft());
}

}  // namespace framework
