// The archive's file system on Linux (host tests, the maker's tool): pread for reading, mkstemp
// and rename for the files written.
#pragma once
#include "archive_files.h"

// The process-wide instance. Paths are UTF-8 on disk.
ArchiveFiles& PosixArchiveFiles();
