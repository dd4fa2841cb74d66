#pragma once

// Numbers as the reports write them: fixed notation with a full stop under
// every locale, never "-0.000", and rounded the same way in JSON.

#include <string>

namespace measure {

std::string Fixed(double value, int decimals);
void AppendFixed(std::string& out, double value, int decimals);  // Fixed's text, appended
std::string Signed(double value, int decimals);                  // "+" before zero and above
double Rounded(double value, int decimals);

}  // namespace measure
