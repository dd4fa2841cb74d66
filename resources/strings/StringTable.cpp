#include "StringTable.h"

#include <map>

#include "ResourceIds.h"
#include "VarnholtVersion.h"

std::string LoadResourceString(int id) {
  static const std::map<int, std::string> table{
      {IDS_ABOUT_ITEM, "&About Varnholt..."},
      {IDS_PRINT_MARKS_ITEM, "&Print marks and boxes..."},
  };
  const auto found = table.find(id);
  return found == table.end() ? std::string() : found->second;
}

const VersionInfo& ProgramVersion() {
  static const VersionInfo version{
      VARNHOLT_VERSION,
      VARNHOLT_VERSION,
      "Varnholt",
      "Writes PDF test pages with frames for layout building",
      "Varnholt.exe",
      "Copyright (C) 2026 Varnholt",
      "Varnholt.exe",
      "Varnholt",
  };
  return version;
}
