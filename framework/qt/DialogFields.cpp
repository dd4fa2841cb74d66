#include "DataExchange.h"

#include <QCheckBox>
#include <QLineEdit>

#include "DataExchangeRules.h"
#include "Dialog.h"
#include "NumberText.h"

namespace framework {

namespace {

std::string FirstCharacters(const QLineEdit& field, std::size_t count) {
  return field.text().left(static_cast<qsizetype>(count)).toStdString();
}

}  // namespace

void DataExchange::Number(int id, double& value) {
  auto* field = dialog_.ControlAs<QLineEdit>(id);
  if (failed_ || field == nullptr) return;
  if (!saveAndValidate_) {
    field->setText(QString::fromStdString(FormatNumber(value)));
    return;
  }
  if (const auto number = ScanNumber(FirstCharacters(*field, kNumberFieldScanLength))) {
    value = *number;
  } else {
    Fail(*field, kNumberFieldMessage);
  }
}

void DataExchange::Integer(int id, std::int32_t& value) {
  auto* field = dialog_.ControlAs<QLineEdit>(id);
  if (failed_ || field == nullptr) return;
  if (!saveAndValidate_) {
    field->setText(QString::fromStdString(FormatInteger(value)));
    return;
  }
  if (const auto number = ScanInteger(FirstCharacters(*field, kIntegerFieldScanLength))) {
    value = *number;
  } else {
    Fail(*field, kIntegerFieldMessage);
  }
}

void DataExchange::Text(int id, std::string& value) {
  auto* field = dialog_.ControlAs<QLineEdit>(id);
  if (failed_ || field == nullptr) return;
  if (saveAndValidate_) {
    value = field->text().toStdString();
  } else {
    field->setText(QString::fromStdString(value));
  }
}

void DataExchange::Check(int id, std::int32_t& value) {
  auto* box = dialog_.ControlAs<QCheckBox>(id);
  if (failed_ || box == nullptr) return;
  if (saveAndValidate_) {
    value = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
    return;
  }
  if (value < 0 || value > 2) value = 0;
  box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void DataExchange::Control(int id, QWidget& object) {
  if (failed_) return;
  dialog_.AttachControl(id, object);
}

void DataExchange::Fail(QLineEdit& field, const char* message) {
  failed_ = true;
  dialog_.Messages().ShowMessage(message, MessageIcon::Warning);
  field.setFocus(Qt::OtherFocusReason);
  field.selectAll();
}

}  // namespace framework
