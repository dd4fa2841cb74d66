/*
 * Saves a report's text and words a failure as one sentence for the user. WriteReportFile looks at
 * what stands at the path, then writes straight to it or goes through a name from TemporaryBeside;
 * both ways share WriteAndClose and Reason. The one state kept between calls is the counter that
 * numbers temporary files.
 */
#include "ReportFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A failure that left no error number is worded as EIO, since the text for 0 would read as
// success.
std::string Reason(int error) { return std::generic_category().message(error != 0 ? error : EIO); }

// Writes and closes `file`; the system's error number, 0 when every byte is out.
int WriteAndClose(std::FILE* file, const std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
  int error = written ? 0 : (errno != 0 ? errno : EIO);
  errno = 0;
  // The file is closed even after a failed write, and the first error is the one kept.
  if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return error;
}

fs::path TemporaryBeside(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  // The target's own folder keeps the rename within one folder; report.json gives
  // .report.json.partial-0.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  return folder / ("." + target.filename().string() + ".partial-" + std::to_string(counter++));
}

}  // namespace

std::string WriteReportFile(const std::string& path, const std::string& text) {
  const std::string failed = "Could not save the report to '" + path + "': ";
  std::error_code error;
  const fs::path target(path);
  const fs::file_status status = fs::status(target, error);
  if (fs::is_directory(status)) return failed + "it is a folder; give the path of a file.";
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    std::FILE* device = std::fopen(path.c_str(), "wb");
    if (device == nullptr) return failed + Reason(errno) + ".";
    if (const int why = WriteAndClose(device, text); why != 0) return failed + Reason(why) + ".";
    return {};
  }
  fs::path temporary = TemporaryBeside(target);
  while (fs::exists(temporary, error)) temporary = TemporaryBeside(target);
  errno = 0;
  std::FILE* file = std::fopen(temporary.string().c_str(), "wb");
  if (file == nullptr) return failed + Reason(errno) + ".";
  if (const int why = WriteAndClose(file, text); why != 0) {
    fs::remove(temporary, error);
    return failed + Reason(why) + ".";
  }
  fs::rename(temporary, target, error);
  if (error) {
    // Taken before the removal, which overwrites error.
    const std::string why = error.message();
    fs::remove(temporary, error);
    return failed + why + ".";
  }
  return {};
}
