// Writes small ZIP archives by hand, for the cases no real tool produces on request: hostile
// names, damaged fields, rare extra fields. Stored or raw-deflated entries, no Zip64.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct BuildEntry {
  BuildEntry(std::string n, std::string d = "") : name(std::move(n)), data(std::move(d)) {}
  std::string name;              // the name field's raw bytes
  std::string data;              // the entry's content
  bool deflate = false;          // store raw deflate data instead of the bytes themselves
  uint16_t flags = 0;
  uint8_t madeOn = 0;            // host system of "version made by": 0 MS-DOS, 3 Unix, 10 NTFS
  uint16_t method = 0xFFFF;      // overrides the method field when not 0xFFFF
  uint16_t dosTime = 0x5A0B;     // 11:16:22
  uint16_t dosDate = 0x58A6;     // 2024-05-06
  std::string extra;             // extra fields, central and local
  bool badCrc = false;           // store a CRC that does not match the content
};

inline void Put16(std::string& s, uint32_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// An extra field block: id, size, payload.
inline std::string ExtraField(uint16_t id, const std::string& payload) {
  std::string s;
  Put16(s, id);
  Put16(s, uint32_t(payload.size()));
  return s + payload;
}

inline std::string RawDeflate(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, uLong(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline std::vector<uint8_t> BuildZip(const std::vector<BuildEntry>& entries, const std::string& comment = "") {
  std::string out, central;
  for (const BuildEntry& e : entries) {
    const uint32_t offset = uint32_t(out.size());
    uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
    if (e.badCrc) crc ^= 0x5A5A5A5A;
    const std::string body = e.deflate ? RawDeflate(e.data) : e.data;
    const uint16_t method = e.method != 0xFFFF ? e.method : (e.deflate ? 8 : 0);
    auto common = [&](std::string& s) {
      Put16(s, 20);  // version needed
      Put16(s, e.flags);
      Put16(s, method);
      Put16(s, e.dosTime);
      Put16(s, e.dosDate);
      Put32(s, crc);
      Put32(s, uint32_t(body.size()));
      Put32(s, uint32_t(e.data.size()));
      Put16(s, uint32_t(e.name.size()));
      Put16(s, uint32_t(e.extra.size()));
    };
    Put32(out, 0x04034b50);
    common(out);
    out += e.name + e.extra + body;

    Put32(central, 0x02014b50);
    Put16(central, 20 | (e.madeOn << 8));  // made by: version 2.0 on that host
    common(central);
    Put16(central, 0);   // comment
    Put16(central, 0);   // disk
    Put16(central, 0);   // internal attributes
    Put32(central, 0);   // external attributes
    Put32(central, offset);
    central += e.name + e.extra;
  }
  const uint32_t directoryOffset = uint32_t(out.size());
  out += central;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, uint32_t(entries.size()));
  Put16(out, uint32_t(entries.size()));
  Put32(out, uint32_t(central.size()));
  Put32(out, directoryOffset);
  Put16(out, uint32_t(comment.size()));
  out += comment;
  return std::vector<uint8_t>(out.begin(), out.end());
}
