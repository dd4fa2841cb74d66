#pragma once

#include <string>

enum class MessageIcon { Warning, Information };

// The application-wide message box. The page writer reports through it and the
// window layer shows it, so it lives apart from both: the window program shows
// a real box, framepages prints a line.
class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;
};
