#pragma once

// What the page writer must report for each kind of failure, and the folder
// and older file it must leave as they were.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "PdfReadBack.h"
#include "RecordingMessages.h"
#include "TempFolder.h"
#include "WriteFramePages.h"

namespace faulttest {

inline constexpr const char* kOlderContent = "an older file that no fault may damage\n";
inline constexpr const char* kExceptionLine = "PDFlib exception occurred in invoice sample:\n";

inline void PlaceOlderFile(const std::filesystem::path& path) {
  std::ofstream(path, std::ios::binary) << kOlderContent;
}

// PDF_begin_document refused the path: the one warning box, nothing on standard output.
inline void ExpectOpeningRefused(const std::vector<framepagetest::ShownMessage>& shown,
                                 const std::string& standardOutput, const std::string& path,
                                 const std::string& reason) {
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].icon, MessageIcon::Warning);
  EXPECT_EQ(shown[0].text.rfind("PDF error: Couldn't ", 0), 0u) << shown[0].text;
  EXPECT_NE(shown[0].text.find("'" + path + "'"), std::string::npos) << shown[0].text;
  EXPECT_NE(shown[0].text.find(reason), std::string::npos) << shown[0].text;
  EXPECT_EQ(standardOutput, "");
}

// A failure inside the library later on: the two standard-output lines, then
// the same message in a warning box.
inline void ExpectLibraryFailure(const std::string& standardOutput, const std::string& boxText,
                                 const std::string& apiName, const std::string& reason) {
  const std::string second = "[2004] " + apiName + ": ";
  ASSERT_EQ(standardOutput.rfind(std::string(kExceptionLine) + second, 0), 0u) << standardOutput;
  const std::string message = standardOutput.substr(std::string(kExceptionLine).size() + second.size());
  ASSERT_FALSE(message.empty());
  EXPECT_EQ(message.back(), '\n');
  EXPECT_NE(message.find(reason), std::string::npos) << message;
  EXPECT_EQ(boxText, "PDF error: " + message.substr(0, message.size() - 1));
}

// For a writer in a child process: the boxes as lines on standard error.
class StandardErrorBoxes final : public MessageBoxService {
 public:
  void ShowMessage(const std::string& text, MessageIcon icon) override {
    std::cerr << (icon == MessageIcon::Information ? "information: " : "warning: ") << text << std::endl;
  }
};

}  // namespace faulttest
