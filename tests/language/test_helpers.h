// Shared helpers of the language tests: hand-made blocks (independent of the writer under
// test), and temporary folders and files through the test support library.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "langblock.h"

namespace zvtest {

using Bytes = std::vector<uint8_t>;

inline Bytes Utf16Le(const std::u16string& text) {
  Bytes out;
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

// The chained XOR, written out on its own from the block format.
inline Bytes Scrambled(Bytes p, uint8_t key = kLangBlockKey) {
  Bytes s(p.size());
  for (size_t i = 0; i < p.size(); ++i) s[i] = static_cast<uint8_t>(p[i] ^ (i ? s[i - 1] : key));
  return s;
}

inline void PutTrailer(Bytes& out, const char magic[4], uint16_t version, int32_t total) {
  out.insert(out.end(), magic, magic + 4);
  out.push_back(static_cast<uint8_t>(version & 0xFF));
  out.push_back(static_cast<uint8_t>(version >> 8));
  const uint32_t t = static_cast<uint32_t>(total);
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(t >> s));
}

// A file: Image, then Payload (scrambled when asked), then a trailer whose total length is
// the true one unless Total is given.
inline Bytes MakeFile(const Bytes& image, const Bytes& payload, bool scramble = true,
                      const char magic[4] = "LngB", uint16_t version = 1, int64_t total = -1) {
  Bytes out = image;
  const Bytes body = scramble ? Scrambled(payload) : payload;
  out.insert(out.end(), body.begin(), body.end());
  PutTrailer(out, magic, version, static_cast<int32_t>(total >= 0 ? total : int64_t(body.size() + 10)));
  return out;
}

inline Bytes FakeImage() {
  Bytes image = {'M', 'Z', 0x90, 0x00, 0x03, 0x00, 0x00, 0x00};
  for (int i = 0; i < 300; ++i) image.push_back(static_cast<uint8_t>(i * 7));
  return image;
}

// A fresh folder below the system's temporary folder, removed with the object.
class TempDir : public zv::test::ScratchDir {
 public:
  TempDir() : ScratchDir(L"language") {}
  const std::filesystem::path& path() const { return Folder(); }
};

// A path as the core takes it: UTF-16 code units in a wstring.
inline std::wstring W(const std::filesystem::path& p) {
#ifdef _WIN32
  return p.wstring();
#else
  return Utf8ToWide(p.string());
#endif
}

// UTF-8 text of a path, as the tool takes it.
inline std::string U8(const std::filesystem::path& p) {
#ifdef _WIN32
  return WideToUtf8(p.wstring());
#else
  return p.string();
#endif
}

inline void WriteFile(const std::filesystem::path& p, const Bytes& data) {
  zv::test::WriteFileBytes(p, std::string(data.begin(), data.end()));
}

inline void WriteFile(const std::filesystem::path& p, const std::string& data) { zv::test::WriteFileBytes(p, data); }

inline Bytes ReadFile(const std::filesystem::path& p) {
  const std::string bytes = zv::test::ReadFileBytes(p);
  return Bytes(bytes.begin(), bytes.end());
}

}  // namespace zvtest
