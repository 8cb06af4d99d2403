#include "langblock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <sys/types.h>
#ifdef _WIN32
#include <share.h>
#endif

#include "textenv.h"

namespace {

// Where the reader gets its bytes from: an open file or a buffer.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads up to N bytes at Offset into Buf; returns how many arrived. Short reads are not
  // errors here: the reader keeps the missing part zero, by design.
  virtual size_t ReadAt(uint64_t offset, uint8_t* buf, size_t n) = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, uint8_t* buf, size_t n) override {
    if (offset >= size_) return 0;
    const size_t have = std::min<uint64_t>(n, size_ - offset);
    if (have) std::memcpy(buf, data_ + offset, have);
    return have;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

class FileSource : public ByteSource {
 public:
  ~FileSource() override {
    if (f_) std::fclose(f_);
  }
  // Opens an existing regular file for reading, sharing read and write access with others.
  bool Open(const std::wstring& fileName) {
    if (fileName.empty() || fileName.find(L'\0') != std::wstring::npos) return false;
#ifdef _WIN32
    f_ = _wfsopen(fileName.c_str(), L"rb", _SH_DENYNO);
    if (!f_) return false;
    struct _stat64 st;
    if (_fstat64(_fileno(f_), &st) != 0 || !(st.st_mode & _S_IFREG)) return false;
#else
    f_ = std::fopen(WideToUtf8(fileName).c_str(), "rb");
    if (!f_) return false;
    struct stat st;
    if (fstat(fileno(f_), &st) != 0 || !S_ISREG(st.st_mode)) return false;
#endif
    if (st.st_size < 0) return false;
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
  }
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, uint8_t* buf, size_t n) override {
#ifdef _WIN32
    if (_fseeki64(f_, static_cast<__int64>(offset), SEEK_SET) != 0) return 0;
#else
    if (fseeko(f_, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
#endif
    return std::fread(buf, 1, n, f_);
  }

 private:
  std::FILE* f_ = nullptr;
  uint64_t size_ = 0;
};

bool LoadFrom(ByteSource& source, StringList& target, bool unscramble, bool sortLines) {
  const uint64_t fileSize = source.Size();
  if (fileSize < kLangBlockTrailerSize) return false;

  uint8_t trailer[kLangBlockTrailerSize] = {};
  source.ReadAt(fileSize - kLangBlockTrailerSize, trailer, sizeof trailer);
  const bool magicOk = std::memcmp(trailer, kLangBlockMagic, 4) == 0;
  const uint16_t version = static_cast<uint16_t>(trailer[4] | (trailer[5] << 8));
  if (!magicOk && version != kLangBlockVersion) return false;

  const int32_t total = static_cast<int32_t>(
      static_cast<uint32_t>(trailer[6]) | (static_cast<uint32_t>(trailer[7]) << 8) |
      (static_cast<uint32_t>(trailer[8]) << 16) | (static_cast<uint32_t>(trailer[9]) << 24));
  // A length that cannot describe this file is refused, so nothing is allocated beyond what the
  // file holds.
  if (total < static_cast<int32_t>(kLangBlockTrailerSize) || static_cast<uint64_t>(total) > fileSize)
    return false;

  std::vector<uint8_t> payload(static_cast<size_t>(total) - kLangBlockTrailerSize, 0);
  if (!payload.empty()) source.ReadAt(fileSize - static_cast<uint64_t>(total), payload.data(), payload.size());

  StringList lines = DecodeLanguagePayload(payload, unscramble);
  if (sortLines) {
    // Stable merge sort: it stays in bounds even if the locale's comparison were inconsistent.
    std::stable_sort(lines.begin(), lines.end(), [](const std::wstring& a, const std::wstring& b) {
      return CompareTextNoCase(a, b) < 0;
    });
  }
  target.swap(lines);
  return true;
}

}  // namespace

StringList DecodeLanguagePayload(std::vector<uint8_t>& b, bool unscramble) {
  if (unscramble && !b.empty()) {
    // Last byte first, so that each step still sees its scrambled predecessor.
    for (size_t i = b.size() - 1; i >= 1; --i) b[i] ^= b[i - 1];
    b[0] ^= kLangBlockKey;
  }
  std::wstring text;
  text.reserve(b.size() / 2);
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    const wchar_t c = static_cast<wchar_t>(b[i] | (b[i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  size_t p = 0;
  if (!text.empty() && text[0] == 0xFEFF) p = 1;

  StringList lines;
  while (p < text.size()) {
    size_t e = p;
    while (e < text.size() && text[e] != L'\r' && text[e] != L'\n') ++e;
    lines.emplace_back(text, p, e - p);
    p = e;
    if (p < text.size() && text[p] == L'\r') ++p;
    if (p < text.size() && text[p] == L'\n') ++p;
  }
  return lines;
}

void ScrambleLanguagePayload(std::vector<uint8_t>& p) {
  if (p.empty()) return;
  p[0] ^= kLangBlockKey;
  for (size_t i = 1; i < p.size(); ++i) p[i] ^= p[i - 1];
}

bool LoadLanguageBlock(const std::wstring& fileName, StringList& target, bool unscramble,
                       bool sortLines) {
  FileSource file;
  if (!file.Open(fileName)) return false;
  return LoadFrom(file, target, unscramble, sortLines);
}

bool LoadLanguageBlockFromMemory(const uint8_t* data, size_t size, StringList& target,
                                 bool unscramble, bool sortLines) {
  if (!data) size = 0;
  MemorySource memory(data, size);
  return LoadFrom(memory, target, unscramble, sortLines);
}

bool BuildLanguageBlock(const StringList& lines, std::vector<uint8_t>& block) {
  block.clear();
  std::vector<uint8_t> payload;
  auto put = [&payload](wchar_t c) {
    const unsigned u = static_cast<unsigned>(c) & 0xFFFF;
    payload.push_back(static_cast<uint8_t>(u & 0xFF));
    payload.push_back(static_cast<uint8_t>(u >> 8));
  };
  put(wchar_t(0xFEFF));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) {
      put(L'\r');
      put(L'\n');
    }
    for (wchar_t c : lines[i]) put(c);
    if (payload.size() > 0x7FFFFFFFu - kLangBlockTrailerSize) return false;
  }
  const uint64_t total = payload.size() + kLangBlockTrailerSize;
  if (total > 0x7FFFFFFFu) return false;
  ScrambleLanguagePayload(payload);
  block = std::move(payload);
  block.insert(block.end(), kLangBlockMagic, kLangBlockMagic + 4);
  block.push_back(static_cast<uint8_t>(kLangBlockVersion & 0xFF));
  block.push_back(static_cast<uint8_t>(kLangBlockVersion >> 8));
  for (int shift = 0; shift < 32; shift += 8) block.push_back(static_cast<uint8_t>(total >> shift));
  return true;
}

bool FindLanguageBlock(const uint8_t* data, size_t size, size_t& blockOffset) {
  if (!data || size < kLangBlockTrailerSize) return false;
  const uint8_t* t = data + size - kLangBlockTrailerSize;
  if (std::memcmp(t, kLangBlockMagic, 4) != 0) return false;
  const int32_t total = static_cast<int32_t>(
      static_cast<uint32_t>(t[6]) | (static_cast<uint32_t>(t[7]) << 8) |
      (static_cast<uint32_t>(t[8]) << 16) | (static_cast<uint32_t>(t[9]) << 24));
  if (total < static_cast<int32_t>(kLangBlockTrailerSize) || static_cast<uint64_t>(total) > size)
    return false;
  blockOffset = size - static_cast<size_t>(total);
  return true;
}
