#pragma once

#include <filesystem>
#include <string>

namespace framework {

// Where the help page's lookup may look besides the program's own folder.
enum class HelpFolders {
  BesideOnly,       // a program that ships as a folder (the Windows zip)
  BesideThenShare,  // also ../share/varnholt/, as installed (Debian may drop /usr/share/doc)
};

// The help page of the program file at `programFile`, named like it with
// ".html": beside it, as in the build tree and the zip, else, when `folders`
// allows, in ../share/varnholt/ relative to it. When none exists, the path
// beside the program, so that the message names where it was looked for.
std::filesystem::path HelpPageFor(const std::filesystem::path& programFile, HelpFolders folders);

// The anchor of a help context in the help page, e.g. "context-131174".
std::string HelpAnchorName(int helpContext);

}  // namespace framework
