#pragma once

#include <string>

// The string resource `id`; empty when the program has none by that number.
std::string LoadResourceString(int id);

// The program's version data.
struct VersionInfo {
  const char* fileVersion;
  const char* productVersion;
  const char* companyName;
  const char* fileDescription;
  const char* internalName;
  const char* legalCopyright;
  const char* originalFilename;
  const char* productName;
};

const VersionInfo& ProgramVersion();
