#pragma once

// Runs PDF_* calls inside the library's try block and says how it ended.

#include <filesystem>
#include <functional>
#include <string>

#include "pdflib.h"

namespace pdftests {

struct TryOutcome {
  bool completed = false;  // the block ran to its end
  bool caught = false;     // pdf_catch reported a failure
  int errorNumber = 0;
  std::string apiName;
  std::string message;
};

// Runs `calls` in PDF_TRY / PDF_CATCH on p and reads the error state.
TryOutcome RunInTry(PDF* p, const std::function<void(PDF*)>& calls);

// A fresh library object for `calls`, deleted afterwards.
TryOutcome RunWithNewObject(const std::function<void(PDF*)>& calls);

// Opens a document at path (asserting that it opens) with one font loaded.
// Returns the font handle.
int BeginDocumentWithFont(PDF* p, const std::filesystem::path& path);

// Writes a whole document at path whose one page of width x height draws `draw`
// (called in page scope, with a Helvetica-Bold "host" font handle).
TryOutcome WriteOnePage(const std::filesystem::path& path, double width, double height,
                        const std::function<void(PDF*, int font)>& draw);

}  // namespace pdftests
