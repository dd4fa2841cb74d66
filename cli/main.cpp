// framepages: writes a PDF test page file from flags, for scripts and for
// machines without a display; `framepages measure` reads one back.
#include <iostream>
#include <string>
#include <vector>

#include "FramePages.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argc > 0 ? argv + 1 : argv, argv + argc);
  return RunFramePages(arguments, std::cout, std::cerr);
}
