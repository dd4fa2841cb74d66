#pragma once

// A dialog described as data in dialog units, the way a resource script lists
// it. DialogBuilder turns one into widgets; the order of `controls` is both
// the creation order and the tab order.

#include <cstdint>
#include <string_view>
#include <vector>

namespace framework {

// Window styles the builder understands, with their classic values so the
// template data reads like the resource it stands for.
namespace style {
inline constexpr std::uint32_t kPopup = 0x80000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kSystemMenu = 0x00080000;
inline constexpr std::uint32_t kMinimizeBox = 0x00020000;
inline constexpr std::uint32_t kMaximizeBox = 0x00010000;
inline constexpr std::uint32_t kModalFrame = 0x00000080;
inline constexpr std::uint32_t kShellFont = 0x00000048;
inline constexpr std::uint32_t kAppWindowEx = 0x00040000;
}  // namespace style

enum class ControlKind {
  BlackFrame,        // outlined static rectangle
  EtchedHorizontal,  // sunken horizontal rule
  EtchedVertical,    // sunken vertical rule
  Label,             // static text; '&' marks a mnemonic
  LabelNoPrefix,     // static text shown exactly as written
  Edit,              // single-line, bordered, tab stop, scrolls horizontally
  PushButton,
  DefaultPushButton,
  AutoCheckBox,
  Icon,  // static icon; `resource` names the icon
};

struct DluRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

inline constexpr int kNoId = -1;
// The OK button's number in every template; both backends end a dialog on it.
inline constexpr int kOkButtonId = 1;
// The Cancel button's number: Esc and the close box end a dialog with it too.
inline constexpr int kCancelButtonId = 2;

struct ControlTemplate {
  ControlKind kind = ControlKind::Label;
  int id = kNoId;
  std::string_view text;
  DluRect rect;
  int resource = 0;  // Icon only
  // Edit only: the widest text the field must show whole, such as the largest
  // number it takes; a backend that measures text widens the field to it.
  std::string_view widestText = {};
};

struct DialogTemplate {
  int id = 0;
  std::string_view caption;
  DluRect rect;
  std::string_view fontName;
  int fontPointSize = 8;
  std::uint32_t style = 0;
  std::uint32_t extendedStyle = 0;
  std::vector<ControlTemplate> controls;
};

// What a dialog answers when F1 asks it for its help context.
constexpr int HelpContextOf(const DialogTemplate& dialog) { return 0x20000 + dialog.id; }

}  // namespace framework
