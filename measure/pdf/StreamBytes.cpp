/*
 * Decodes a stream onto the end of a caller's string under a cap on the string's total size. With
 * qpdf, a collector at the end of the pipeline throws to stop the decoding, and a read that fails
 * is rolled back to the length the string had before.
 */
#include "StreamBytes.h"

#include <qpdf/Pipeline.hh>

#include "PlainPdf.h"

namespace measure {
namespace {

// Not derived from std::exception, so a handler for decoding errors does not catch it.
struct LimitReached {};

// The end of qpdf's decoding pipeline: collects bytes up to the limit.
class LimitedCollector final : public Pipeline {
 public:
  LimitedCollector(std::string& out, std::size_t limit)
      : Pipeline("limited collector", nullptr), out_(out), limit_(limit) {}

  void write(unsigned char const* data, size_t length) override {
    // out_ starts no longer than limit_ and grows only here, so the subtraction cannot wrap.
    if (length > limit_ - out_.size()) {
      cut_ = true;
      throw LimitReached{};
    }
    out_.append(reinterpret_cast<const char*>(data), length);
  }
  void finish() override {}
  // Bytes that reached the collector, counting a piece that passed the limit as the limit.
  std::size_t Seen(std::size_t before) const { return cut_ ? limit_ - before : out_.size() - before; }

 private:
  bool cut_ = false;
  std::string& out_;
  std::size_t limit_;
};

}  // namespace

StreamRead AppendStreamBytes(const PdfObject& stream, std::size_t limit, std::string& out, std::size_t* decoded) {
  if (decoded != nullptr) *decoded = 0;
  if (!stream.IsStream()) return StreamRead::Undecodable;
  if (out.size() > limit) return StreamRead::TooLarge;
  if (stream.Plain() != nullptr) return stream.Plain()->AppendStreamBytes(*stream.Node(), limit, out, decoded);
  const std::size_t before = out.size();
  LimitedCollector collector(out, limit);
  StreamRead read = StreamRead::Ok;
  try {
    bool filtered = false;
    const bool ok = stream.Qpdf().pipeStreamData(&collector, &filtered, 0, qpdf_dl_all, true, false);
    // filtered stays false when qpdf cannot undo the filters; what arrived is then still encoded.
    if (!ok || !filtered) read = StreamRead::Undecodable;
  } catch (const LimitReached&) {
    read = StreamRead::TooLarge;
  } catch (const std::exception&) {
    read = StreamRead::Undecodable;
  }
  // Counted before the resize, which takes away the bytes that Seen measures.
  if (decoded != nullptr) *decoded = collector.Seen(before);
  if (read != StreamRead::Ok) out.resize(before);
  return read;
}

}  // namespace measure
