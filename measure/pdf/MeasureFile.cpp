/*
 * Opens a PDF, chooses a reader for it and gathers one report per sheet. Measure tries PlainPdf on
 * files held in memory and turns to libqpdf when NotPlainPdf is thrown; both readers end in the
 * same MeasureDocument loop. That loop takes pages from the tree one by one and hands each to
 * MeasureSheet, which records failures of content in the sheet's report. A damaged tree or a
 * whole-file limit stops the loop but keeps the sheets already measured, while a file that yields
 * no sheet at all ends in UnreadableFile.
 */
#include "MeasureFile.h"

#include <cstdint>
#include <memory>

#include <qpdf/QPDFExc.hh>

#include "ClassicNumbers.h"
#include "FindTestPages.h"
#include "OpenFile.h"
#include "PageTree.h"
#include "PlainPdf.h"
#include "ReadSheetGeometry.h"
#include "SheetContent.h"

namespace measure {
namespace {

// Up to this size a file is read into memory once: qpdf then parses it there
// instead of seeking the file for every object, which made reading several
// times slower. Larger files are read from disk, so memory stays bounded.
constexpr std::uint64_t kMostBytesInMemory = std::uint64_t{256} << 20;

// The header may come after other bytes, as long as it lies wholly within the first 1024.
void CheckHeader(const std::string& start) {
  if (start.substr(0, 1024).find("%PDF-") == std::string::npos) {
    throw UnreadableFile("it is not a PDF file (no %PDF- header in its first 1024 bytes)");
  }
}

// Only the first warning is quoted, to keep the reason short; MeasureDocument counts them all in
// repairWarnings.
std::string WhatCannotBeRead(const PdfObject& page, const std::vector<std::string>& warnings) {
  std::string what = page.IsIndirect() ? "its page object " + page.Id().Text() + " R cannot be read"
                                       : "its entry in the page tree is not a page";
  if (!warnings.empty()) what += " (" + warnings.front() + ")";
  return what;
}

SheetReport MeasureSheet(const PdfObject& page, const InheritedAttributes& inherited, int number, const Limits& limits,
                         FileReading& file, BoxReader& boxes, std::vector<TestPage>& pages) {
  SheetReport sheet;
  sheet.number = number;
  try {
    sheet.geometry = ReadSheetGeometry(page, inherited, boxes);
    static const std::string kResources = "/Resources";
    // The page's own /Resources replaces the inherited one as a whole; the two are not merged.
    const PdfObject resources = page.HasKey(kResources) ? page.Key(kResources) : inherited.resources;
    const SheetDrawing drawing = InterpretSheet(page, resources, limits, file);
    sheet.images = drawing.images;
    sheet.notes = drawing.notes;
    // Found pages are gathered apart and moved to the shared list last, so a sheet whose reading
    // or search throws adds none. Geometry read before the failure stays in the report.
    std::vector<TestPage> found = FindTestPages(drawing, sheet.geometry, number);
    sheet.testPages = found.size();
    for (auto& testPage : found) pages.push_back(std::move(testPage));
  } catch (const ContentRefused& refusal) {
    sheet.refusal = refusal.what();
    // Tells the loop in MeasureDocument to stop after this sheet, as the limit passed was one for
    // the whole file.
    sheet.endsTheFile = refusal.WholeFile();
  } catch (const std::exception& failure) {
    sheet.refusal = std::string("its content cannot be read: ") + failure.what();
  }
  return sheet;
}

// Whether the walk has another page; a damaged tree counts as more to read.
bool MorePages(PageTreeWalk& walk) {
  try {
    return walk.Next().has_value();
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace

Measurement MeasureDocument(QPDF& pdf, const Limits& limits, const SheetStarted& started) {
  const ClassicNumbers classic;
  QpdfDocument document(pdf);
  return MeasureDocument(document, limits, started);
}

Measurement MeasureDocument(PdfDocument& pdf, const Limits& limits, const SheetStarted& started) {
  Measurement result;
  std::unique_ptr<PageTreeWalk> walk;
  std::unique_ptr<FileReading> file;
  BoxReader boxes;
  try {
    walk = std::make_unique<PageTreeWalk>(pdf, limits);
    file = std::make_unique<FileReading>(pdf);
  } catch (const std::exception& failure) {
    throw UnreadableFile(std::string("it is damaged beyond recovery: ") + failure.what());
  }
  // Pages are taken from the tree one at a time and only their results kept.
  for (int number = 1;; ++number) {
    std::optional<PdfObject> page;
    try {
      page = walk->Next();
    } catch (const std::exception& failure) {
      result.notRead = NotRead{number, failure.what()};
      break;
    }
    // Taken straight after the step in the tree, so that these warnings concern this page and can
    // explain why it cannot be read. Those raised while measuring are collected separately below.
    const std::vector<std::string> warnings = pdf.TakeWarnings();
    result.repairWarnings += warnings.size();
    if (!page) break;
    // Checked only once a further page has been found, so a file with exactly the allowed number
    // of sheets is not reported as cut short.
    if (static_cast<std::size_t>(number) > limits.sheetsPerFile) {
      result.notRead = NotRead{number, "the file has more than " + std::to_string(limits.sheetsPerFile) + " sheets"};
      break;
    }
    // Called outside any try block here, so whatever it throws leaves the measure instead of being
    // recorded as a fault of the sheet.
    if (started) started(number);
    SheetReport sheet;
    if (page->IsDictionary()) {
      sheet = MeasureSheet(*page, walk->Inherited(), number, limits, *file, boxes, result.pages);
    } else {
      sheet.number = number;
      sheet.refusal = WhatCannotBeRead(*page, warnings);
    }
    result.sheets.push_back(std::move(sheet));
    result.repairWarnings += pdf.TakeWarnings().size();
    pdf.SheetRead();
    if (result.sheets.back().endsTheFile) {
      // When the refused sheet was the last one nothing was left unread, so notRead stays unset.
      if (MorePages(*walk)) result.notRead = NotRead{number + 1, result.sheets.back().refusal};
      break;
    }
  }
  // With no sheet to report, the reason the walk stopped becomes the error. Otherwise a partial
  // result is returned, with notRead telling where it ends.
  if (result.sheets.empty()) {
    throw UnreadableFile(result.notRead ? result.notRead->reason : "it has no pages");
  }
  return result;
}

namespace {

// `bytes` holds the file, or is empty where it is too large to hold.
Measurement MeasureWithQpdf(const std::string& path, OpenFile& opened, const std::string& bytes, const Limits& limits,
                            const SheetStarted& started) {
  const ClassicNumbers classic;
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  try {
    if (!bytes.empty()) {
      // qpdf reads from this buffer without copying it, so `bytes` must stay unchanged until the
      // document is gone.
      pdf.processMemoryFile(path.c_str(), bytes.data(), bytes.size());
    } else {
      pdf.processInputSource(opened.TakeAsSource(path));
    }
  } catch (const QPDFExc& failure) {
    // A missing password is told apart from damage, since the user can do something about it.
    if (failure.getErrorCode() == qpdf_e_password) throw UnreadableFile("it is encrypted and needs a password");
    throw UnreadableFile("it is damaged beyond recovery: " + failure.getMessageDetail());
  } catch (const std::exception& failure) {
    throw UnreadableFile(std::string("it is damaged beyond recovery: ") + failure.what());
  }
  return MeasureDocument(pdf, limits, started);
}

Measurement Measure(const std::string& path, const Limits& limits, bool plainFirst, PdfReader* reader,
                    const SheetStarted& started) {
  OpenFile opened(path);
  std::string bytes;  // outlives the document that reads it
  if (opened.Size() <= kMostBytesInMemory) {
    bytes = opened.Read(static_cast<std::size_t>(opened.Size()));
    // Must be refused here, as empty `bytes` means further on that the file was too large to hold.
    if (bytes.empty()) throw UnreadableFile("the file is empty");
    CheckHeader(bytes);
  } else {
    CheckHeader(opened.Read(1024));
  }
  // Files over 256 MiB skip the plain reader, which needs all bytes in memory.
  if (plainFirst && !bytes.empty()) {
    try {
      PlainPdf plain(bytes);
      if (reader != nullptr) *reader = PdfReader::Plain;
      // If NotPlainPdf comes out of this call, the sheets measured so far are dropped with its
      // local result. The second reading begins at sheet 1, so `started` can hear the same numbers
      // again, and *reader is overwritten below.
      return MeasureDocument(plain, limits, started);
    } catch (const NotPlainPdf&) {
      // read again from the start, by libqpdf
    }
  }
  if (reader != nullptr) *reader = PdfReader::Qpdf;
  return MeasureWithQpdf(path, opened, bytes, limits, started);
}

}  // namespace

Measurement MeasureFile(const std::string& path, const Limits& limits, PdfReader* reader, const SheetStarted& started) {
  return Measure(path, limits, true, reader, started);
}

Measurement MeasureFileWithQpdf(const std::string& path, const Limits& limits) {
  return Measure(path, limits, false, nullptr, {});
}

}  // namespace measure
