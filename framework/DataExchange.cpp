#include "DataExchange.h"

#include "DataExchangeRules.h"
#include "MessageBoxService.h"
#include "NumberText.h"

namespace framework {

void DataExchange::Number(int id, double& value) {
  if (failed_ || !fields_.HasEditField(id)) return;
  if (!saveAndValidate_) {
    fields_.SetFieldText(id, FormatNumber(value));
    return;
  }
  if (const auto number = ScanNumber(fields_.FieldText(id, kNumberFieldScanLength))) {
    value = *number;
  } else {
    Fail(id, kNumberFieldMessage);
  }
}

void DataExchange::Integer(int id, std::int32_t& value) {
  if (failed_ || !fields_.HasEditField(id)) return;
  if (!saveAndValidate_) {
    fields_.SetFieldText(id, FormatInteger(value));
    return;
  }
  if (const auto number = ScanInteger(fields_.FieldText(id, kIntegerFieldScanLength))) {
    value = *number;
  } else {
    Fail(id, kIntegerFieldMessage);
  }
}

void DataExchange::Text(int id, std::string& value) {
  if (failed_ || !fields_.HasEditField(id)) return;
  if (saveAndValidate_) {
    value = fields_.FieldText(id, static_cast<std::size_t>(-1));
  } else {
    fields_.SetFieldText(id, value);
  }
}

void DataExchange::Check(int id, std::int32_t& value) {
  if (failed_ || !fields_.HasCheckBox(id)) return;
  if (saveAndValidate_) {
    value = fields_.CheckState(id);
    return;
  }
  if (value < 0 || value > 2) value = 0;
  fields_.SetCheckState(id, value);
}

void DataExchange::Control(int id, ThemedPushButton& object) {
  if (failed_) return;
  fields_.BindControl(id, object);
}

void DataExchange::Fail(int id, const char* message) {
  failed_ = true;
  fields_.Messages().ShowMessage(message, MessageIcon::Warning);
  fields_.FocusAndSelect(id);
}

}  // namespace framework
