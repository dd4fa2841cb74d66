#pragma once

// The file structure of one streaming PDF document. The objects every page
// refers to (the page tree, catalog, information, font and resources) get
// their numbers when the file is opened; each page is written whole as it
// ends; the page tree, information, catalog and cross-reference table follow
// when the document ends. What stays in memory per page is its two offsets.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OutputFile.h"

namespace varnholt::pdf {

// The resource name under which every page finds the one font.
inline constexpr std::string_view kFontResourceName = "/F1";

class Document {
 public:
  // Opens the output (see OutputFile) and writes the header.
  explicit Document(std::string path);

  // Stores one information entry; a later value for the same key replaces it.
  // Both are UTF-8.
  void SetInfo(std::string_view key, std::string_view value);

  // Writes a page of width x height points with its content stream.
  void AddPage(double width, double height, std::string_view content);

  std::uint64_t PageCount() const { return pageCount_; }

  // Writes the page tree, information, catalog, cross-reference table and
  // trailer, then puts the file in place. Needs at least one page.
  void Finish();

  // Removes the unfinished file at once.
  void Discard() noexcept { file_.Discard(); }

 private:
  enum ReservedObject : unsigned { kPagesObject = 1, kCatalogObject, kInfoObject, kFontObject,
                                   kResourcesObject, kFirstPageObject };

  void BeginObject(unsigned long long number);
  void BeginReservedObject(ReservedObject object);
  void WriteReservedObject(ReservedObject object, std::string_view body);
  void WritePageTree();
  void WriteInfo();
  void WriteCrossReference(std::uint64_t objectCount);

  OutputFile file_;
  std::string scratch_;
  std::array<std::uint64_t, kFirstPageObject> reservedOffsets_{};
  std::deque<std::uint64_t> pageObjectOffsets_;  // page object, then its content stream, for each page
  std::uint64_t pageCount_ = 0;
  double firstWidth_ = 0.0;
  double firstHeight_ = 0.0;
  std::vector<std::pair<std::string, std::string>> info_;
};

}  // namespace varnholt::pdf
