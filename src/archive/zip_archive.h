// The archive component the installation run uses: open an archive by path (the directory is read
// once), list its entries by index, and extract one entry into a folder under its file name alone,
// decrypted with a password, replacing a file that is there.
//
//   ZipArchive zip(files);            // files: Win32ArchiveFiles() or PosixArchiveFiles()
//   zip.Open(path);
//   for (size_t i = 0; i < zip.Count(); ++i)
//     if (!zip.Extract(i, folder, password).ok()) ...;
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "archive_files.h"
#include "entry_reader.h"
#include "zip_entry.h"
#include "zip_result.h"

class ZipArchive {
 public:
  // Files must outlive the archive object.
  explicit ZipArchive(ArchiveFiles& files);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Opens the archive at Path and reads its directory, replacing any archive held before. On
  // failure the object holds no archive (Count() is 0) and the result says why.
  ZipResult Open(const std::wstring& path);
  // The same for an already opened source (tests, fuzzing).
  ZipResult Open(std::unique_ptr<ByteSource> source);
  // Also ends the writing (EndWriting).
  void Close();
  bool IsOpen() const { return source_ != nullptr; }

  // Number of entries, directory-only entries included; 0 when no archive is held.
  size_t Count() const { return entries_.size(); }
  // The stored name of entry Index with "/" turned into "\"; a directory-only entry ends with "\".
  // Empty when Index >= Count().
  const std::wstring& EntryName(size_t index) const;
  // Precondition: Index < Count().
  const ZipEntry& Entry(size_t index) const { return entries_[index]; }

  // Extracts entry Index into Folder as Folder + its file name (the folder part of the name is
  // not used), decrypting with Password (the bytes the archive was encrypted with). The file is
  // written under a temporary name beside the target and replaces it only when complete and its
  // CRC is right; on failure no partial file is left and an existing target is untouched.
  // InPlace writes the target itself, which must not exist, and removes it again on failure.
  // Entries whose names are absolute, carry a drive or stream, or climb with ".." are refused.
  // A directory-only entry writes nothing and succeeds. The result's code is 0 on success.
  ZipResult Extract(size_t index, const std::wstring& folder, const std::string& password,
                    Placement placement = Placement::Beside);

  // Lets go of what the file system keeps open between entries (the folder last written into),
  // so that folder can be removed at once; the next Extract opens it again.
  void EndWriting() { files_.ReleaseFolders(); }

  // Streams entry Index's checked data to Sink without touching the file system.
  ZipResult ExtractTo(size_t index, const std::string& password, DataSink& sink);

 private:
  // Throw ArchiveError, which the public methods turn into their result.
  void Hold(std::unique_ptr<ByteSource> source);
  void CheckIndex(size_t index) const;
  EntryReader& Reader(const std::string& password);

  ArchiveFiles& files_;
  std::unique_ptr<ByteSource> source_;
  std::vector<ZipEntry> entries_;
  ReaderScratch scratch_;
  std::unique_ptr<EntryReader> reader_;  // for this source, these entries and the password last used
};
