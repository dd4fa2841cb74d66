#pragma once

// A message-box service that keeps every message the page writer shows.

#include <ostream>
#include <string>
#include <vector>

#include "WriteFramePages.h"

namespace framepagetest {

struct ShownMessage {
  std::string text;
  MessageIcon icon = MessageIcon::Warning;
  bool operator==(const ShownMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ShownMessage& message) {
  return out << (message.icon == MessageIcon::Information ? "information: " : "warning: ") << message.text;
}

class RecordingMessages final : public MessageBoxService {
 public:
  void ShowMessage(const std::string& text, MessageIcon icon) override { shown.push_back({text, icon}); }

  std::vector<ShownMessage> shown;
};

}  // namespace framepagetest

// A failing check names the outcome rather than its number.
inline void PrintTo(WriteOutcome outcome, std::ostream* out) {
  switch (outcome) {
    case WriteOutcome::Written: *out << "Written"; return;
    case WriteOutcome::Failed: *out << "Failed"; return;
    case WriteOutcome::Cancelled: *out << "Cancelled"; return;
  }
  *out << "WriteOutcome " << static_cast<int>(outcome);
}
