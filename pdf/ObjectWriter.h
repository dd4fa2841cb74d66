#pragma once

// Numbered objects into the output file, and the cross-reference table that
// lists where each begins. Objects are built in a scratch buffer that goes to
// the file as a whole; what stays in memory per object is its offset.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "ContentSummary.h"
#include "OutputFile.h"

namespace varnholt::pdf {

// A cross-reference entry holds ten digits of offset.
inline constexpr std::uint64_t kLargestOffset = 9'999'999'999ull;

class ObjectWriter {
 public:
  // Opens the output (see OutputFile) with the numbers 1 to reservedCount
  // taken. `firstOffset` is where the byte count starts: 0 but for tests of
  // very large files.
  ObjectWriter(std::string path, std::uint64_t firstOffset, unsigned reservedCount);

  // From now on every byte also goes into a summary (for a file identifier).
  void SummariseBytes() { summary_.emplace(); }
  const std::optional<ContentSummary>& Summary() const { return summary_; }

  // Bytes outside any object: the header.
  void WriteRaw(std::string_view bytes);

  std::uint64_t NewObjectNumber();
  std::uint64_t Offset() const { return file_.Offset(); }

  // "n 0 obj": the object starts after what the scratch buffer holds; its
  // offset is recorded here and nowhere else. Its body follows in Scratch().
  std::string& BeginObject(std::uint64_t number);
  // The scratch buffer to the file.
  void Flush();
  // A whole object of `body` ("<<...>>"), written out at once.
  void WriteObject(std::uint64_t number, std::string_view body);
  // A stream object: "<<" dictionary "/Length n>>stream", the data, "endstream".
  void WriteStream(std::uint64_t number, std::string_view dictionary, std::string_view data);

  // The table, the trailer naming root and info (and the identifier when not
  // empty), then the file put in place.
  void Finish(std::uint64_t root, std::uint64_t info, const std::string& fileId);

  // Removes the unfinished file at once.
  void Discard() noexcept { file_.Discard(); }

 private:
  void Emit(std::string_view bytes);

  OutputFile file_;
  std::string scratch_;
  // By object number (0 is the free list's head): where each object begins.
  std::deque<std::uint64_t> objectOffsets_;
  std::optional<ContentSummary> summary_;
};

// "n 0 R": every reference in the file is written here.
void AppendReference(std::string& out, std::uint64_t number);

}  // namespace varnholt::pdf
