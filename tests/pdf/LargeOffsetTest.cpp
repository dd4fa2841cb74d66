// A cross-reference entry holds ten digits of offset. With the byte count
// started just below that limit, an object at byte 9,999,999,999 is still
// listed, one a byte further is refused, and the refusal leaves no file and
// an older file as it was.

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "Library.h"
#include "LibraryRun.h"
#include "PdfReadBack.h"
#include "TempFolder.h"
#include "pdflib.h"

namespace {

constexpr std::uint64_t kLargestOffset = 9'999'999'999ull;
const std::string kOlderContent = "an older file that must survive\n";

void WriteOnePageDocument(PDF* p, const std::filesystem::path& path) {
  const int font = pdftests::BeginDocumentWithFont(p, path);
  PDF_begin_page_ext(p, 100.0, 100.0, "");
  PDF_setfont(p, font, 10.0);
  PDF_fit_textline(p, "Far out", 0, 5.0, 50.0, "");
  PDF_end_page_ext(p, "");
  PDF_end_document(p, "");
}

pdftests::TryOutcome WriteFrom(std::uint64_t firstOffset, const std::filesystem::path& path) {
  return pdftests::RunWithNewObject([&](PDF* p) {
    p->StartByteCountAt(firstOffset);
    WriteOnePageDocument(p, path);
  });
}

class LargeOffsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Where the document's last object begins when counted from 0, as qpdf reads it.
    const auto reference = folder_.File("reference.pdf");
    ASSERT_TRUE(WriteFrom(0, reference).completed);
    QPDF pdf;
    pdf.setAttemptRecovery(false);
    pdf.processFile(reference.c_str());
    for (const auto& [object, entry] : pdf.getXRefTable()) {
      lastObject_ = std::max(lastObject_, static_cast<std::uint64_t>(entry.getOffset()));
    }
    ASSERT_FALSE(pdf.anyWarnings());
    ASSERT_GT(lastObject_, 0u);
    std::filesystem::remove(reference);
  }

  void ExpectRefusedLeavingOlderFile(std::uint64_t firstOffset, const std::string& apiName, const std::string& detail) {
    std::ofstream(path_, std::ios::binary) << kOlderContent;
    const auto outcome = WriteFrom(firstOffset, path_);
    EXPECT_TRUE(outcome.caught);
    EXPECT_EQ(outcome.errorNumber, kPdfErrorValue);
    EXPECT_EQ(outcome.apiName, apiName);
    EXPECT_NE(outcome.message.find("9999999999 bytes"), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find(detail), std::string::npos) << outcome.message;
    EXPECT_EQ(testsupport::ReadFileBytes(path_), kOlderContent);
    EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"out.pdf"});

    // And with no older file, none is left.
    std::filesystem::remove(path_);
    EXPECT_TRUE(WriteFrom(firstOffset, path_).caught);
    EXPECT_TRUE(folder_.FileNames().empty());
  }

  testsupport::TempFolder folder_;
  std::filesystem::path path_ = folder_.File("out.pdf");
  std::uint64_t lastObject_ = 0;
};

TEST_F(LargeOffsetTest, AnObjectAtTheLastTenDigitOffsetIsListed) {
  const auto outcome = WriteFrom(kLargestOffset - lastObject_, path_);
  ASSERT_TRUE(outcome.completed) << outcome.apiName << ": " << outcome.message;
  EXPECT_NE(testsupport::ReadFileBytes(path_).find("\n9999999999 00000 n\r\n"), std::string::npos);
}

TEST_F(LargeOffsetTest, AnObjectOneByteFurtherEndsTheDocument) {
  ExpectRefusedLeavingOlderFile(kLargestOffset - lastObject_ + 1, "PDF_end_document",
                                "object at byte 10000000000 cannot be listed");
}

TEST_F(LargeOffsetTest, APageThatWouldBeginBeyondIsRefusedAtOnce) {
  // The header takes the file past the limit before the first page.
  ExpectRefusedLeavingOlderFile(kLargestOffset, "PDF_end_page_ext", "page 1 cannot be added");
}

}  // namespace
