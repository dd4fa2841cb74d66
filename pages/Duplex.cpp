/*
 * Works out how the backs of a duplex job are laid out. MirrorFor turns the binding and the page's
 * shape into a mirror axis, and BackSetupsOf applies it to the setup of each size through
 * Mirrored. Even pages are backs, and SizeIndexOf gives both sides of a sheet one size.
 */
#include "Duplex.h"

#include <algorithm>
#include <cctype>

BackMirror MirrorFor(DuplexBinding binding, double width, double height) {
  if (binding == DuplexBinding::None) return {};
  // Turning about the longer side of a portrait page swaps left and right.
  const bool portrait = width <= height;
  // True for the long edge on a portrait page and for the short edge on a landscape one.
  const bool leftRight = (binding == DuplexBinding::LongEdge) == portrait;
  return {leftRight, !leftRight};
}

std::optional<DuplexBinding> ParseDuplexBinding(const std::string& name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "long") return DuplexBinding::LongEdge;
  if (lower == "short") return DuplexBinding::ShortEdge;
  return std::nullopt;
}

bool IsBack(const PageSetup& setup, std::int64_t page) {
  return setup.duplex != DuplexBinding::None && page % 2 == 0;
}

std::size_t SizeIndexOf(const PageSetup& setup, std::int64_t page, std::size_t sizeCount) {
  // With duplex, pages 1 and 2 give place 0, pages 3 and 4 place 1. Pages count from 1, and
  // sizeCount must not be 0.
  const std::int64_t place = setup.duplex == DuplexBinding::None ? page - 1 : (page + 1) / 2 - 1;
  return static_cast<std::size_t>(place) % sizeCount;
}

namespace {

PageSetup Mirrored(PageSetup side) {
  const BackMirror mirror = MirrorFor(side.duplex, side.outerWidth, side.outerHeight);
  // The frame's far side, counted from the near edge, becomes its near side.
  if (mirror.leftRight) side.offsetX = side.outerWidth - side.offsetX - side.innerWidth;
  // At a height of 800, an offset of 50 and an inner height of 600 become an offset of 150.
  if (mirror.topBottom) side.offsetY = side.outerHeight - side.offsetY - side.innerHeight;
  side.sizeCycle.clear();
  return side;
}

}  // namespace

std::vector<PageSetup> BackSetupsOf(const PageSetup& setup, const std::vector<PageSetup>& sizedSetups) {
  std::vector<PageSetup> backs;
  if (setup.duplex == DuplexBinding::None) return backs;
  if (sizedSetups.empty()) backs.push_back(Mirrored(setup));
  for (const PageSetup& each : sizedSetups) backs.push_back(Mirrored(each));
  return backs;
}

std::string BackLineOf(const PageSetup& setup, std::int64_t page) {
  const char* edge = setup.duplex == DuplexBinding::LongEdge ? " (long edge)" : " (short edge)";
  return "back of page " + std::to_string(page - 1) + edge;
}
