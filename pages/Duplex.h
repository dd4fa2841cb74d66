#pragma once

// Duplex backs. Page 2k is the back of page 2k - 1: the sheet is turned about
// its binding edge, so everything on the back that marks a place (the inner
// frame, ladders, scale bars, info line, code) is mirrored across the axis
// parallel to that edge, and held against light it lies behind its twin on
// the front. Text stays readable: it moves to its mirrored place, unmirrored.
// Which way a back mirrors is the duplex rule of DuplexRule.h.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DuplexRule.h"
#include "PageSetup.h"

struct ProductionLayout;

// Which way a back's positions turn; neither on a front.
struct BackMirror {
  bool leftRight = false;
  bool topBottom = false;
  bool Any() const { return leftRight || topBottom; }
};

// The binding as the layout names it; none for DuplexBinding::None.
std::optional<varnholt::layout::Binding> LayoutBindingOf(DuplexBinding binding);

// width x height: the page's sides as written.
BackMirror MirrorFor(DuplexBinding binding, double width, double height);

// "long" or "short", any case.
std::optional<DuplexBinding> ParseDuplexBinding(const std::string& name);

bool IsBack(const PageSetup& setup, std::int64_t page);

// Which of sizeCount sizes page n takes: the sheet's, when both its sides share one.
std::size_t SizeIndexOf(const PageSetup& setup, std::int64_t page, std::size_t sizeCount);

// The backs' setups, one for each size of the job (the setup itself when it
// has one size), with the inner frame mirrored; none without duplex.
std::vector<PageSetup> BackSetupsOf(const PageSetup& setup, const std::vector<PageSetup>& sizedSetups);

// The line a back shows under its number: "back of page 1 (long edge)".
std::string BackLineOf(const PageSetup& setup, std::int64_t page);
