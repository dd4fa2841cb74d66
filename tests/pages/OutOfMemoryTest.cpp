// The writer when memory runs out: no library object can be made, or a page
// line cannot be built mid-document.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FailingAllocations.h"
#include "PageSetup.h"
#include "PdfReadBack.h"
#include "RecordingMessages.h"
#include "TempFolder.h"
#include "WriteFramePages.h"

namespace {

using framepagetest::RecordingMessages;
using framepagetest::ShownMessage;

TEST(FramePageWriterOutOfMemory, NoLibraryObjectGivesTheWarningAndNoFile) {
  testsupport::TempFolder folder;
  PageSetup setup;
  setup.outputPath = folder.File("testpage.pdf").string();
  RecordingMessages messages;
  std::ostringstream standardOutput;

  {
    // The library object is the writer's first allocation.
    const testsupport::FailingAllocations noLibraryObject(0, 1);
    EXPECT_EQ(WriteFramePages(setup, messages, standardOutput), WriteOutcome::Failed);
    ASSERT_EQ(noLibraryObject.Failed(), 1);
  }

  EXPECT_EQ(messages.shown,
            (std::vector<ShownMessage>{{"Couldn't create PDFlib object (out of memory)!", MessageIcon::Warning}}));
  EXPECT_EQ(standardOutput.str(), "");
  EXPECT_TRUE(folder.FileNames().empty());
}

// Not a library failure: the writer's own allocation, with the document
// already open. The run fails with a warning naming the page, and neither the
// library object nor its temporary file outlives it (LeakSanitizer would say).
TEST(FramePageWriterOutOfMemory, PageLineThatCannotBeBuiltFailsTheRunAndLeavesTheOlderFile) {
  testsupport::TempFolder folder;
  const auto output = folder.File("testpage.pdf");
  const std::string olderFile = "an older file that the failure must leave alone\n";
  std::ofstream(output, std::ios::binary) << olderFile;
  // Larger than anything the library allocates, so the page line is the first such request.
  constexpr std::size_t kLongText = std::size_t{8} << 20;
  PageSetup setup;
  setup.outputPath = output.string();
  setup.pageCount = 3;
  setup.pageText = std::string(kLongText, 'x');
  RecordingMessages messages;
  std::ostringstream standardOutput;

  WriteOutcome outcome = WriteOutcome::Written;
  {
    const testsupport::FailingAllocations noPageLine(kLongText, 1);
    outcome = WriteFramePages(setup, messages, standardOutput);
    ASSERT_EQ(noPageLine.Failed(), 1);
  }

  EXPECT_EQ(outcome, WriteOutcome::Failed);
  EXPECT_EQ(messages.shown,
            (std::vector<ShownMessage>{{"Couldn't write the PDF file '" + setup.outputPath +
                                            "': out of memory while drawing page 1 of 3. No file was written.",
                                        MessageIcon::Warning}}));
  EXPECT_EQ(standardOutput.str(), "");
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"testpage.pdf"});
  EXPECT_EQ(testsupport::ReadFileBytes(output), olderFile);
}

}  // namespace
