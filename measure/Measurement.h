#pragma once

// What measuring one file gives, whichever front read it: each sheet's
// geometry and notes, the test pages found, and where reading stopped.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FindTestPages.h"
#include "SheetGeometry.h"

namespace measure {

struct SheetReport {
  int number = 0;
  SheetGeometry geometry;
  std::size_t testPages = 0;
  std::size_t images = 0;
  std::vector<std::string> notes;
  std::string refusal;       // empty unless the sheet's content was refused
  bool endsTheFile = false;  // refused by a limit of the whole file
};

// Where reading stopped before the end of the file, and why.
struct NotRead {
  int firstSheet = 0;
  std::string reason;
};

struct Measurement {
  std::vector<SheetReport> sheets;
  std::vector<TestPage> pages;
  std::size_t repairWarnings = 0;  // qpdf's warnings while reading a damaged file
  std::optional<NotRead> notRead;

  // Every sheet was read whole: none refused, none left unread.
  bool Complete() const;
};

// The file cannot be read at all; the message says why, for "cannot measure 'FILE': <message>".
class UnreadableFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace measure
