/*
 * Applies the layout's duplex rule to whole page setups. A binding is first translated to the
 * layout's type, where no duplex becomes an empty optional; the mirror found from it then moves
 * the inner frame for each back. Sizes are dealt out per sheet, so a front and its back agree.
 */
#include "Duplex.h"

#include "DuplexRule.h"

std::optional<varnholt::layout::Binding> LayoutBindingOf(DuplexBinding binding) {
  switch (binding) {
    case DuplexBinding::LongEdge: return varnholt::layout::Binding::LongEdge;
    case DuplexBinding::ShortEdge: return varnholt::layout::Binding::ShortEdge;
    case DuplexBinding::None: break;
  }
  return std::nullopt;
}

BackMirror MirrorFor(DuplexBinding binding, double width, double height) {
  const std::optional<varnholt::layout::Binding> edge = LayoutBindingOf(binding);
  if (!edge) return {};
  const bool leftRight = varnholt::layout::MirrorsLeftRight(*edge, width, height);
  // Exactly one axis is set once there is a binding: 210 x 297 bound on the short edge gives
  // {false, true}.
  return {leftRight, !leftRight};
}

std::optional<DuplexBinding> ParseDuplexBinding(const std::string& name) {
  const std::optional<varnholt::layout::Binding> edge = varnholt::layout::ParseBinding(name);
  if (!edge) return std::nullopt;
  return *edge == varnholt::layout::Binding::LongEdge ? DuplexBinding::LongEdge : DuplexBinding::ShortEdge;
}

bool IsBack(const PageSetup& setup, std::int64_t page) { return setup.duplex != DuplexBinding::None && page % 2 == 0; }

std::size_t SizeIndexOf(const PageSetup& setup, std::int64_t page, std::size_t sizeCount) {
  // Pages count from 1 and sizeCount must not be 0. With duplex and three sizes, pages 3 and 4
  // both get index 1, pages 7 and 8 index 0 again.
  const std::int64_t place = setup.duplex == DuplexBinding::None ? page - 1 : (page + 1) / 2 - 1;
  return static_cast<std::size_t>(place) % sizeCount;
}

namespace {

PageSetup Mirrored(PageSetup side) {
  const BackMirror mirror = MirrorFor(side.duplex, side.outerWidth, side.outerHeight);
  // The frame's far side, counted from the near edge, becomes its near side.
  if (mirror.leftRight) side.offsetX = side.outerWidth - side.offsetX - side.innerWidth;
  if (mirror.topBottom) side.offsetY = side.outerHeight - side.offsetY - side.innerHeight;
  // The frame is now mirrored for this one outer size, so a cycle of others no longer applies.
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
  return varnholt::layout::BackLineText(page,
                                        LayoutBindingOf(setup.duplex).value_or(varnholt::layout::Binding::ShortEdge));
}
