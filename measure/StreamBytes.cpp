/*
 * Decodes one stream onto the end of a string under a size limit. AppendStreamBytes lets qpdf push
 * decoded data into a collector, which throws as soon as a piece would not fit; the throw is
 * turned into a result there.
 */
#include "StreamBytes.h"

#include <qpdf/Pipeline.hh>

namespace measure {
namespace {

struct LimitReached {};

// The end of qpdf's decoding pipeline: collects bytes up to the limit.
class LimitedCollector final : public Pipeline {
 public:
  LimitedCollector(std::string& out, std::size_t limit) : Pipeline("limited collector", nullptr), out_(out), limit_(limit) {}

  void write(unsigned char const* data, size_t length) override {
    // The subtraction cannot wrap: the caller refuses an `out` already past the limit, and this
    // test keeps it so.
    if (length > limit_ - out_.size()) throw LimitReached{};
    out_.append(reinterpret_cast<const char*>(data), length);
  }
  void finish() override {}

 private:
  std::string& out_;
  std::size_t limit_;
};

}  // namespace

StreamRead AppendStreamBytes(QPDFObjectHandle stream, std::size_t limit, std::string& out) {
  if (!stream.isStream()) return StreamRead::Undecodable;
  if (out.size() > limit) return StreamRead::TooLarge;
  // On each failure `out` is cut back to this length.
  const std::size_t before = out.size();
  LimitedCollector collector(out, limit);
  try {
    bool filtered = false;
    const bool ok = stream.pipeStreamData(&collector, &filtered, 0, qpdf_dl_all, true, false);
    if (!ok || !filtered) {
      out.resize(before);
      return StreamRead::Undecodable;
    }
  } catch (const LimitReached&) {
    out.resize(before);
    return StreamRead::TooLarge;
  } catch (const std::exception&) {
    out.resize(before);
    return StreamRead::Undecodable;
  }
  return StreamRead::Ok;
}

}  // namespace measure
