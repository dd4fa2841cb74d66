#include "DuplexRule.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace varnholt::layout {

std::optional<Binding> ParseBinding(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "long") return Binding::LongEdge;
  if (lower == "short") return Binding::ShortEdge;
  return std::nullopt;
}

bool MirrorsLeftRight(Binding binding, double width, double height) {
  // Turning about the longer side of a portrait page swaps left and right.
  const bool portrait = width <= height;
  return (binding == Binding::LongEdge) == portrait;
}

}  // namespace varnholt::layout
