#include "PlainPdf.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>

#include <zlib.h>

#include "ContentLexer.h"
#include "ObjectParser.h"

namespace measure {
namespace {

constexpr std::size_t kMostTokenBytes = 16u << 20;
constexpr std::size_t kMostSections = 1000;  // cross-reference sections chained by /Prev
constexpr std::size_t kStartXrefWindow = 1024;
constexpr int kMostReadsInside = 4;               // objects read while reading another
constexpr std::size_t kMostObjectsKept = 20'000;  // cached, before the cache is let go of at a sheet's end

// The standard 20-byte entry: "oooooooooo ggggg n" and a two-byte line end.
bool ReadEntry(std::string_view line, std::size_t& offset, int& generation, bool& inUse) {
  if (line.size() < 20 || line[10] != ' ' || line[16] != ' ') return false;
  if (line[17] != 'n' && line[17] != 'f') return false;
  const std::string_view end = line.substr(18, 2);
  if (end != " \r" && end != " \n" && end != "\r\n") return false;
  for (std::size_t i = 0; i < 16; ++i) {
    if (i != 10 && (line[i] < '0' || line[i] > '9')) return false;
  }
  std::from_chars(line.data(), line.data() + 10, offset);
  std::from_chars(line.data() + 11, line.data() + 16, generation);
  inUse = line[17] == 'n';
  return true;
}

// White space as libqpdf's cross-reference reader takes it: no NUL.
bool IsSpace(std::string_view bytes, std::size_t at) {
  return at < bytes.size() && std::strchr(" \t\n\v\f\r", bytes[at]) != nullptr && bytes[at] != '\0';
}

// A subsection's "start count" and the white space after it, read within the
// 50 bytes libqpdf reads it from; where its entries begin.
std::size_t SubsectionHeader(std::string_view bytes, std::size_t at, long long& start, long long& count) {
  const std::string_view line = bytes.substr(0, std::min(bytes.size(), at + 50));
  const auto number = [line, &at](long long& value) {
    const std::size_t begin = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    if (at == begin || at - begin > 9) NotPlain();
    std::from_chars(line.data() + begin, line.data() + at, value);
  };
  while (IsSpace(line, at)) ++at;
  number(start);
  if (!IsSpace(line, at)) NotPlain();
  while (IsSpace(line, at)) ++at;
  number(count);
  while (IsSpace(line, at)) ++at;
  if (at >= line.size()) NotPlain();
  return at;
}

bool IsDigitAt(std::string_view bytes, std::size_t at) {
  return at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9';
}

// "%PDF-" and a version, digits, a dot and a digit: libqpdf warns of anything else.
bool StartsWithHeader(std::string_view bytes) {
  if (bytes.substr(0, 5) != "%PDF-" || !IsDigitAt(bytes, 5)) return false;
  std::size_t at = 5;
  while (IsDigitAt(bytes, at)) ++at;
  return at < bytes.size() && bytes[at] == '.' && IsDigitAt(bytes, at + 1);
}

std::size_t Offset(const ContentToken& token, std::string_view bytes) {
  return static_cast<std::size_t>(token.raw.data() - bytes.data());
}

}  // namespace

PlainPdf::PlainPdf(std::string_view bytes) : bytes_(bytes) {
  if (!StartsWithHeader(bytes_)) NotPlain();
  ReadCrossReferences();
  const PdfNode* root = trailer_.Find("/Root");
  if (root == nullptr || root->type != PdfNode::Type::Reference) NotPlain();
  root_ = root->reference;
  const std::shared_ptr<const PdfNode> catalog = Resolve(root_);
  if (catalog->type != PdfNode::Type::Dictionary) NotPlain();
  const PdfNode* type = catalog->Find("/Type");
  if (type == nullptr || type->type != PdfNode::Type::Name || type->text != "/Catalog") NotPlain();
}

PlainPdf::~PlainPdf() = default;

PdfObject PlainPdf::Root() {
  std::shared_ptr<const PdfNode> root = Resolve(root_);
  const PdfNode* node = root.get();
  return PdfObject(this, std::move(root), node, root_);
}

// Objects read for one sheet are rarely read for another: the cache is let go
// of once it holds many, so memory stays flat however many sheets there are.
// What a later sheet shares (fonts, forms, the page tree) is read again.
void PlainPdf::SheetRead() {
  if (objectsKept_ < kMostObjectsKept) return;
  for (auto& object : objects_) object.reset();
  objectsKept_ = 0;
}

void PlainPdf::ReadCrossReferences() {
  const std::size_t tail = bytes_.size() > kStartXrefWindow ? bytes_.size() - kStartXrefWindow : 0;
  const std::size_t keyword = bytes_.rfind("startxref");
  if (keyword == std::string_view::npos || keyword < tail) NotPlain();
  ContentLexer lexer(bytes_, kMostTokenBytes);
  lexer.Seek(keyword);
  if (!IsWord(lexer.Next(), "startxref")) NotPlain();
  const long long first = IntegerOf(lexer.Next());
  if (first <= 0 || static_cast<unsigned long long>(first) >= bytes_.size()) NotPlain();

  std::vector<int> listedIn;  // the section that listed each object number, newest first
  std::set<std::size_t> seen;
  std::size_t offset = static_cast<std::size_t>(first);
  for (std::size_t section = 0; offset != 0; ++section) {
    if (section >= kMostSections || !seen.insert(offset).second) NotPlain();
    offset = ReadSection(offset, section, listedIn);
  }

  // libqpdf warns unless /Size is one more than the highest number listed.
  const PdfNode* size = trailer_.Find("/Size");
  if (size == nullptr || size->type != PdfNode::Type::Integer ||
      size->integer != static_cast<long long>(entries_.size())) {
    NotPlain();
  }
  if (entries_.empty() || entries_[0].inUse) NotPlain();
  objects_.resize(entries_.size());
}

// Reads the section at `offset` into entries_ where no newer section listed the
// object; returns the /Prev offset, 0 for none.
std::size_t PlainPdf::ReadSection(std::size_t offset, std::size_t section, std::vector<int>& listedIn) {
  if (bytes_.substr(offset, 4) != "xref" || !IsSpace(bytes_, offset + 4)) NotPlain();
  ContentLexer lexer(bytes_, kMostTokenBytes);
  std::size_t at = offset + 4;
  for (bool first = true;; first = false) {
    lexer.Seek(at);
    if (!first && IsWord(lexer.Next(), "trailer")) break;
    long long start = 0, count = 0;
    at = SubsectionHeader(bytes_, at, start, count);
    // Every entry takes 20 bytes of the file, so the numbers stay within its size.
    if (start + count > static_cast<long long>(bytes_.size() / 20 + 1)) NotPlain();
    if (static_cast<std::size_t>(count) > (bytes_.size() - at) / 20) NotPlain();
    const auto last = static_cast<std::size_t>(start + count);
    if (last > entries_.size()) {
      entries_.resize(last);
      listedIn.resize(last, -1);
    }
    for (auto number = static_cast<std::size_t>(start); number < last; ++number, at += 20) {
      Entry entry;
      if (!ReadEntry(bytes_.substr(at, 20), entry.offset, entry.generation, entry.inUse)) NotPlain();
      if (listedIn[number] == static_cast<int>(section)) NotPlain();  // listed twice in one section
      if (entry.inUse && (entry.offset == 0 || entry.offset >= bytes_.size())) NotPlain();
      if (listedIn[number] >= 0) continue;  // a newer section has it
      listedIn[number] = static_cast<int>(section);
      entries_[number] = entry;
    }
  }
  PdfNode trailer = ReadObject(lexer);
  if (trailer.type != PdfNode::Type::Dictionary || trailer.Find("/XRefStm") != nullptr) NotPlain();
  if (!IsWord(lexer.Next(), "startxref")) NotPlain();  // libqpdf reads a trailer followed by "stream" as one
  if (section == 0) {                                  // the newest
    if (trailer.Find("/Encrypt") != nullptr) NotPlain();
    trailer_ = trailer;
  }
  const PdfNode* previous = trailer.Find("/Prev");
  if (previous == nullptr) return 0;
  if (previous->type != PdfNode::Type::Integer || previous->integer <= 0 ||
      static_cast<unsigned long long>(previous->integer) >= bytes_.size()) {
    NotPlain();
  }
  return static_cast<std::size_t>(previous->integer);
}

std::shared_ptr<const PdfNode> PlainPdf::Resolve(ObjectId id) {
  if (id.number <= 0 || static_cast<std::size_t>(id.number) >= entries_.size()) NotPlain();
  const auto number = static_cast<std::size_t>(id.number);
  const Entry& entry = entries_[number];
  if (!entry.inUse || entry.generation != id.generation) NotPlain();
  if (!objects_[number]) {
    // Only a stream's /Length is read while another object is: a /Length that
    // leads back to its own stream, or a chain of streams whose lengths are the
    // next streams, must not run down the stack.
    if (readingNow_ >= kMostReadsInside) NotPlain();
    ++readingNow_;
    objects_[number] = std::make_shared<const PdfNode>(ReadObjectAt(entry.offset, id));
    ++objectsKept_;
    --readingNow_;
  }
  return objects_[number];
}

PdfNode PlainPdf::ReadObjectAt(std::size_t offset, ObjectId id) {
  ContentLexer lexer(bytes_, kMostTokenBytes);
  lexer.Seek(offset);
  const ContentToken number = lexer.Next();
  if (Offset(number, bytes_) != offset || IntegerOf(number) != id.number) NotPlain();
  if (IntegerOf(lexer.Next()) != id.generation || !IsWord(lexer.Next(), "obj")) NotPlain();
  PdfNode object = ReadObject(lexer);
  if (object.type == PdfNode::Type::Reference) NotPlain();
  const ContentToken end = lexer.Next();
  if (IsWord(end, "stream") && object.type == PdfNode::Type::Dictionary) {
    PdfNode stream;
    stream.type = PdfNode::Type::Stream;
    stream.items.push_back(std::move(object));
    ReadStreamData(lexer, Offset(end, bytes_) + end.raw.size(), stream);
    if (!IsWord(lexer.Next(), "endobj")) NotPlain();
    return stream;
  }
  if (!IsWord(end, "endobj")) NotPlain();
  return object;
}

void PlainPdf::ReadStreamData(ContentLexer& lexer, std::size_t keywordEnd, PdfNode& stream) {
  if (bytes_.substr(keywordEnd, 2) == "\r\n") {
    stream.dataOffset = keywordEnd + 2;
  } else if (keywordEnd < bytes_.size() && bytes_[keywordEnd] == '\n') {
    stream.dataOffset = keywordEnd + 1;
  } else {
    NotPlain();
  }
  const PdfNode* length = stream.items.front().Find("/Length");
  if (length == nullptr) NotPlain();
  std::shared_ptr<const PdfNode> indirectLength;
  if (length->type == PdfNode::Type::Reference) {
    indirectLength = Resolve(length->reference);
    length = indirectLength.get();
  }
  if (length->type != PdfNode::Type::Integer || length->integer < 0 ||
      static_cast<unsigned long long>(length->integer) > bytes_.size() - stream.dataOffset) {
    NotPlain();
  }
  stream.dataLength = static_cast<std::size_t>(length->integer);
  std::size_t at = stream.dataOffset + stream.dataLength;
  while (at < bytes_.size() && (bytes_[at] == '\r' || bytes_[at] == '\n')) ++at;
  lexer.Seek(at);
  const ContentToken end = lexer.Next();
  if (!IsWord(end, "endstream") || Offset(end, bytes_) != at) NotPlain();
}

namespace {

enum class Filter { None, Flate };

// Only no filter, or Flate without parameters, and the data in this file:
// libqpdf decodes the rest.
Filter FilterOf(const PdfObject& dictionary) {
  if (!dictionary.Key("/DecodeParms").IsNull() || !dictionary.Key("/F").IsNull()) NotPlain();
  PdfObject filter = dictionary.Key("/Filter");
  if (filter.IsArray()) {
    if (filter.Size() == 0) return Filter::None;
    if (filter.Size() != 1) NotPlain();
    filter = filter.At(0);
  }
  if (filter.IsNull()) return Filter::None;
  if (filter.IsName("/FlateDecode")) return Filter::Flate;
  NotPlain();
}

// Inflates `data` onto `out` as long as it stays within `limit`; false once it passes it.
bool Inflate(std::string_view data, std::size_t limit, std::string& out) {
  if (data.size() > UINT32_MAX) NotPlain();
  z_stream zip{};
  if (inflateInit(&zip) != Z_OK) NotPlain();
  zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zip.avail_in = static_cast<uInt>(data.size());
  char chunk[65536];
  int status = Z_OK;
  bool within = true;
  while (status == Z_OK) {
    zip.next_out = reinterpret_cast<Bytef*>(chunk);
    zip.avail_out = sizeof chunk;
    status = inflate(&zip, Z_NO_FLUSH);
    const std::size_t made = sizeof chunk - zip.avail_out;
    if (made > limit - out.size()) {
      within = false;
      break;
    }
    out.append(chunk, made);
  }
  const std::string_view rest = data.substr(data.size() - zip.avail_in);
  inflateEnd(&zip);
  if (!within) return false;
  // Damaged data, or data after the end: libqpdf warns of those.
  if (status != Z_STREAM_END || rest.find_first_not_of(" \r\n") != std::string_view::npos) NotPlain();
  return true;
}

}  // namespace

StreamRead PlainPdf::AppendStreamBytes(const PdfNode& stream, std::size_t limit, std::string& out,
                                       std::size_t* decoded) {
  const std::size_t before = out.size();
  const Filter filter = FilterOf(PdfObject(this, nullptr, &stream.items.front(), ObjectId{}));
  bool within = true;
  if (filter == Filter::None) {
    const std::string_view data = Data(stream);
    within = data.size() <= limit - out.size();
    if (within) out.append(data);
  } else if (!Inflate(Data(stream), limit, out)) {
    // Whether libqpdf stops at the limit or at damaged data beyond it depends
    // on how it feeds zlib: it decides.
    NotPlain();
  }
  if (decoded != nullptr) *decoded = within ? out.size() - before : limit - before;
  if (within) return StreamRead::Ok;
  out.resize(before);
  return StreamRead::TooLarge;
}

}  // namespace measure
