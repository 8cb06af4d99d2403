// Scratch folders, shell commands for the reference tools, payloads and sinks for the host tests.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "entry_reader.h"
#include "files.h"

// A fresh folder below $TMPDIR, removed with everything in it (kept when ZV_KEEP is set, to look
// at what a failing test made).
class TempDir {
 public:
  TempDir() : scratch_(L"archive") {}
  std::string path() const { return scratch_.Folder().string(); }
  std::string operator/(const std::string& name) const { return (scratch_ / name).string(); }

 private:
  zv::test::ScratchDir scratch_;
};

// Runs a shell command; its output goes to the test log when it fails.
inline ::testing::AssertionResult Sh(const std::string& command) {
  const int rc = std::system(("( " + command + " ) >/tmp/zv-sh.$$ 2>&1; rc=$?; [ $rc -eq 0 ] || cat /tmp/zv-sh.$$; rm -f /tmp/zv-sh.$$; exit $rc").c_str());
  if (rc == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "command failed (" << rc << "): " << command;
}

inline std::string ReadAll(const std::string& path) { return zv::test::ReadFileBytes(path); }
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  const std::string s = ReadAll(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}
inline void WriteAll(const std::string& path, const std::string& data) { zv::test::WriteFileBytes(path, data); }
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& data) {
  WriteAll(path, std::string(data.begin(), data.end()));
}
inline bool Exists(const std::string& path) { return zv::test::PathExists(path); }
// Every file and folder below Dir as "find" lists them, sorted: ".", then "./name" per line.
inline std::string ListTree(const std::string& dir) {
  std::vector<std::string> lines = {"."};
  for (const std::string& name : zv::test::ListTree(dir))
    lines.push_back("./" + (name.back() == '/' ? name.substr(0, name.size() - 1) : name));
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// Deterministic bytes: Compressible ones repeat words, the others are noise that deflate cannot
// shrink (so stored and deflated blocks both get exercised).
inline std::string MakeBytes(size_t size, uint32_t seed, bool compressible) {
  std::string s;
  s.reserve(size);
  uint32_t x = seed * 2654435761u + 1;
  static const char* const kWords[] = {"Zelvora ", "demo ", "level ", "sprite ", "\r\n", "0123 "};
  while (s.size() < size) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    if (compressible)
      s += kWords[x % 6];
    else
      s.push_back(char(x & 0xFF));
  }
  s.resize(size);
  return s;
}

// A payload tree on disk: name ("/" separated) to content; folders end with "/".
struct Payload {
  std::map<std::string, std::string> files;
  std::vector<std::string> folders;
};

// Fixed modification time of every payload file: 2024-05-06 07:08:10 UTC (even seconds for DOS).
constexpr time_t kPayloadTime = 1714979290;

inline Payload WritePayload(const std::string& root, const Payload& p) {
  for (const auto& f : p.folders) zv::test::CreateFolders(root + "/" + f);
  for (const auto& [name, data] : p.files) {
    const std::string path = root + "/" + name;
    WriteAll(path, data);
    struct timespec ts[2] = {{kPayloadTime, 0}, {kPayloadTime, 0}};
    utimensat(AT_FDCWD, path.c_str(), ts, 0);
  }
  return p;
}

// Collects an entry's data in memory and notes the largest single write.
struct MemorySink : DataSink {
  std::string data;
  size_t largestWrite = 0;
  void Write(const uint8_t* p, size_t n) override {
    data.append(reinterpret_cast<const char*>(p), n);
    largestWrite = std::max(largestWrite, n);
  }
};

// Counts bytes and CRC without keeping them (entries too large for memory).
struct CountingSink : DataSink {
  uint64_t total = 0;
  size_t largestWrite = 0;
  uint32_t crc = 0;
  void Write(const uint8_t* p, size_t n) override {
    total += n;
    crc = uint32_t(crc32(crc, p, uInt(n)));
    largestWrite = std::max(largestWrite, n);
  }
};
