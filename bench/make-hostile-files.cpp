// Writes each file of tests/measure/HostileFiles.h into the folder given, for
// bench/measure-hostile to time framepages measure on them.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "HostileFiles.h"

// Exits with 2 when the folder argument is missing or followed by others, and with 1 when writing
// a file throws. The files already written before a failure stay in the folder.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-hostile-files FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  // Pairs each file name with the function that makes it. The pointers take only a path, so
  // DeepPageTree gets its depth through a lambda; that lambda must capture nothing to convert to a
  // plain function pointer.
  const struct {
    const char* name;
    void (*make)(const hostile::Path&);
  } files[] = {
      {"font-map-under-4200-names.pdf", hostile::FontWithLargeMapUnderManyNames},
      {"font-differences-under-4200-names.pdf", hostile::FontWithLongDifferencesUnderManyNames},
      {"page-tree-30000-deep.pdf", [](const hostile::Path& p) { hostile::DeepPageTree(p, 30'000); }},
      {"million-pages.pdf", hostile::MillionPagesSharingOneContent},
      {"fan-out-on-10000-sheets.pdf", hostile::SheetsSharingAFanOutForm},
      {"test-page-in-a-long-string.pdf", hostile::TestPageInsideALongString},
      {"form-cycle-on-sheet-2.pdf", hostile::TestPageThenAFormCycle},
      {"outside-its-sheet.pdf", hostile::TestPageOutsideItsSheet},
      {"cut-8-mm.pdf", hostile::TestPageCut8MmEachSide},
      {"invisible-text.pdf", hostile::TestPageWithInvisibleText},
      {"clipped-to-nothing.pdf", hostile::TestPageClippedToNothing},
      {"optional-content-off.pdf", hostile::TestPageInOptionalContentThatIsOff},
      {"inline-image-EI.pdf", hostile::InlineImageDataStartingWithEI},
      {"type3-font.pdf", hostile::TestPageInAType3Font},
      {"rotate-2-to-the-64.pdf", hostile::RotateOfTwoToThe64},
  };
  try {
    for (const auto& file : files) {
      // The name is printed once its maker has returned, so after a failure the last name on
      // standard output is the last file finished, and the failing one is next in the table.
      file.make(folder / file.name);
      std::printf("%s\n", file.name);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "make-hostile-files: %s\n", failure.what());
    return 1;
  }
  return 0;
}
