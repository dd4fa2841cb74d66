#pragma once

// A table's cases named after their rows, in test names and in failures.

#include <ostream>
#include <string>

namespace casetables {

// Names each case of a table after its row.
inline constexpr auto CaseName = [](const auto& test) { return std::string(test.param.name); };

// A failing case prints as its name, not as its bytes (found for a test's own
// case types through `using casetables::PrintTo;` in their namespace).
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

}  // namespace casetables
