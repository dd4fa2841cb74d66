#pragma once

// One streaming PDF document: what its pages share (information, font,
// resources, catalog) over the object writer, the page tree and, for
// PDF/X-4, its parts. The objects every page refers to get their numbers
// when the file is opened; each page is written whole as it ends; the rest
// follows when the document ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ObjectWriter.h"
#include "OpenTypeFont.h"
#include "OptionList.h"
#include "PageTree.h"
#include "PdfFormat.h"
#include "PdfxParts.h"

namespace varnholt::pdf {

// The resource name under which every page finds the one font.
inline constexpr std::string_view kFontResourceName = "/F1";
// The registration colour, /Separation /All, under this name when it is used.
inline constexpr std::string_view kRegistrationColourName = "/CS0";
// Form XObjects are named "/Fm" and their handle plus one.
inline constexpr std::string_view kFormResourcePrefix = "/Fm";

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
  void AddPage(double width, double height, std::string_view content, const PageOptions& boxes = {});

  // Writes a form XObject of width x height points at once; returns its handle
  // (0, 1, ...), which names it in every page's resources.
  int AddForm(double width, double height, std::string_view content);
  int FormCount() const { return static_cast<int>(forms_.size()); }

  // The shared resources then carry the registration colour space.
  void UseRegistrationColour() { registrationColour_ = true; }
  bool UsesRegistrationColour() const { return registrationColour_; }

  // The document's font is then this one, embedded; it must outlive the document.
  void EmbedFont(const OpenTypeFont* font) { embeddedFont_ = font; }

  bool Pdfx() const { return pdfx_.On(); }

  // The catalog then asks viewers to print at 100 % (/PrintScaling /None, PDF 1.6).
  void SetPrintScalingNone() { printScalingNone_ = true; }

  // Writes the open page tree nodes, catalog, information, font, resources,
  // cross-reference table and trailer, then puts the file in place. Needs at
  // least one page.
  void Finish();

  // Removes the unfinished file at once.
  void Discard() noexcept { writer_.Discard(); }

 private:
  // Numbered in the order the file has always had them: the first page tree
  // node, which is the root of a document of up to kPageTreeFanout pages, first.
  enum ReservedObject : unsigned {
    kFirstPageTreeNode = 1,
    kCatalogObject,
    kInfoObject,
    kFontObject,
    kResourcesObject,
    kReservedCount = kResourcesObject
  };

  // The information as written: the entries set, and the Producer unless one was set.
  InfoEntries WrittenInfo() const;
  void WriteCatalog(std::uint64_t pageTreeRoot);
  void WriteInfo(const InfoEntries& written);
  void WriteResources();

  PdfxParts pdfx_;
  ObjectWriter writer_;
  PageTree pages_;
  InfoEntries info_;
  NumberCache boxNumbers_;            // the same boxes on every page
  std::vector<std::uint64_t> forms_;  // object numbers by handle
  bool registrationColour_ = false;
  bool printScalingNone_ = false;
  const OpenTypeFont* embeddedFont_ = nullptr;
};

}  // namespace varnholt::pdf
