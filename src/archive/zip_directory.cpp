#include "zip_directory.h"

#include <zlib.h>

#include <algorithm>

#include "archive_texts.h"
#include "entry_names.h"
#include "zip_format.h"

using namespace zipfmt;

namespace {

constexpr size_t kBlockSize = 256 * 1024;
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ull;  // 1970-01-01 in FILETIME units

// Sequential reader over a range of the source, handing out contiguous records.
class RangeReader {
 public:
  RangeReader(ByteSource& source, uint64_t begin, uint64_t end)
      : source_(source), next_(begin), end_(end),
        buffer_(size_t(std::min<uint64_t>(kBlockSize, std::max<uint64_t>(end - begin, 1)))) {}

  uint64_t Remaining() const { return (end_ - next_) + (filled_ - pos_); }

  // Pointer to the next Length bytes; null when fewer remain in the range.
  const uint8_t* Take(size_t length) {
    if (filled_ - pos_ < length) {
      if (Remaining() < length) return nullptr;
      std::copy(buffer_.begin() + pos_, buffer_.begin() + filled_, buffer_.begin());
      filled_ -= pos_;
      pos_ = 0;
      if (buffer_.size() < length) buffer_.resize(length);
      const size_t want = size_t(std::min<uint64_t>(buffer_.size() - filled_, end_ - next_));
      const size_t got = source_.ReadAt(next_, buffer_.data() + filled_, want);
      if (got != want) throw ArchiveError(ZipStatus::Truncated, ArchiveMessage(ArchiveText::Cut, {source_.Name()}));
      next_ += got;
      filled_ += got;
    }
    const uint8_t* p = buffer_.data() + pos_;
    pos_ += length;
    return p;
  }

 private:
  ByteSource& source_;
  uint64_t next_, end_;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0, filled_ = 0;
};

[[noreturn]] void Damaged(const ByteSource& source, ArchiveText what) {
  throw ArchiveError(ZipStatus::Damaged,
                     ArchiveMessage(ArchiveText::DirectoryDamaged, {source.Name(), ArchiveMessage(what)}));
}

[[noreturn]] void MultiPart(const ByteSource& source) {
  throw ArchiveError(ZipStatus::Unsupported, ArchiveMessage(ArchiveText::MultiPart, {source.Name()}));
}

struct EndRecord {
  uint64_t position = 0;     // where the directory ends: the Zip64 record or the end record
  uint64_t entries = 0;
  uint64_t directorySize = 0;
  uint64_t directoryOffset = 0;
  bool zip64 = false;
};

EndRecord FindEndRecord(ByteSource& source) {
  const uint64_t size = source.Size();
  const auto notZip = [&](ZipStatus status) {
    return ArchiveError(status, ArchiveMessage(ArchiveText::NotAnArchive, {source.Name()}));
  };
  if (size < kEndOfDirectorySize) throw notZip(ZipStatus::NotAnArchive);

  // The end record sits before a comment of at most 65,535 bytes; read that tail once.
  const size_t tail = size_t(std::min<uint64_t>(size, kEndOfDirectorySize + 0xFFFF));
  std::vector<uint8_t> buf(tail);
  if (source.ReadAt(size - tail, buf.data(), tail) != tail) throw notZip(ZipStatus::ReadError);

  // Prefer a record whose comment ends exactly at the end of the file; a comment may itself hold
  // the signature.
  long found = -1;
  for (long i = long(tail - kEndOfDirectorySize); i >= 0; --i) {
    if (Get32(&buf[i]) != kEndOfDirectory) continue;
    const size_t commentEnd = size_t(i) + kEndOfDirectorySize + Get16(&buf[i + 20]);
    if (commentEnd == tail) { found = i; break; }
    if (commentEnd < tail && found < 0) found = i;
  }
  if (found < 0) throw notZip(ZipStatus::NotAnArchive);

  const uint8_t* e = &buf[found];
  EndRecord r;
  r.position = size - tail + uint64_t(found);
  const uint16_t disk = Get16(e + 4), directoryDisk = Get16(e + 6);
  r.entries = Get16(e + 10);
  r.directorySize = Get32(e + 12);
  r.directoryOffset = Get32(e + 16);

  if (r.position >= kZip64LocatorSize) {
    uint8_t loc[kZip64LocatorSize];
    if (source.ReadAt(r.position - kZip64LocatorSize, loc, sizeof loc) == sizeof loc &&
        Get32(loc) == kZip64Locator) {
      if (Get32(loc + 16) > 1) MultiPart(source);
      // Data in front of the archive shifts every stated offset; the record normally ends right
      // at the locator, so look there when the stated offset does not hold it.
      uint8_t rec[kZip64EndOfDirectorySize];
      uint64_t at = Get64(loc + 8);
      bool ok = at + sizeof rec <= size && source.ReadAt(at, rec, sizeof rec) == sizeof rec &&
                Get32(rec) == kZip64EndOfDirectory;
      if (!ok && r.position >= kZip64LocatorSize + sizeof rec) {
        at = r.position - kZip64LocatorSize - sizeof rec;
        ok = source.ReadAt(at, rec, sizeof rec) == sizeof rec && Get32(rec) == kZip64EndOfDirectory;
      }
      if (!ok) Damaged(source, ArchiveText::DamagedZip64End);
      if (Get32(rec + 16) != 0 || Get32(rec + 20) != 0) MultiPart(source);
      r.zip64 = true;
      r.position = at;
      r.entries = Get64(rec + 32);
      r.directorySize = Get64(rec + 40);
      r.directoryOffset = Get64(rec + 48);
      return r;
    }
  }
  if (disk != 0 || directoryDisk != 0) MultiPart(source);
  return r;
}

struct ExtraInfo {
  const uint8_t* unicodePath = nullptr;
  size_t unicodePathLength = 0;
  uint32_t unicodePathCrc = 0;
};

// Walks the extra fields of a central header. Zip64 values replace the 32-bit ones that are
// saturated; a malformed tail is ignored as other readers do.
void ParseExtra(const uint8_t* p, size_t length, ZipEntry& entry, bool needSize, bool needCompressed,
                bool needOffset, ExtraInfo& info, const ByteSource& source) {
  bool haveZip64 = false;
  while (length >= 4) {
    const uint16_t id = Get16(p), n = Get16(p + 2);
    if (size_t(n) + 4 > length) break;
    const uint8_t* d = p + 4;
    if (id == kExtraZip64) {
      haveZip64 = true;
      size_t k = 0;
      auto take = [&](uint64_t& v) {
        if (k + 8 > n) Damaged(source, ArchiveText::DamagedZip64Short);
        v = Get64(d + k);
        k += 8;
      };
      if (needSize) take(entry.uncompressedSize);
      if (needCompressed) take(entry.compressedSize);
      if (needOffset) take(entry.localHeaderOffset);
    } else if (id == kExtraUnicodePath && n >= 5 && d[0] == 1) {
      info.unicodePathCrc = Get32(d + 1);
      info.unicodePath = d + 5;
      info.unicodePathLength = n - 5;
    } else if (id == kExtraNtfs && n >= 4) {
      for (size_t k = 4; k + 4 <= n;) {
        const uint16_t tag = Get16(d + k), tagSize = Get16(d + k + 2);
        if (k + 4 + tagSize > n) break;
        if (tag == 1 && tagSize >= 8) {
          entry.time.kind = EntryTime::Kind::Utc;
          entry.time.fileTime = Get64(d + k + 4);
        }
        k += 4 + tagSize;
      }
    } else if (id == kExtraExtTime && n >= 5 && (d[0] & 1) &&
               entry.time.kind != EntryTime::Kind::Utc) {
      const int64_t unixTime = int32_t(Get32(d + 1));
      entry.time.kind = EntryTime::Kind::Utc;
      entry.time.fileTime = uint64_t(unixTime * 10000000 + int64_t(kUnixEpochAsFileTime));
    } else if (id == kExtraAes && n >= 7) {
      entry.encryption = EntryEncryption::Aes;
      entry.method = Get16(d + 5);
    }
    p += 4 + n;
    length -= 4 + n;
  }
  if ((needSize || needCompressed || needOffset) && !haveZip64) Damaged(source, ArchiveText::DamagedZip64Missing);
}

}  // namespace

std::vector<ZipEntry> ReadCentralDirectory(ByteSource& source) {
  const EndRecord end = FindEndRecord(source);
  if (end.directorySize > end.position) Damaged(source, ArchiveText::DamagedDirectorySize);
  const uint64_t start = end.position - end.directorySize;
  if (end.directoryOffset > start) Damaged(source, ArchiveText::DamagedDirectoryPlace);
  // Anything in front of the archive (a program stub) moves all offsets by the same amount.
  const uint64_t bias = start - end.directoryOffset;
  if (bias != 0 && end.directorySize != 0) {
    uint8_t sig[4];
    if (source.ReadAt(start, sig, 4) != 4 || Get32(sig) != kCentralHeader)
      Damaged(source, ArchiveText::DamagedDirectoryPlace);
  }

  std::vector<ZipEntry> entries;
  // A damaged count must not make us reserve gigabytes: each header takes at least 46 bytes.
  entries.reserve(size_t(std::min<uint64_t>(end.entries, end.directorySize / kCentralHeaderSize)));
  RangeReader in(source, start, end.position);
  while (in.Remaining() > 0) {
    const uint8_t* h = in.Take(kCentralHeaderSize);
    if (!h || Get32(h) != kCentralHeader) Damaged(source, ArchiveText::DamagedHeaderMissing);
    ZipEntry e;
    const uint8_t madeOn = h[5];  // the host system, upper byte of "version made by"
    e.flags = Get16(h + 8);
    e.method = Get16(h + 10);
    e.dosTime = Get16(h + 12);
    e.dosDate = Get16(h + 14);
    e.crc = Get32(h + 16);
    e.compressedSize = Get32(h + 20);
    e.uncompressedSize = Get32(h + 24);
    const uint16_t nameLength = Get16(h + 28), extraLength = Get16(h + 30), commentLength = Get16(h + 32);
    const uint16_t startDisk = Get16(h + 34);
    e.localHeaderOffset = Get32(h + 42);
    const bool needSize = e.uncompressedSize == 0xFFFFFFFFu;
    const bool needCompressed = e.compressedSize == 0xFFFFFFFFu;
    const bool needOffset = e.localHeaderOffset == 0xFFFFFFFFu;
    if (startDisk != 0 && startDisk != 0xFFFF) Damaged(source, ArchiveText::DamagedOtherPart);

    const uint8_t* rest = in.Take(size_t(nameLength) + extraLength + commentLength);
    if (!rest) Damaged(source, ArchiveText::DamagedHeaderCut);
    const std::string raw(reinterpret_cast<const char*>(rest), nameLength);

    if (e.flags & kFlagEncrypted) e.encryption = (e.flags & kFlagStrongEncryption) ? EntryEncryption::Strong
                                                                                  : EntryEncryption::Traditional;
    e.time.kind = EntryTime::Kind::DosLocal;
    e.time.dosDate = e.dosDate;
    e.time.dosTime = e.dosTime;
    ExtraInfo info;
    ParseExtra(rest + nameLength, extraLength, e, needSize, needCompressed, needOffset, info, source);
    if (e.method == kMethodAes) e.encryption = EntryEncryption::Aes;

    std::string unicode;
    bool useUnicode = false;
    if (info.unicodePath &&
        crc32(0, reinterpret_cast<const Bytef*>(raw.data()), uInt(raw.size())) == info.unicodePathCrc) {
      unicode.assign(reinterpret_cast<const char*>(info.unicodePath), info.unicodePathLength);
      useUnicode = true;
    }
    e.name = DecodeEntryName(raw, (e.flags & kFlagUtf8) != 0, madeOn, useUnicode ? &unicode : nullptr);
    if (e.localHeaderOffset > start - bias) Damaged(source, ArchiveText::DamagedEntryBehind);
    e.localHeaderOffset += bias;
    entries.push_back(std::move(e));
  }
  // Writers without Zip64 let the 16-bit count wrap; everything else must agree.
  const uint64_t count = entries.size();
  if (end.zip64 ? count != end.entries : (count & 0xFFFF) != end.entries)
    Damaged(source, ArchiveText::DamagedCount);
  return entries;
}
