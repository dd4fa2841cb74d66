// The Qt dialog's answers to the data exchange (DataExchange.h).
#include <QCheckBox>
#include <QLineEdit>

#include "Dialog.h"
#include "ThemedPushButton.h"

namespace framework::fields {

// Has to be true before FieldText, SetFieldText or FocusAndSelect is called for the id, as they
// use the control without a null test.
bool HasEditField(const Dialog& dialog, int id) { return dialog.ControlAs<QLineEdit>(id) != nullptr; }

bool HasCheckBox(const Dialog& dialog, int id) { return dialog.ControlAs<QCheckBox>(id) != nullptr; }

std::string FieldText(const Dialog& dialog, int id, std::size_t maxCharacters) {
  const QString text = dialog.ControlAs<QLineEdit>(id)->text();
  // Compared as size_t because the limit may exceed what qsizetype holds; the cast below runs just
  // for limits smaller than the text. The limit counts UTF-16 units, not bytes: 3 on "Größe" gives
  // "Grö", four bytes in UTF-8.
  if (maxCharacters >= static_cast<std::size_t>(text.size())) return text.toStdString();
  return text.left(static_cast<qsizetype>(maxCharacters)).toStdString();
}

void SetFieldText(Dialog& dialog, int id, const std::string& utf8) {
  dialog.ControlAs<QLineEdit>(id)->setText(QString::fromStdString(utf8));
}

std::int32_t CheckState(const Dialog& dialog, int id) {
  const Qt::CheckState state = dialog.ControlAs<QCheckBox>(id)->checkState();
  // Mapped by name, since Qt numbers the states differently: PartiallyChecked is 1 and Checked is
  // 2 there.
  return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}

void SetCheckState(Dialog& dialog, int id, std::int32_t state) {
  // A value other than 1 or 2 clears the box.
  dialog.ControlAs<QCheckBox>(id)->setCheckState(state == 1   ? Qt::Checked
                                                 : state == 2 ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
}

void FocusAndSelect(Dialog& dialog, int id) {
  auto* field = dialog.ControlAs<QLineEdit>(id);
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
}

void BindControl(Dialog& dialog, int id, ThemedPushButton& object) { dialog.AttachControl(id, object); }

}  // namespace framework::fields
