#pragma once

#include <iosfwd>
#include <string>

#include "WriteFramePages.h"

// The page writer's messages as "framepages: <message>" lines on a stream,
// standard error in the program. The information message means the file was written.
class StandardErrorMessages final : public MessageBoxService {
 public:
  explicit StandardErrorMessages(std::ostream& standardError);

  void ShowMessage(const std::string& text, MessageIcon icon) override;

  bool FileWritten() const { return fileWritten_; }

 private:
  std::ostream& standardError_;
  bool fileWritten_ = false;
};
