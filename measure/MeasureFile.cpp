/*
 * Turns the path of a PDF into a Measurement: the bytes are loaded and checked, qpdf parses them,
 * and the sheets are measured in order, numbered from 1. A failure of the whole file is thrown as
 * UnreadableFile, while one within a sheet becomes that sheet's refusal and the next sheet is
 * still measured. The test pages found gather in one list, in sheet order.
 */
#include "MeasureFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace measure {
namespace {

// The whole file, read once: qpdf then parses from memory instead of seeking
// the file for every object, which made reading several times slower. Says
// what is wrong before qpdf tries to repair a file that is no PDF at all.
std::string ReadWholeFile(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) throw UnreadableFile("it is a folder, not a file");
  // Cleared so that an error left by an earlier call is not reported as this one's; if it stays 0,
  // the general text is used.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UnreadableFile(errno != 0 ? std::strerror(errno) : "it cannot be opened");
  std::string bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception& failure) {
    throw UnreadableFile(std::string("it cannot be read: ") + failure.what());
  }
  if (in.bad()) throw UnreadableFile("it cannot be read");
  if (bytes.empty()) throw UnreadableFile("the file is empty");
  // The marker must lie whole within these bytes, so it may start at offset 1019 at the latest; a
  // shorter file is searched to its end.
  if (bytes.substr(0, 1024).find("%PDF-") == std::string::npos) {
    throw UnreadableFile("it is not a PDF file (no %PDF- header in its first 1024 bytes)");
  }
  return bytes;
}

SheetReport MeasureSheet(QPDFObjectHandle page, int number, const Limits& limits, std::vector<TestPage>& pages) {
  SheetReport sheet;
  sheet.number = number;
  try {
    sheet.geometry = ReadSheetGeometry(page);
    const SheetDrawing drawing = InterpretSheet(page, limits);
    // Stored before the search for test pages, so a sheet refused there keeps its images and
    // notes.
    sheet.images = drawing.images;
    sheet.notes = drawing.notes;
    std::vector<TestPage> found = FindTestPages(drawing, sheet.geometry, number);
    sheet.testPages = found.size();
    for (auto& testPage : found) pages.push_back(std::move(testPage));
  } catch (const ContentRefused& refusal) {
    sheet.refusal = refusal.what();
  } catch (const std::exception& failure) {
    sheet.refusal = std::string("its content cannot be read: ") + failure.what();
  }
  return sheet;
}

}  // namespace

Measurement MeasureDocument(QPDF& pdf, const Limits& limits) {
  Measurement result;
  std::vector<QPDFPageObjectHelper> pages;
  try {
    pages = QPDFPageDocumentHelper(pdf).getAllPages();
  } catch (const std::exception& failure) {
    throw UnreadableFile(std::string("it is damaged beyond recovery: ") + failure.what());
  }
  if (pages.empty()) throw UnreadableFile("it has no pages");
  int number = 0;
  for (auto& page : pages) {
    result.sheets.push_back(MeasureSheet(page.getObjectHandle(), ++number, limits, result.pages));
  }
  // Counted after the sheets: qpdf reads objects on demand and may still warn while one is
  // measured.
  result.repairWarnings = pdf.getWarnings().size();
  return result;
}

Measurement MeasureFile(const std::string& path, const Limits& limits) {
  // qpdf parses from this buffer without copying it, so it must outlive pdf; declared first, it is
  // destroyed last.
  const std::string bytes = ReadWholeFile(path);
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  // QPDFExc is itself a std::exception, so its handler must come first to tell a password from
  // damage.
  try {
    pdf.processMemoryFile(path.c_str(), bytes.data(), bytes.size());
  } catch (const QPDFExc& failure) {
    if (failure.getErrorCode() == qpdf_e_password) throw UnreadableFile("it is encrypted and needs a password");
    throw UnreadableFile("it is damaged beyond recovery: " + failure.getMessageDetail());
  } catch (const std::exception& failure) {
    throw UnreadableFile(std::string("it is damaged beyond recovery: ") + failure.what());
  }
  return MeasureDocument(pdf, limits);
}

}  // namespace measure
