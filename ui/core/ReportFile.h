#pragma once

#include <string>

// Writes `text` to `path` whole or not at all: to a temporary file beside it,
// renamed over it once every byte is out, so that a failure (a folder gone, a
// full disk) leaves no half-written file and an older file as it was. A device
// or pipe at the path, which nothing can take the place of, is written straight.
// Empty on success, else what failed and why, naming the path.
std::string WriteReportFile(const std::string& path, const std::string& text);
