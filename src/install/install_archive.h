// The archive component as the installation run uses it: one data archive opened by path, its
// entries by number, and extraction of one entry at a time into a folder under its file name
// alone, decrypted with the product's archive password. The run makes the target's place free
// first (a file there is backed up or, being the product's own, removed), so the entry is
// written straight to its target. Not unattended: a failure of Open is shown through the error
// display, naming the archive and the cause; Extract hands its message to the run.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ArchiveFiles;
class ZipArchive;

class InstallArchive {
 public:
  using ErrorDisplay = std::function<void(const std::wstring& text)>;

  // Files: where the archive is read and the entries written; the system's own by default.
  explicit InstallArchive(ErrorDisplay showError);
  InstallArchive(ErrorDisplay showError, ArchiveFiles& files);
  ~InstallArchive();
  InstallArchive(const InstallArchive&) = delete;
  InstallArchive& operator=(const InstallArchive&) = delete;

  // Opens the archive at Path and reads its directory, replacing the archive held before.
  // False, after showing why, when Path is no readable archive; Count() is then 0.
  bool Open(const std::wstring& path);
  // The archive's path as last given to Open.
  const std::wstring& FileName() const { return fileName_; }
  // Entries listed, directory-only entries included; 0 when no archive is held.
  int Count() const;
  // The stored name of entry Index, "\" as separator; a directory-only entry ends with "\".
  std::wstring EntryName(int index) const;
  // The uncompressed size of every entry together.
  uint64_t TotalSize() const;
  // Extracts entry Index into Folder under its file name alone; no file of that name may be
  // there. 0 on success; otherwise the archive's error code, with Message saying what failed
  // and why. A failed entry leaves no partial file behind.
  int Extract(int index, const std::wstring& folder, std::wstring& message);
  // After the last Extract: nothing of the extraction stays open in the folders written into.
  void EndExtraction();

 private:
  ErrorDisplay showError_;
  std::unique_ptr<ZipArchive> zip_;
  std::wstring fileName_;
};
