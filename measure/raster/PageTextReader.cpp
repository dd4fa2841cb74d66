// The line reader on Tesseract: the Linux build's, where Debian's Tesseract and
// its English data are at hand.
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <tesseract/baseapi.h>

#include "PageText.h"

namespace measure {
namespace {

constexpr const char* kSizeCharacters = "0123456789.x ";
constexpr const char* kPageCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,:;-_+/()&'!?#%@";

std::string Trimmed(const char* text) {
  std::string line = text == nullptr ? "" : text;
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  std::size_t start = 0;
  while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
  return line.substr(start);
}

// Tesseract's LSTM runs its loops on OpenMP's threads, which wait for work by
// spinning: for one short line that costs several times the reading's own CPU.
// No active level makes every parallel region run on the calling thread
// alone. The OpenMP library is the one Tesseract was built with, found in the
// process rather than linked, so that any compiler builds this; none, none to limit.
class OneThread {
 public:
  OneThread()
      : get_(reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "omp_get_max_active_levels"))),
        set_(reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) {
    if (get_ == nullptr || set_ == nullptr) return;
    levels_ = get_();
    set_(0);
  }
  ~OneThread() {
    if (get_ != nullptr && set_ != nullptr) set_(levels_);
  }
  OneThread(const OneThread&) = delete;
  OneThread& operator=(const OneThread&) = delete;

 private:
  int (*get_)();
  void (*set_)(int);
  int levels_ = 0;
};

}  // namespace

PageTextReader::PageTextReader() = default;
PageTextReader::~PageTextReader() {
  if (api_) api_->End();
}

const std::string& PageTextReader::Unavailable() {
  if (started_) return unavailable_;
  started_ = true;
  api_ = std::make_unique<tesseract::TessBaseAPI>();
  // Tesseract's own complaints would go to stderr; the note says what matters.
  api_->SetVariable("debug_file", "/dev/null");
  // No dictionaries: the lines are numbers and a text of the user's, not English words.
  std::vector<std::string> names{"load_system_dawg", "load_freq_dawg"}, values{"0", "0"};
  // nullptr: the data folder Tesseract was built with, or TESSDATA_PREFIX.
  if (api_->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0) {
    const char* folder = api_->GetDatapath();
    unavailable_ = std::string("Tesseract's English data (eng.traineddata) is not in ") +
                   (folder != nullptr && *folder != '\0' ? folder : "its data folder") +
                   ": install tesseract-ocr-eng, or set TESSDATA_PREFIX to the folder that holds it";
    api_.reset();
    return unavailable_;
  }
  api_->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
  return unavailable_;
}

LineText PageTextReader::Read(const UprightText& region, TextLineKind kind) {
  if (!Unavailable().empty()) return {"", Unavailable()};
  const PreparedLine prepared = PrepareLine(region);
  if (!prepared.problem.empty()) return {"", prepared.problem};
  const OneThread serial;
  api_->SetVariable("tessedit_char_whitelist", kind == TextLineKind::Size ? kSizeCharacters : kPageCharacters);
  const cv::Mat& image = prepared.luminance;
  api_->SetImage(image.data, image.cols, image.rows, 1, static_cast<int>(image.step[0]));
  api_->SetSourceResolution(static_cast<int>(std::lround(kReadHeight / prepared.inkHeightMm * 25.4)));
  const std::unique_ptr<char[]> text(api_->GetUTF8Text());
  LineText line{Trimmed(text.get()), ""};
  api_->Clear();
  if (line.text.empty()) line.problem = "unreadable: no letters seen";
  return line;
}

}  // namespace measure
