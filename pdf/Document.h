#pragma once

// The file structure of one streaming PDF document. The objects every page
// refers to (catalog, information, font and resources) and the first node of
// the page tree get their numbers when the file is opened; each page is
// written whole as it ends; the page tree grows as a balanced tree of nodes
// with at most kPageTreeFanout kids, each node written once it is full; the
// open nodes, information, catalog and cross-reference table follow when the
// document ends. What stays in memory per object is its offset.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ContentSummary.h"
#include "Md5.h"
#include "OpenTypeFont.h"
#include "OptionList.h"
#include "OutputFile.h"
#include "PdfFormat.h"

namespace varnholt::pdf {

// The resource name under which every page finds the one font.
inline constexpr std::string_view kFontResourceName = "/F1";
// The registration colour, /Separation /All, under this name when it is used.
inline constexpr std::string_view kRegistrationColourName = "/CS0";
// Form XObjects are named "/Fm" and their handle plus one.
inline constexpr std::string_view kFormResourcePrefix = "/Fm";

// The most kids a page tree node takes: far below the 8191 entries some
// readers hold in one array, and few levels even for millions of pages.
inline constexpr std::size_t kPageTreeFanout = 256;

class Document {
 public:
  // Opens the output (see OutputFile) and writes the header. `firstOffset`
  // is where the byte count starts: 0 but for tests of very large files.
  // With `pdfxDate` (seconds since 1970, UTC) the file is written as PDF/X-4:
  // version 1.6, dates, XMP metadata, the FOGRA39 output intent and an /ID.
  explicit Document(std::string path, std::uint64_t firstOffset = 0,
                    std::optional<std::int64_t> pdfxDate = std::nullopt);

  // Stores one information entry; a later value for the same key replaces it.
  // Both are UTF-8.
  void SetInfo(std::string_view key, std::string_view value);

  // Writes a page of width x height points with its content stream and
  // whichever boxes are given (they are not checked here).
  void AddPage(double width, double height, std::string_view content, const PageBoxes& boxes = {});

  // Writes a form XObject of width x height points at once; returns its handle
  // (0, 1, ...), which names it in every page's resources.
  int AddForm(double width, double height, std::string_view content);

  // The shared resources then carry the registration colour space.
  void UseRegistrationColour() { registrationColour_ = true; }

  // The document's font is then this one, embedded; it must outlive the document.
  void EmbedFont(const OpenTypeFont* font) { embeddedFont_ = font; }

  bool Pdfx() const { return pdfxDate_.has_value(); }

  // The catalog then asks viewers to print at 100 % (/PrintScaling /None, PDF 1.6).
  void SetPrintScalingNone() { printScalingNone_ = true; }

  // Writes the open page tree nodes, information, catalog, cross-reference
  // table and trailer, then puts the file in place. Needs at least one page.
  void Finish();

  // Removes the unfinished file at once.
  void Discard() noexcept { file_.Discard(); }

 private:
  // Numbered in the order the file has always had them: the first page tree
  // node, which is the root of a document of up to kPageTreeFanout pages, first.
  enum ReservedObject : unsigned { kFirstPageTreeNode = 1, kCatalogObject, kInfoObject, kFontObject,
                                   kResourcesObject, kFirstFreeObject };

  // A page tree node not yet written: the last one at its level.
  struct OpenNode {
    std::uint64_t number = 0;
    std::uint64_t pageCount = 0;  // pages below it so far
    std::vector<std::uint64_t> kids;
  };

  std::uint64_t NewObjectNumber();
  void BeginObject(std::uint64_t number);
  void WriteObject(std::uint64_t number, std::string_view body);
  void WriteOutScratch();
  void StartNextNode(std::size_t level);
  void WriteNode(std::size_t level);
  void Emit(std::string_view bytes);
  void WriteInfo();
  void WriteFont();
  void WriteStream(std::uint64_t number, std::string_view dictionary, std::string_view data);
  void WriteCrossReference(const std::string& fileId);

  OutputFile file_;
  // Bytes about to follow the file's current end; objects are built here.
  std::string scratch_;
  // By object number (0 is the free list's head): where each object begins.
  std::deque<std::uint64_t> objectOffsets_;
  // The right edge of the page tree, from the leaf that takes the next page up to the root.
  std::vector<OpenNode> openNodes_;
  bool hasPages_ = false;
  double firstWidth_ = 0.0;
  double firstHeight_ = 0.0;
  std::vector<std::pair<std::string, std::string>> info_;
  NumberCache boxNumbers_;  // the same boxes on every page
  std::vector<std::uint64_t> forms_;  // object numbers by handle
  bool registrationColour_ = false;
  bool printScalingNone_ = false;
  const OpenTypeFont* embeddedFont_ = nullptr;
  std::optional<std::int64_t> pdfxDate_;
  ContentSummary contentSummary_;  // PDF/X: every byte before the last objects, for the file's identifier
};

}  // namespace varnholt::pdf
