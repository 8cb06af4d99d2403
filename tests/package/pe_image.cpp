#include "pe_image.h"

#include <stdexcept>

namespace {

struct Reader {
  const std::vector<uint8_t>& b;
  uint32_t U16(size_t at) const {
    Need(at, 2);
    return b[at] | (b[at + 1] << 8);
  }
  uint32_t U32(size_t at) const {
    Need(at, 4);
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
  }
  void Need(size_t at, size_t n) const {
    if (at > b.size() || n > b.size() - at) throw std::runtime_error("truncated at offset " + std::to_string(at));
  }
};

struct Section {
  uint32_t va, vsize, raw, rawSize;
};

size_t RvaToOffset(const std::vector<Section>& sections, uint32_t rva) {
  for (const Section& s : sections) {
    const uint32_t size = s.vsize ? s.vsize : s.rawSize;
    if (rva >= s.va && rva - s.va < size && rva - s.va < s.rawSize) return s.raw + (rva - s.va);
  }
  throw std::runtime_error("address " + std::to_string(rva) + " lies in no section");
}

// UTF-16LE bytes of an ASCII text, without terminator.
std::string Wide(const std::string& s) {
  std::string w;
  for (char c : s) {
    w += c;
    w += '\0';
  }
  return w;
}

}  // namespace

PeImage ReadPeImage(const std::vector<uint8_t>& file) {
  const Reader r{file};
  if (r.U16(0) != 0x5A4D) throw std::runtime_error("no MZ header");
  const size_t pe = r.U32(0x3C);
  if (r.U32(pe) != 0x4550) throw std::runtime_error("no PE signature");
  PeImage img;
  img.machine = static_cast<uint16_t>(r.U16(pe + 4));
  const uint32_t sectionCount = r.U16(pe + 6);
  const size_t opt = pe + 24;
  const uint32_t optSize = r.U16(pe + 20);
  img.magic = static_cast<uint16_t>(r.U16(opt));
  if (img.magic != 0x10b && img.magic != 0x20b) throw std::runtime_error("unknown optional header");
  img.subsystem = static_cast<uint16_t>(r.U16(opt + 68));
  const size_t dirs = opt + (img.magic == 0x10b ? 96 : 112);
  const uint32_t dirCount = r.U32(dirs - 4);

  std::vector<Section> sections;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    const size_t s = opt + optSize + 40 * i;
    sections.push_back({r.U32(s + 12), r.U32(s + 8), r.U32(s + 20), r.U32(s + 16)});
  }

  if (dirCount > 1 && r.U32(dirs + 8) != 0) {
    for (size_t d = RvaToOffset(sections, r.U32(dirs + 8));; d += 20) {
      const uint32_t name = r.U32(d + 12);
      if (name == 0 && r.U32(d + 16) == 0) break;
      std::string dll;
      for (size_t p = RvaToOffset(sections, name); r.Need(p, 1), file[p]; ++p) dll += static_cast<char>(file[p]);
      img.imports.push_back(dll);
      if (img.imports.size() > 1000) throw std::runtime_error("import table without end");
    }
  }

  if (dirCount > 2 && r.U32(dirs + 16) != 0) {
    const size_t root = RvaToOffset(sections, r.U32(dirs + 16));
    // Three levels: type, name, language. High bit of an entry's offset: a subdirectory.
    auto entries = [&](size_t dir, auto&& each) {
      const uint32_t n = r.U16(dir + 12) + r.U16(dir + 14);
      if (n > 4096) throw std::runtime_error("resource directory too large");
      for (uint32_t i = 0; i < n; ++i) each(r.U32(dir + 16 + 8 * i), r.U32(dir + 20 + 8 * i));
    };
    entries(root, [&](uint32_t type, uint32_t typeOff) {
      if (!(typeOff & 0x80000000u)) throw std::runtime_error("resource type without directory");
      entries(root + (typeOff & 0x7fffffff), [&](uint32_t, uint32_t nameOff) {
        if (!(nameOff & 0x80000000u)) throw std::runtime_error("resource name without directory");
        entries(root + (nameOff & 0x7fffffff), [&](uint32_t, uint32_t dataOff) {
          const size_t e = root + (dataOff & 0x7fffffff);
          const size_t at = RvaToOffset(sections, r.U32(e));
          const uint32_t size = r.U32(e + 4);
          r.Need(at, size);
          if (!(type & 0x80000000u))
            img.resources[type].emplace_back(file.begin() + at, file.begin() + at + size);
        });
      });
    });
  }
  return img;
}

std::string VersionString(const std::vector<uint8_t>& res, const std::string& table, const std::string& key) {
  const std::string bytes(res.begin(), res.end());
  const size_t t = bytes.find(Wide(table));
  if (t == std::string::npos) return "";
  // The key, its terminator, then padding to a 4-byte boundary and the value.
  size_t k = bytes.find(Wide(key) + std::string(2, '\0'), t);
  if (k == std::string::npos) return "";
  size_t v = k + 2 * key.size() + 2;
  v = (v + 3) & ~size_t(3);
  std::string value;
  for (; v + 1 < bytes.size() && (bytes[v] || bytes[v + 1]); v += 2) value += bytes[v];
  return value;
}
