// When memory runs out the library still ends the try block with its memory
// error, and leaves no file and no open descriptor behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>

#include "FailingAllocations.h"
#include "LibraryRun.h"
#include "TempFolder.h"
#include "pdflib.h"

namespace {

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class OutOfMemoryTest : public ::testing::Test {
 protected:
  void TearDown() override { PDF_delete(p_); }

  testsupport::TempFolder folder_;
  std::string path_ = folder_.File("memory.pdf").string();
  PDF* p_ = PDF_new();
};

// Even the message of the failure cannot be built: the block still ends in
// the catch test, not with an exception that leaves the caller's frame.
TEST_F(OutOfMemoryTest, RefusalWithNoMemoryLeftIsAMemoryFailure) {
  ASSERT_NE(p_, nullptr);
  const auto opened = pdftests::RunInTry(p_, [this](PDF* p) {
    pdftests::BeginDocumentWithFont(p, path_);
    PDF_begin_page_ext(p, 100.0, 100.0, "");
  });
  ASSERT_TRUE(opened.completed) << opened.message;

  bool escaped = false;
  bool caught = false;
  try {
    PDF_TRY(p_) {
      const testsupport::FailingAllocations noMemory;
      PDF_setlinewidth(p_, -1.0);
    }
    PDF_CATCH(p_) { caught = true; }
  } catch (const std::bad_alloc&) {
    escaped = true;
  }

  EXPECT_FALSE(escaped) << "std::bad_alloc left the try block";
  EXPECT_TRUE(caught);
  EXPECT_EQ(PDF_get_errnum(p_), kPdfErrorMemory);
  EXPECT_EQ(std::string(PDF_get_apiname(p_)), "PDF_setlinewidth");
  EXPECT_NE(std::string(PDF_get_errmsg(p_)), "");
  EXPECT_TRUE(folder_.FileNames().empty());
}

TEST_F(OutOfMemoryTest, NoWriteBufferLeavesNoDescriptorAndNoFile) {
  ASSERT_NE(p_, nullptr);
  const std::size_t descriptorsBefore = OpenDescriptors();
  pdftests::TryOutcome outcome;
  {
    const testsupport::FailingAllocations noLargeBlock(64 * 1024, 1);
    outcome = pdftests::RunInTry(p_, [this](PDF* p) { PDF_begin_document(p, path_.c_str(), 0, ""); });
    ASSERT_EQ(noLargeBlock.Failed(), 1);
  }

  EXPECT_TRUE(outcome.caught);
  EXPECT_EQ(outcome.errorNumber, kPdfErrorMemory) << outcome.message;
  EXPECT_EQ(outcome.apiName, "PDF_begin_document");
  EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
  EXPECT_TRUE(folder_.FileNames().empty());
}

}  // namespace
