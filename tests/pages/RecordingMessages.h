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
