#pragma once

// What makes a document PDF/X-4, in the order the file needs it: the header's
// version, the title it requires, the identifier from a summary of the bytes,
// the catalog's metadata and output intent, the dated information entries,
// and the XMP packet and FOGRA39 output intent objects. Off, each part adds
// nothing, so the document writes the same steps either way.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ObjectWriter.h"

namespace varnholt::pdf {

using InfoEntries = std::vector<std::pair<std::string, std::string>>;

class PdfxParts {
 public:
  // With `date` (seconds since 1970, UTC) the parts are on.
  explicit PdfxParts(std::optional<std::int64_t> date) : date_(date) {}

  bool On() const { return date_.has_value(); }

  // The file's first bytes; the high bytes of the comment mark it as binary for transfer programs.
  std::string_view Header() const;

  // Refuses a document the mode cannot finish: one without a title.
  void CheckInfo(const InfoEntries& info) const;

  // Once the pages are written: the file identifier (an MD5 of the bytes'
  // summary, the information entries and the date, so equal input gives an
  // equal file), and the numbers of the objects the catalog names. Empty when off.
  std::string Prepare(ObjectWriter& writer, const InfoEntries& info);

  void AppendCatalogEntries(std::string& out) const;
  void AppendInfoEntries(std::string& out) const;

  // The metadata stream from the information as written, and the output intent with its profile.
  void WriteObjects(ObjectWriter& writer, const InfoEntries& written, const std::string& fileId) const;

 private:
  std::optional<std::int64_t> date_;
  std::uint64_t metadata_ = 0;
  std::uint64_t outputIntent_ = 0;
};

}  // namespace varnholt::pdf
