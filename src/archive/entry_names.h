// Entry names: decoding the stored bytes, and the check that keeps every file inside the folder
// it is extracted into.
#pragma once
#include <cstdint>
#include <string>

// The code page 437 text of Bytes (the ZIP default when no UTF-8 marking is present).
std::wstring Cp437ToWide(const std::string& bytes);

// The entry's name with "/" turned into "\". Raw is the name field of the central header;
// Utf8Flag is general-purpose bit 11; MadeOn is the host system byte of "version made by";
// UnicodePath, when not null, is the UTF-8 name of an Info-ZIP Unicode path extra field whose
// CRC matched Raw. In that order of precedence: the Unicode path, the flag, then Raw as UTF-8 when
// it was made on Unix or macOS and is well-formed UTF-8, else Raw as code page 437.
std::wstring DecodeEntryName(const std::string& raw, bool utf8Flag, uint8_t madeOn,
                             const std::string* unicodePath);

// Empty when Name (already with "\" separators) can be extracted below a folder; otherwise the
// reason it is refused: absolute, drive letter or stream (":"), a ".." component, a character or
// device name Windows would not treat as a plain file name.
std::wstring UnsafeNameReason(const std::wstring& name);

// The part after the last "\" (empty for a directory-only entry).
std::wstring EntryFileName(const std::wstring& name);
