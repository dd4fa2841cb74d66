#include "DataExchange.h"

#include "DataExchangeRules.h"
#include "Dialog.h"
#include "NumberText.h"
#include "ThemedPushButton.h"
#include "WideText.h"

namespace framework {

namespace {

std::string FieldText(HWND field, std::size_t maxCharacters) {
  const int length = GetWindowTextLengthW(field);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(field, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  if (text.size() > maxCharacters) text.resize(maxCharacters);
  return varnholt::win32::Utf8FromWide(text);
}

void SetFieldText(HWND field, const std::string& text) {
  SetWindowTextW(field, varnholt::win32::WideFromUtf8(text).value_or(L"").c_str());
}

}  // namespace

void DataExchange::Number(int id, double& value) {
  HWND field = dialog_.Control(id);
  if (failed_ || field == nullptr) return;
  if (!saveAndValidate_) {
    SetFieldText(field, FormatNumber(value));
    return;
  }
  if (const auto number = ScanNumber(FieldText(field, kNumberFieldScanLength))) {
    value = *number;
  } else {
    Fail(id, kNumberFieldMessage);
  }
}

void DataExchange::Integer(int id, std::int32_t& value) {
  HWND field = dialog_.Control(id);
  if (failed_ || field == nullptr) return;
  if (!saveAndValidate_) {
    SetFieldText(field, FormatInteger(value));
    return;
  }
  if (const auto number = ScanInteger(FieldText(field, kIntegerFieldScanLength))) {
    value = *number;
  } else {
    Fail(id, kIntegerFieldMessage);
  }
}

void DataExchange::Text(int id, std::string& value) {
  HWND field = dialog_.Control(id);
  if (failed_ || field == nullptr) return;
  if (saveAndValidate_) {
    value = FieldText(field, static_cast<std::size_t>(-1));
  } else {
    SetFieldText(field, value);
  }
}

void DataExchange::Check(int id, std::int32_t& value) {
  HWND box = dialog_.Control(id);
  if (failed_ || box == nullptr) return;
  if (saveAndValidate_) {
    value = static_cast<std::int32_t>(SendMessageW(box, BM_GETCHECK, 0, 0));
    return;
  }
  if (value < 0 || value > 2) value = 0;
  SendMessageW(box, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DataExchange::Control(int id, ThemedPushButton& object) {
  if (failed_ || object.Handle() != nullptr) return;
  dialog_.AttachControl(id, object);
}

void DataExchange::Fail(int id, const char* message) {
  failed_ = true;
  dialog_.Messages().ShowMessage(message, MessageIcon::Warning);
  // As the dialog manager moves the focus: an edit field gets its text selected.
  HWND field = dialog_.Control(id);
  SendMessageW(dialog_.Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
  SendMessageW(field, EM_SETSEL, 0, -1);
}

}  // namespace framework
