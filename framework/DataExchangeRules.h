#pragma once

// What the data exchange says when a field does not parse, on every backend.
// How fields are scanned and written is in NumberText.h.

namespace framework {

inline constexpr const char* kNumberFieldMessage = "Please enter a number.";
inline constexpr const char* kIntegerFieldMessage = "Please enter an integer.";

}  // namespace framework
