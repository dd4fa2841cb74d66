#pragma once

#include <iosfwd>
#include <string>

#include "MessageBoxService.h"

// The page writer's messages as "framepages: <message>" lines on a stream,
// standard error in the program.
class StandardErrorMessages final : public MessageBoxService {
 public:
  explicit StandardErrorMessages(std::ostream& standardError);

  void ShowMessage(const std::string& text, MessageIcon icon) override;

 private:
  std::ostream& standardError_;
};
