// The Qt dialog's answers to the data exchange (DataExchange.h).
#include <QCheckBox>
#include <QLineEdit>

#include "Dialog.h"
#include "ThemedPushButton.h"

namespace framework {

bool Dialog::HasEditField(int id) const { return ControlAs<QLineEdit>(id) != nullptr; }

bool Dialog::HasCheckBox(int id) const { return ControlAs<QCheckBox>(id) != nullptr; }

std::string Dialog::FieldText(int id, std::size_t maxCharacters) const {
  const QString text = ControlAs<QLineEdit>(id)->text();
  if (maxCharacters >= static_cast<std::size_t>(text.size())) return text.toStdString();
  return text.left(static_cast<qsizetype>(maxCharacters)).toStdString();
}

void Dialog::SetFieldText(int id, const std::string& utf8) {
  ControlAs<QLineEdit>(id)->setText(QString::fromStdString(utf8));
}

std::int32_t Dialog::CheckState(int id) const {
  const Qt::CheckState state = ControlAs<QCheckBox>(id)->checkState();
  return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}

void Dialog::SetCheckState(int id, std::int32_t state) {
  ControlAs<QCheckBox>(id)->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void Dialog::FocusAndSelect(int id) {
  auto* field = ControlAs<QLineEdit>(id);
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
}

void Dialog::BindControl(int id, ThemedPushButton& object) { AttachControl(id, object); }

}  // namespace framework
