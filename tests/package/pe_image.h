// A small reader of PE files, enough to check the shipped programs as files: header fields,
// the DLLs named in the import table and the resources by type. Throws std::runtime_error
// with the reason when the file is not a well-formed PE image.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PeImage {
  uint16_t machine = 0;
  uint16_t magic = 0;      // 0x10b PE32, 0x20b PE32+
  uint16_t subsystem = 0;  // 2 Windows GUI, 3 console
  std::vector<std::string> imports;                          // DLL names as written
  std::map<uint32_t, std::vector<std::vector<uint8_t>>> resources;  // by numeric type id
};

PeImage ReadPeImage(const std::vector<uint8_t>& file);

// The value of a version resource string (e.g. "FileVersion") inside the string table named
// Table ("040904E4"); "" when either is missing.
std::string VersionString(const std::vector<uint8_t>& versionResource, const std::string& table,
                          const std::string& key);
