#pragma once

// The window menu's "Paper size" submenu: one item a named size, in the order
// of the size table, each with its own command.

#include <cstddef>
#include <optional>
#include <string>

#include "PaperSizes.h"

// The command of the size at `index` in PaperSizes().
int PaperSizeCommand(std::size_t index);

// The size a command stands for; nothing for a command outside the submenu.
std::optional<PaperSize> PaperSizeOfCommand(int command);

// An item's text: "A4  210 x 297 mm".
std::string PaperSizeItemText(const PaperSize& size);
