#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace framework {

class Dialog;
class ThemedPushButton;

// What the data exchange needs of a dialog's controls: declared once here,
// defined by each backend for its Dialog (DialogFields.cpp), so that the
// exchange's order, rules and messages stay in one place.
namespace fields {
// An edit field `id`, or a check box `id`, that the dialog has.
bool HasEditField(const Dialog& dialog, int id);
bool HasCheckBox(const Dialog& dialog, int id);
// At most `maxCharacters` characters of the field's text, as UTF-8.
std::string FieldText(const Dialog& dialog, int id, std::size_t maxCharacters);
void SetFieldText(Dialog& dialog, int id, const std::string& utf8);
// 0 unchecked, 1 checked, 2 indeterminate.
std::int32_t CheckState(const Dialog& dialog, int id);
void SetCheckState(Dialog& dialog, int id, std::int32_t state);
// Moves the focus to field `id` and selects its whole text.
void FocusAndSelect(Dialog& dialog, int id);
// Binds `object` to control `id`; a second call for the same object does nothing.
void BindControl(Dialog& dialog, int id, ThemedPushButton& object);
}  // namespace fields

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
  // A number the field may leave empty: empty is none, and none shows as empty.
  void OptionalNumber(int id, std::optional<double>& value);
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
