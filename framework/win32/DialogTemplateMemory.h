#pragma once

// A dialog template of resources/ as the DLGTEMPLATEEX the system reads, built
// in memory: DialogBoxIndirectParamW then makes a real dialog from the same
// tables the Qt backend uses, with the system's dialog units, tab order,
// default button and Enter/Esc handling.

#include <cstdint>
#include <vector>

#include "DialogTemplate.h"

namespace framework {

// Window class, style and title of one control as a resource script would give them.
struct Win32ControlStyle {
  std::uint16_t classAtom;  // 0x0080 button, 0x0081 edit, 0x0082 static
  std::uint32_t style;
};
Win32ControlStyle StyleOf(ControlKind kind);

// The template as 16-bit words, DWORD-aligned where the format asks; hand
// .data() to DialogBoxIndirectParamW.
std::vector<std::uint16_t> BuildDialogTemplate(const DialogTemplate& dialog);

}  // namespace framework
