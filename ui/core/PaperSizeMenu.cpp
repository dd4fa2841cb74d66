/*
 * Maps places in the paper size table to menu commands 16 apart and back, so both directions must
 * keep the same base and step.
 */
#include "PaperSizeMenu.h"

#include "NumberText.h"
#include "ResourceIds.h"

namespace {

// The system keeps the low four bits of a system-menu command for itself.
constexpr int kCommandStep = 0x10;

}  // namespace

int PaperSizeCommand(std::size_t index) { return IDM_PAPER_SIZE_FIRST + static_cast<int>(index) * kCommandStep; }

std::optional<PaperSize> PaperSizeOfCommand(int command) {
  const int offset = command - IDM_PAPER_SIZE_FIRST;
  if (offset < 0) return std::nullopt;
  // The division drops a remainder: an offset of 0x25 gives index 2, just as 0x20 does.
  const auto index = static_cast<std::size_t>(offset / kCommandStep);
  if (index >= PaperSizes().size()) return std::nullopt;
  return PaperSizes()[index];
}

std::string PaperSizeItemText(const PaperSize& size) {
  return std::string(size.name) + "  " + framework::FormatNumber(size.width) + " x " +
         framework::FormatNumber(size.height) + " mm";
}
