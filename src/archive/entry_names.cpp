#include "entry_names.h"

#include <cwctype>

#include "archive_texts.h"
#include "textutil.h"

namespace {

// Code page 437, bytes 0x80..0xFF; the lower half is ASCII.
const char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Tools on Unix and macOS store a name as the file system's bytes without marking it, and those
// are UTF-8 there today; DOS, OS/2 and Windows tools (FAT 0, HPFS 6, NTFS 10, VFAT 14) store the
// OEM code page. Other hosts keep the format's default, code page 437.
constexpr uint8_t kHostUnix = 3;
constexpr uint8_t kHostDarwin = 19;
bool StoresNativeUtf8Names(uint8_t madeOn) { return madeOn == kHostUnix || madeOn == kHostDarwin; }

bool IsReservedDeviceName(const std::wstring& component) {
  // Windows maps these names to devices in every folder, also with an extension ("nul.txt").
  std::wstring base = component.substr(0, component.find(L'.'));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  for (auto& c : base) c = wchar_t(std::towupper(c));
  static const wchar_t* const kNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* n : kNames)
    if (base == n) return true;
  if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
      base[3] >= L'0' && base[3] <= L'9')
    return true;
  return false;
}

}  // namespace

std::wstring Cp437ToWide(const std::string& bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) out.push_back(c < 0x80 ? wchar_t(c) : wchar_t(kCp437High[c - 0x80]));
  return out;
}

std::wstring DecodeEntryName(const std::string& raw, bool utf8Flag, uint8_t madeOn,
                             const std::string* unicodePath) {
  std::wstring name;
  if (unicodePath)
    name = Utf8ToWide(*unicodePath);
  else if (utf8Flag)
    name = Utf8ToWide(raw);
  else if (!(StoresNativeUtf8Names(madeOn) && TryUtf8ToWide(raw, name)))
    name = Cp437ToWide(raw);
  for (auto& c : name)
    if (c == L'/') c = L'\\';
  return name;
}

std::wstring UnsafeNameReason(const std::wstring& name) {
  if (name.empty()) return ArchiveMessage(ArchiveText::UnsafeEmpty);
  if (name[0] == L'\\') return ArchiveMessage(ArchiveText::UnsafeAbsolute);
  for (wchar_t c : name) {
    if (c == L':') return ArchiveMessage(ArchiveText::UnsafeDriveOrStream);
    if (c < 0x20 || c == L'<' || c == L'>' || c == L'"' || c == L'|' || c == L'?' || c == L'*')
      return ArchiveMessage(ArchiveText::UnsafeCharacter);
  }
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find(L'\\', start);
    if (end == std::wstring::npos) end = name.size();
    const std::wstring part = name.substr(start, end - start);
    // Windows drops trailing dots and blanks, so ". ." or "..." could act like "..".
    if (!part.empty() && part != L"." && part.find_first_not_of(L". ") == std::wstring::npos)
      return ArchiveMessage(ArchiveText::UnsafeClimbs);
    if (!part.empty() && IsReservedDeviceName(part)) return ArchiveMessage(ArchiveText::UnsafeDevice);
    start = end + 1;
  }
  return std::wstring();
}

std::wstring EntryFileName(const std::wstring& name) {
  const size_t slash = name.find_last_of(L"\\:");
  return slash == std::wstring::npos ? name : name.substr(slash + 1);
}
