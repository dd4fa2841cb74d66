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

// A page that sends the browser on to `encodedUrl` (percent-encoded, so it
// holds no quote or angle bracket). xdg-open hands a file URL on as a bare path,
// dropping its #anchor; a page of its own per anchor, opened without one,
// keeps the section asked for.
std::string HelpRedirectPage(const std::string& encodedUrl);

}  // namespace framework
