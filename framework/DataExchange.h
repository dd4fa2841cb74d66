#pragma once

#include <cstdint>
#include <string>

namespace framework {

class Dialog;
class ThemedPushButton;

// One run of the data exchange between a dialog's controls and its values.
// Toward the controls it writes each value; from the controls it reads and
// checks each field in the order the calls come, and stops at the first field
// that does not parse: that field's message is shown, the field gets the focus
// with its text selected, and later calls leave their values alone.
class DataExchange {
 public:
  DataExchange(Dialog& dialog, bool saveAndValidate) : dialog_(dialog), saveAndValidate_(saveAndValidate) {}

  bool SaveAndValidate() const { return saveAndValidate_; }
  bool Failed() const { return failed_; }

  void Number(int id, double& value);
  void Integer(int id, std::int32_t& value);
  void Text(int id, std::string& value);
  void Check(int id, std::int32_t& value);
  // Binds `object` to control `id` the first time round.
  void Control(int id, ThemedPushButton& object);

 private:
  void Fail(int id, const char* message);

  Dialog& dialog_;
  bool saveAndValidate_;
  bool failed_ = false;
};

}  // namespace framework
