// The maker's language block tool as a library, so that tests can run it in-process.
// Texts on the way in and out are UTF-8; paths are UTF-8 on both systems.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "textutil.h"

// Reads a catalogue text file's bytes: UTF-8 with or without byte-order mark, or UTF-16 LE/BE
// with one. One name=value line each; lines end at CR LF, CR or LF; blank lines (empty or
// only spaces and tabs) are skipped. Returns false with a one-line Error naming the line for
// a line without "=", an empty name, a U+0000, broken UTF-8 or an odd-sized UTF-16 text.
bool ParseCatalogueText(const std::string& bytes, StringList& lines, std::string& error);

// Runs one command line (the arguments after the program name). Writes results to Out,
// one-line messages to Err, and returns the exit code: 0 success, 1 failure, 2 usage error.
//   append <catalogue.txt> <program.exe>   block made from the catalogue, replacing any block
//   dump <program.exe>                     the block's lines, UTF-8, one per line, stored order
//   strip <program.exe>                    the block taken off (no block: nothing to do)
int RunLngTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Usage text of --help.
std::string LngToolUsage();
