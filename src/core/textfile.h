// Plain text files as lines: the encoding is taken from a byte-order mark, else the system's
// ANSI code page, as the programs' readme file expects.
#pragma once
#include <string>

#include "textutil.h"

// The text of a file's bytes: UTF-8 after EF BB BF, UTF-16 LE after FF FE, UTF-16 BE after
// FE FF (an odd last byte is dropped), otherwise the ANSI code page. The mark is not kept.
std::wstring DecodeTextBytes(const std::string& bytes);

// Splits at CR LF, LF or CR; a line break at the very end adds no empty line.
StringList SplitTextLines(const std::wstring& text);

// The lines joined by CR LF (no break after the last one).
std::wstring JoinTextLines(const StringList& lines);
