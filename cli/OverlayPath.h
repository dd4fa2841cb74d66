#pragma once

// Where --overlay may write: a regular file, which is replaced whole, or a new
// path. The picture is written beside the target and renamed over it, and a
// rename puts a file where a device, a named pipe or a socket was: so those,
// a folder and an empty path are refused before anything is measured.

#include <string>

// Why `path` cannot take the overlay, in one line; empty when it can.
std::string WhyOverlayPathRefused(const std::string& path);
