// Reading the central directory: end record (with a comment), Zip64 locator and record, and every
// central header with the extra fields extraction needs.
#pragma once
#include <vector>

#include "byte_source.h"
#include "zip_entry.h"

// All entries of the archive in directory order. Reads the directory once, in large blocks.
// Throws ArchiveError: NotAnArchive, Damaged, Truncated, Unsupported (multi-part), ReadError.
std::vector<ZipEntry> ReadCentralDirectory(ByteSource& source);
