/*
 * Applies the progress rules of one writer run through a FramePagesView and a replaceable clock.
 * The constructor makes the view busy, PageWritten shows progress and lets input in, and EndBusy
 * undoes both.
 */
#include "GenerateProgress.h"

#include "FramePagesView.h"

namespace {

// Often enough for a responsive Cancel, rarely enough not to slow the writer.
constexpr std::chrono::milliseconds kUpdateInterval{50};

}  // namespace

std::string ProgressLine(std::int32_t pagesWritten, std::int32_t pageCount) {
  return "Writing page " + std::to_string(pagesWritten) + " of " + std::to_string(pageCount);
}

GenerateProgress::GenerateProgress(FramePagesView& view, std::chrono::milliseconds delay, Clock clock)
    : view_(view), delay_(delay), clock_(std::move(clock)), start_(clock_()), lastUpdate_(start_) {
  view_.SetBusy(true);
  busy_ = true;
}

GenerateProgress::~GenerateProgress() { EndBusy(); }

PageProgress GenerateProgress::Callback() {
  return [this](std::int32_t pagesWritten, std::int32_t pageCount) { return PageWritten(pagesWritten, pageCount); };
}

bool GenerateProgress::PageWritten(std::int32_t pagesWritten, std::int32_t pageCount) {
  // Once a message has ended the busy state, later calls also ask the writer to stop.
  if (cancelled_ || !busy_) return false;
  const auto now = clock_();
  if (now - lastUpdate_ < kUpdateInterval) return true;
  lastUpdate_ = now;
  // With a delay of 1000 ms, progress appears at the first update at or after 1000, not on a
  // timer.
  if (!progressShown_ && now - start_ >= delay_) {
    progressShown_ = true;
    view_.ShowProgress(pageCount);
  }
  if (progressShown_) view_.ShowProgressLine(ProgressLine(pagesWritten, pageCount), pagesWritten, pageCount);
  view_.ProcessInput();
  return !cancelled_;
}

void GenerateProgress::ShowMessage(const std::string& text, MessageIcon icon) {
  EndBusy();
  view_.MessageBoxes().ShowMessage(text, icon);
}

void GenerateProgress::EndBusy() noexcept {
  // Makes the second call, from the destructor after a message, do nothing.
  if (!busy_) return;
  busy_ = false;
  if (progressShown_) view_.HideProgress();
  progressShown_ = false;
  view_.SetBusy(false);
}
