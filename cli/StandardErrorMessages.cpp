/*
 * Prefixes each message with the program's name and flushes it at once, ignoring the icon.
 */
#include "StandardErrorMessages.h"

#include <ostream>

StandardErrorMessages::StandardErrorMessages(std::ostream& standardError) : standardError_(standardError) {}

void StandardErrorMessages::ShowMessage(const std::string& text, MessageIcon) {
  standardError_ << "framepages: " << text << std::endl;
}
