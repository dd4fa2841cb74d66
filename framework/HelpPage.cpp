/*
 * Locates a program's HTML help page on disk, and makes the anchor names and the redirect page
 * that open it at one section.
 */
#include "HelpPage.h"

#include <system_error>

namespace framework {

namespace {

bool IsFile(const std::filesystem::path& path) {
  // With the error code the test does not throw: a path that cannot be examined counts as no file.
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

std::filesystem::path HelpPageFor(const std::filesystem::path& programFile, HelpFolders folders) {
  std::filesystem::path name = programFile.filename();
  name.replace_extension(".html");
  // Made absolute first, since a bare file name has an empty parent path.
  const std::filesystem::path folder = std::filesystem::absolute(programFile).parent_path();
  const std::filesystem::path beside = folder / name;
  if (IsFile(beside) || folders == HelpFolders::BesideOnly) return beside;
  // For /usr/bin/tool this gives /usr/share/varnholt/tool.html; the ".." is folded in the text
  // alone, without following links.
  const std::filesystem::path installed = (folder / ".." / "share" / "varnholt" / name).lexically_normal();
  return IsFile(installed) ? installed : beside;
}

std::string HelpAnchorName(int helpContext) { return "context-" + std::to_string(helpContext); }

std::string HelpRedirectPage(const std::string& encodedUrl) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"refresh\" content=\"0; url=" +
         encodedUrl +
         "\">\n"
         "<title>Varnholt help</title></head>\n"
         "<body><p><a href=\"" +
         encodedUrl + "\">Varnholt help</a></p></body></html>\n";
}

}  // namespace framework
