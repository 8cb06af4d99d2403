// The file system as the archive sees it: a source to read the archive from, and files that are
// written under a temporary name and put in place only once they are complete and checked.
// Windows builds use the Win32 implementation (win32_files.h), Linux builds the POSIX one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "byte_source.h"

// An entry's modification time as the archive states it.
struct EntryTime {
  enum class Kind { None, DosLocal, Utc };
  Kind kind = Kind::None;
  uint16_t dosDate = 0;     // DosLocal: MS-DOS date and time in local time
  uint16_t dosTime = 0;
  uint64_t fileTime = 0;    // Utc: 100-ns intervals since 1601-01-01 UTC (a Windows FILETIME)
};

// Where a file being extracted is written.
enum class Placement {
  Beside,   // under a temporary name beside the target, put in its place once complete and checked
  InPlace,  // at the target itself, which must not exist; removed again when the entry fails
};

// One file being written beside its target (or in its place). Destroying it before Commit removes the temporary
// file and leaves the target as it was.
class PendingFile {
 public:
  virtual ~PendingFile() = default;
  // Appends bytes. Throws ArchiveError (WriteError, with the system's text, e.g. a full disk).
  virtual void Write(const uint8_t* data, size_t length) = 0;
  // Sets the modification time, closes the file and renames it over the target, replacing a file
  // that is there. Throws ArchiveError (WriteError); the temporary file is then removed.
  virtual void Commit(const EntryTime& time) = 0;
  // The target's full path, for messages.
  virtual const std::wstring& TargetPath() const = 0;
};

class ArchiveFiles {
 public:
  virtual ~ArchiveFiles() = default;
  // Opens Path for reading. Throws ArchiveError (OpenFailed).
  virtual std::unique_ptr<ByteSource> OpenSource(const std::wstring& path) = 0;
  // Starts the file Name (a bare file name) inside Folder (with or without a trailing separator).
  // Throws ArchiveError (WriteError); for InPlace also when a file of that name is there.
  virtual std::unique_ptr<PendingFile> CreatePending(const std::wstring& folder, const std::wstring& name,
                                                     Placement placement) = 0;
  // Lets go of what is kept open between files (the folder last written into), so that nothing
  // of this process stands in the way of removing it.
  virtual void ReleaseFolders() = 0;
};
