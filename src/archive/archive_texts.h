// Every text the archive layer shows the user, in one table. Names and paths stand in straight
// quotation marks, as in the programs' own texts, which show the archive's inside theirs.
#pragma once
#include <string>
#include <vector>

enum class ArchiveText {
  // The archive file; the first argument is its path.
  CannotOpen,        // path, system text
  CannotRead,        // path, system text
  ReadFailed,        // path, system text
  NotAnArchive,      // path
  Cut,               // path
  MultiPart,         // path
  DirectoryDamaged,  // path, one of the Damaged... texts
  DamagedZip64End,
  DamagedZip64Short,
  DamagedZip64Missing,
  DamagedDirectorySize,
  DamagedDirectoryPlace,
  DamagedHeaderMissing,
  DamagedOtherPart,
  DamagedHeaderCut,
  DamagedEntryBehind,
  DamagedCount,
  // The archive object.
  NotOpen,
  NoSuchEntry,  // number
  // One entry; the first argument is its name.
  Unsafe,  // name, one of the Unsafe... texts
  UnsafeEmpty,
  UnsafeAbsolute,
  UnsafeDriveOrStream,
  UnsafeCharacter,
  UnsafeClimbs,
  UnsafeDevice,
  Aes,                   // name
  StrongEncryption,      // name
  Method,                // method number, name
  EntryReadFailed,       // name, the source's text
  EntryDataMissing,      // archive path, name
  EntryHeaderMissing,    // archive path, name
  WrongPassword,         // name
  NoMemory,              // name
  DataDamaged,           // name
  DataDamagedEncrypted,  // name
  CrcWrong,              // name
  CrcWrongEncrypted,     // name
  SizeWrong,             // name, stated size, size found
  SizeLarger,            // name, stated size
  ReadStopped,
  // A file being written; the first argument is its path.
  FileCannotCreate,   // path, system text
  FileCannotWrite,    // path, system text
  FileCannotReplace,  // path, system text
  Count_
};

// The text with each "%s" filled by the next argument.
std::wstring ArchiveMessage(ArchiveText text, const std::vector<std::wstring>& args = {});
