#include "MeasureFile.h"

#include <cstdint>
#include <memory>

#include <qpdf/QPDFExc.hh>

#include "FindTestPages.h"
#include "OpenFile.h"
#include "PageTree.h"
#include "ReadSheetGeometry.h"
#include "SheetContent.h"

namespace measure {
namespace {

// Up to this size a file is read into memory once: qpdf then parses it there
// instead of seeking the file for every object, which made reading several
// times slower. Larger files are read from disk, so memory stays bounded.
constexpr std::uint64_t kMostBytesInMemory = std::uint64_t{256} << 20;

void CheckHeader(const std::string& start) {
  if (start.substr(0, 1024).find("%PDF-") == std::string::npos) {
    throw UnreadableFile("it is not a PDF file (no %PDF- header in its first 1024 bytes)");
  }
}

std::string WhatCannotBeRead(QPDFObjectHandle page, const std::vector<QPDFExc>& warnings) {
  std::string what = page.isIndirect() ? "its page object " + page.getObjGen().unparse(' ') + " R cannot be read"
                                       : "its entry in the page tree is not a page";
  if (!warnings.empty()) what += " (" + warnings.front().getMessageDetail() + ")";
  return what;
}

SheetReport MeasureSheet(QPDFObjectHandle page, const InheritedAttributes& inherited, int number,
                         const Limits& limits, FileReading& file, BoxReader& boxes, std::vector<TestPage>& pages) {
  SheetReport sheet;
  sheet.number = number;
  try {
    sheet.geometry = ReadSheetGeometry(page, inherited, boxes);
    static const std::string kResources = "/Resources";
    const QPDFObjectHandle resources = page.hasKey(kResources) ? page.getKey(kResources) : inherited.resources;
    const SheetDrawing drawing = InterpretSheet(page, resources, limits, file);
    sheet.images = drawing.images;
    sheet.notes = drawing.notes;
    std::vector<TestPage> found = FindTestPages(drawing, sheet.geometry, number);
    sheet.testPages = found.size();
    for (auto& testPage : found) pages.push_back(std::move(testPage));
  } catch (const ContentRefused& refusal) {
    sheet.refusal = refusal.what();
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

Measurement MeasureDocument(QPDF& pdf, const Limits& limits) {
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
    std::optional<QPDFObjectHandle> page;
    try {
      page = walk->Next();
    } catch (const std::exception& failure) {
      result.notRead = NotRead{number, failure.what()};
      break;
    }
    std::vector<QPDFExc> warnings = pdf.getWarnings();
    result.repairWarnings += warnings.size();
    if (!page) break;
    if (static_cast<std::size_t>(number) > limits.sheetsPerFile) {
      result.notRead = NotRead{number, "the file has more than " + std::to_string(limits.sheetsPerFile) + " sheets"};
      break;
    }
    SheetReport sheet;
    if (page->isDictionary()) {
      sheet = MeasureSheet(*page, walk->Inherited(), number, limits, *file, boxes, result.pages);
    } else {
      sheet.number = number;
      sheet.refusal = WhatCannotBeRead(*page, warnings);
    }
    result.sheets.push_back(std::move(sheet));
    result.repairWarnings += pdf.getWarnings().size();
    if (result.sheets.back().endsTheFile) {
      if (MorePages(*walk)) result.notRead = NotRead{number + 1, result.sheets.back().refusal};
      break;
    }
  }
  if (result.sheets.empty()) {
    throw UnreadableFile(result.notRead ? result.notRead->reason : "it has no pages");
  }
  return result;
}

Measurement MeasureFile(const std::string& path, const Limits& limits) {
  OpenFile opened(path);
  std::string bytes;  // outlives the document that reads it
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  try {
    if (opened.Size() <= kMostBytesInMemory) {
      bytes = opened.Read(static_cast<std::size_t>(opened.Size()));
      if (bytes.empty()) throw UnreadableFile("the file is empty");
      CheckHeader(bytes);
      pdf.processMemoryFile(path.c_str(), bytes.data(), bytes.size());
    } else {
      CheckHeader(opened.Read(1024));
      pdf.processInputSource(opened.TakeAsSource(path));
    }
  } catch (const UnreadableFile&) {
    throw;
  } catch (const QPDFExc& failure) {
    if (failure.getErrorCode() == qpdf_e_password) throw UnreadableFile("it is encrypted and needs a password");
    throw UnreadableFile("it is damaged beyond recovery: " + failure.getMessageDetail());
  } catch (const std::exception& failure) {
    throw UnreadableFile(std::string("it is damaged beyond recovery: ") + failure.what());
  }
  return MeasureDocument(pdf, limits);
}

}  // namespace measure
