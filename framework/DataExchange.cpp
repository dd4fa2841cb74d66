/*
 * Moves values between a dialog's fields and the caller's variables, the direction set by
 * saveAndValidate_: true reads the fields, false fills them. Each method handles one field, and
 * failed_ links them: after the first bad entry the remaining calls do nothing, so the user sees
 * one message and the focus stays on that field.
 */
#include "DataExchange.h"

#include "DataExchangeRules.h"
#include "Dialog.h"
#include "NumberText.h"

namespace framework {

namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

void DataExchange::Number(int id, double& value) {
  if (failed_ || !fields::HasEditField(dialog_, id)) return;
  if (!saveAndValidate_) {
    fields::SetFieldText(dialog_, id, FormatNumber(value));
    return;
  }
  // The variable is written only after a successful scan; a bad entry leaves its old value.
  // Variables exchanged before the failure keep their new ones.
  if (const auto number = ScanFieldNumber(fields::FieldText(dialog_, id, kNumberFieldScanLength))) {
    value = *number;
  } else {
    Fail(id, kNumberFieldMessage);
  }
}

void DataExchange::OptionalNumber(int id, std::optional<double>& value) {
  if (failed_ || !fields::HasEditField(dialog_, id)) return;
  if (!saveAndValidate_) {
    fields::SetFieldText(dialog_, id, value ? FormatNumber(*value) : std::string());
    return;
  }
  const std::string text = fields::FieldText(dialog_, id, kNumberFieldScanLength);
  // Blank, meaning empty or just spaces and tabs, is a valid answer here and clears the value,
  // whereas Number hands such text to the scan.
  if (IsBlank(text)) {
    value.reset();
  } else if (const auto number = ScanFieldNumber(text)) {
    value = *number;
  } else {
    Fail(id, kNumberFieldMessage);
  }
}

void DataExchange::Integer(int id, std::int32_t& value) {
  if (failed_ || !fields::HasEditField(dialog_, id)) return;
  if (!saveAndValidate_) {
    fields::SetFieldText(dialog_, id, FormatInteger(value));
    return;
  }
  if (const auto number = ScanInteger(fields::FieldText(dialog_, id, kIntegerFieldScanLength))) {
    value = *number;
  } else {
    Fail(id, kIntegerFieldMessage);
  }
}

void DataExchange::Text(int id, std::string& value) {
  if (failed_ || !fields::HasEditField(dialog_, id)) return;
  if (saveAndValidate_) {
    // The cast gives the largest size_t, so the text is read without a practical length limit.
    value = fields::FieldText(dialog_, id, static_cast<std::size_t>(-1));
  } else {
    fields::SetFieldText(dialog_, id, value);
  }
}

void DataExchange::Check(int id, std::int32_t& value) {
  if (failed_ || !fields::HasCheckBox(dialog_, id)) return;
  if (saveAndValidate_) {
    value = fields::CheckState(dialog_, id);
    return;
  }
  // States run from 0 to 2; anything else, such as -1 or 3, becomes 0 in the caller's variable
  // too.
  if (value < 0 || value > 2) value = 0;
  fields::SetCheckState(dialog_, id, value);
}

void DataExchange::Control(int id, ThemedPushButton& object) {
  // Binding ignores the direction, so it happens on filling and on reading alike.
  if (failed_) return;
  fields::BindControl(dialog_, id, object);
}

void DataExchange::Fail(int id, const char* message) {
  failed_ = true;
  dialog_.Messages().ShowMessage(message, MessageIcon::Warning);
  fields::FocusAndSelect(dialog_, id);
}

}  // namespace framework
