// The first row of the writer's failures: no library object can be made.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "FailingAllocations.h"
#include "PageSetup.h"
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
    WriteFramePages(setup, messages, standardOutput);
    ASSERT_EQ(noLibraryObject.Failed(), 1);
  }

  EXPECT_EQ(messages.shown, (std::vector<ShownMessage>{
                                {"Couldn't create PDFlib object (out of memory)!", MessageIcon::Warning}}));
  EXPECT_EQ(standardOutput.str(), "");
  EXPECT_TRUE(folder.FileNames().empty());
}

}  // namespace
