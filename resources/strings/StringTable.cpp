/*
 * Serves the program's strings and version data from tables compiled into the code.
 * LoadResourceString builds its map on the first call and returns a copy, while ProgramVersion
 * returns a reference that stays valid until the program ends.
 */
#include "StringTable.h"

#include <map>

#include "ResourceIds.h"
#include "ResourceText.h"
#include "VarnholtVersion.h"

std::string LoadResourceString(int id) {
  static const std::map<int, std::string> table{
      {IDS_ABOUT_ITEM, VARNHOLT_ABOUT_ITEM},
      {IDS_PRINT_MARKS_ITEM, "&Print marks and boxes..."},
      {IDS_PAPER_SIZE_ITEM, "Paper &size"},
  };
  const auto found = table.find(id);
  return found == table.end() ? std::string() : found->second;
}

const VersionInfo& ProgramVersion() {
  // The values are matched to the fields of VersionInfo by position; file and product version are
  // the same text.
  static const VersionInfo version{
      VARNHOLT_VERSION,       VARNHOLT_VERSION,         VARNHOLT_COMPANY_NAME,      VARNHOLT_FILE_DESCRIPTION,
      VARNHOLT_INTERNAL_NAME, VARNHOLT_LEGAL_COPYRIGHT, VARNHOLT_ORIGINAL_FILENAME, VARNHOLT_PRODUCT_NAME,
  };
  return version;
}
