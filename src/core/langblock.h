// The language block appended to a program file: scrambled UTF-16 catalogue lines
// followed by a 10-byte trailer "LngB", version, total length. The programs only read it; the
// writing side and the locator below serve the maker's tool (tools/lngtool).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textutil.h"

// The one-byte scrambling constant K, shared by the reader and the tool that makes blocks.
constexpr uint8_t kLangBlockKey = 0xA7;
constexpr size_t kLangBlockTrailerSize = 10;
constexpr char kLangBlockMagic[4] = {'L', 'n', 'g', 'B'};
constexpr uint16_t kLangBlockVersion = 1;

// Reads the block at the end of FileName into Target (LoadLanguageBlock).
// The file is opened for reading while sharing read and write access, so a running program
// can read its own file. A trailer is accepted when its magic is "LngB" or its version is 1.
// Returns true when a block was read: Target then holds exactly its lines (sorted without
// regard to case when SortLines is set; an empty payload empties Target). Returns false, with
// Target untouched, for a missing or unopenable file, a file shorter than the trailer, a
// rejected trailer, or a total length below 10 or beyond the file's size.
bool LoadLanguageBlock(const std::wstring& fileName, StringList& target, bool unscramble,
                       bool sortLines);

// The same over a whole file's contents held in memory (the fuzz target and the tool use it).
bool LoadLanguageBlockFromMemory(const uint8_t* data, size_t size, StringList& target,
                                 bool unscramble, bool sortLines);

// Turns payload bytes into lines: unscrambles in place when asked (last byte first), reads
// UTF-16 LE up to the first U+0000 (an odd last byte is ignored), drops a leading U+FEFF and
// splits at CR LF, CR or LF; a line end at the very end adds no empty line. Not sorted.
StringList DecodeLanguagePayload(std::vector<uint8_t>& payload, bool unscramble);

// Scrambles payload bytes in place: s[0] = p[0] ^ K, s[i] = p[i] ^ s[i-1].
void ScrambleLanguagePayload(std::vector<uint8_t>& payload);

// The complete block for Lines: UTF-16 LE with a byte-order mark, lines joined by CR LF,
// scrambled, then the trailer "LngB", version 1, total length. Returns false, Block empty,
// when the block would not fit a signed 32-bit total length.
bool BuildLanguageBlock(const StringList& lines, std::vector<uint8_t>& block);

// Finds a block at the end of a file's bytes for replacing or stripping: stricter than the
// reader, it needs the magic "LngB" (any version) and a total length from 10 to Size.
// Returns true with BlockOffset set to the first byte of the block (where the image ends).
bool FindLanguageBlock(const uint8_t* data, size_t size, size_t& blockOffset);
