#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class MessageBoxService;

namespace framework {

class ThemedPushButton;

// What the data exchange needs of a dialog's controls. Each backend's Dialog
// answers it; the exchange's order, rules and messages stay in one place.
class DialogFields {
 public:
  // An edit field `id`, or a check box `id`, that the dialog has.
  virtual bool HasEditField(int id) const = 0;
  virtual bool HasCheckBox(int id) const = 0;
  // At most `maxCharacters` characters of the field's text, as UTF-8.
  virtual std::string FieldText(int id, std::size_t maxCharacters) const = 0;
  virtual void SetFieldText(int id, const std::string& utf8) = 0;
  // 0 unchecked, 1 checked, 2 indeterminate.
  virtual std::int32_t CheckState(int id) const = 0;
  virtual void SetCheckState(int id, std::int32_t state) = 0;
  // Moves the focus to field `id` and selects its whole text.
  virtual void FocusAndSelect(int id) = 0;
  // Binds `object` to control `id`; a second call for the same object does nothing.
  virtual void BindControl(int id, ThemedPushButton& object) = 0;
  virtual MessageBoxService& Messages() = 0;

 protected:
  ~DialogFields() = default;
};

// One run of the data exchange between a dialog's controls and its values.
// Toward the controls it writes each value; from the controls it reads and
// checks each field in the order the calls come, and stops at the first field
// that does not parse: that field's message is shown, the field gets the focus
// with its text selected, and later calls leave their values alone.
class DataExchange {
 public:
  DataExchange(DialogFields& fields, bool saveAndValidate) : fields_(fields), saveAndValidate_(saveAndValidate) {}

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

  DialogFields& fields_;
  bool saveAndValidate_;
  bool failed_ = false;
};

}  // namespace framework
