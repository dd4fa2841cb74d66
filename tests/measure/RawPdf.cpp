/*
 * Keeps PDF objects as plain strings and joins them into a file, without checking that a body is
 * valid PDF. Add, Set and AddStream fill one vector whose index plus one is the object number, so
 * a body can refer to a number whose own content is set later. Write lays the objects out in
 * order, noting byte offsets as it goes, and closes with a cross-reference table or stream built
 * from those notes.
 */
#include "RawPdf.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

namespace testpdf {
namespace {

// With 450 packed objects this gives streams of 200, 200 and 50. An object's place in its stream
// is written in two bytes, so the value must not exceed 65,536.
constexpr std::size_t kObjectsPerStream = 200;

std::string Padded(std::size_t value, int width) {
  std::string text = std::to_string(value);
  // The min keeps the subtraction from wrapping: 17 at width 10 gets eight zeros, a value wider
  // than the field gets none.
  return std::string(static_cast<std::size_t>(width) - std::min(text.size(), static_cast<std::size_t>(width)), '0') +
         text;
}

void BigEndian(std::string& out, std::size_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// /Length counts the data as stored, so it must already be compressed when `entries` names a
// filter. The line break before endstream is not counted.
std::string StreamObject(const std::string& data, const std::string& entries) {
  return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data + "\nendstream";
}

}  // namespace

const char* const kTestPageMediaBox = "[0 0 651.9685039370079 898.5826771653543]";
const char* const kTestPageContent =
    "BT\n/F1 40 Tf\n162.58425196850393 434.7113385826772 Td\n(Test page Page 1)Tj\nET\n"
    "BT\n/F1 20 Tf\n253.70425196850394 292.237559055118 Td\n(230.00 x 317.00)Tj\nET\n"
    "0.28346456692913385 w\n"
    "0 0 m\n0 898.5826771653543 l\n651.9685039370079 898.5826771653543 l\n651.9685039370079 0 l\n0 0 l\nS\n"
    "28.346456692913385 870.2362204724409 m\n28.346456692913385 28.34645669291342 l\n"
    "623.6220472440945 28.34645669291342 l\n623.6220472440945 870.2362204724409 l\n"
    "28.346456692913385 870.2362204724409 l\nS\n";

std::string Deflate(const std::string& data) {
  Pl_Buffer buffer("deflated");
  Pl_Flate flate("deflate", &buffer, Pl_Flate::a_deflate);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  // finish() flushes what the compressor still holds, so it has to come before getBuffer(), which
  // hands over a buffer the caller must delete.
  flate.finish();
  std::unique_ptr<Buffer> bytes(buffer.getBuffer());
  return std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
}

std::string Reference(int number) { return std::to_string(number) + " 0 R"; }

int RawPdf::Add(std::string body) {
  objects_.push_back({std::move(body), false});
  return static_cast<int>(objects_.size());
}

// Replaces the whole body and leaves the stream flag alone. at() throws for a number not handed
// out yet, and for 0, whose index wraps to a huge value.
void RawPdf::Set(int number, std::string body) {
  objects_.at(static_cast<std::size_t>(number - 1)).body = std::move(body);
}

int RawPdf::AddStream(const std::string& data, const std::string& dictionaryEntries, bool deflate) {
  const std::string stored = deflate ? Deflate(data) : data;
  const std::string entries = dictionaryEntries + (deflate ? " /Filter /FlateDecode" : "");
  objects_.push_back({StreamObject(stored, entries), true});
  return static_cast<int>(objects_.size());
}

void RawPdf::Write(const std::filesystem::path& path, int catalog, bool objectStreams) const {
  std::string out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
  const auto begin = [&out](int number) { out += std::to_string(number) + " 0 obj\n"; };
  // Per object: its offset, or the number of its object stream and its place there.
  struct Entry {
    int type = 1;
    std::size_t field1 = 0, field2 = 0;
  };
  // Indexed by object number; slot 0 belongs to the head of the free list, which both branches at
  // the end write themselves.
  std::vector<Entry> entries(objects_.size() + 1);
  std::vector<int> packed;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    if (objectStreams && !objects_[i].stream) {
      packed.push_back(number);
      continue;
    }
    entries[i + 1] = {1, out.size(), 0};
    begin(number);
    out += objects_[i].body + "\nendobj\n";
  }
  int next = static_cast<int>(objects_.size()) + 1;
  for (std::size_t first = 0; first < packed.size(); first += kObjectsPerStream) {
    const std::size_t last = std::min(packed.size(), first + kObjectsPerStream);
    std::string header, bodies;
    for (std::size_t k = first; k < last; ++k) {
      // Pairs of object number and offset, counted from the first body: objects 3 and 5, both
      // `null`, give `3 0 5 5 `, and /First is then 8.
      header += std::to_string(packed[k]) + " " + std::to_string(bodies.size()) + " ";
      bodies += objects_[static_cast<std::size_t>(packed[k] - 1)].body + "\n";
      entries[static_cast<std::size_t>(packed[k])] = {2, static_cast<std::size_t>(next), k - first};
    }
    // Lands at index `next`, because entries began with one slot more than there are objects;
    // index and object number must advance together.
    entries.push_back({1, out.size(), 0});
    begin(next++);
    out += StreamObject(Deflate(header + bodies), "/Type /ObjStm /N " + std::to_string(last - first) + " /First " +
                                                      std::to_string(header.size()) + " /Filter /FlateDecode") +
           "\nendobj\n";
  }
  const std::size_t size = entries.size();
  if (objectStreams) {
    std::string table;
    entries.push_back({1, out.size(), 0});  // the cross-reference stream itself
    for (std::size_t n = 0; n <= size; ++n) {
      const Entry& e = n == 0 ? Entry{0, 0, 65535} : entries[n];
      BigEndian(table, static_cast<std::size_t>(e.type), 1);
      BigEndian(table, e.field1, 4);
      BigEndian(table, e.field2, 2);
    }
    const std::size_t start = out.size();
    begin(static_cast<int>(size));
    out += StreamObject(Deflate(table), "/Type /XRef /Size " + std::to_string(size + 1) + " /W [1 4 2] /Root " +
                                            Reference(catalog) + " /Filter /FlateDecode") +
           "\nendobj\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
  } else {
    const std::size_t start = out.size();
    out += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    // A row has to be exactly 20 bytes, because readers find entries by multiplication: 10 digits
    // of offset, then 10 characters up to and including the line break.
    for (std::size_t n = 1; n < size; ++n) out += Padded(entries[n].field1, 10) + " 00000 n \n";
    out += "trailer\n<< /Size " + std::to_string(size) + " /Root " + Reference(catalog) + " >>\nstartxref\n" +
           std::to_string(start) + "\n%%EOF\n";
  }
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace testpdf
