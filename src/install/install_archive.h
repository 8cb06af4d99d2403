// The archive component as the installation run uses it: one data archive opened by path, its
// entries by number, and extraction of one entry at a time into a folder under its file name
// alone, decrypted with the product's archive password, replacing a file that is there.
// Not unattended: every failure is shown once through the error display, naming the archive or
// the entry and the cause.
#pragma once
#include <functional>
#include <memory>
#include <string>

class ZipArchive;

class InstallArchive {
 public:
  using ErrorDisplay = std::function<void(const std::wstring& text)>;

  explicit InstallArchive(ErrorDisplay showError);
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
  // True when entry Index may be extracted below a folder. False, after showing why, for a name
  // that is absolute, carries a drive or stream name, or climbs with "..".
  bool AcceptEntry(int index);
  // Extracts entry Index into Folder under its file name alone. 0 on success; otherwise the
  // archive's error code, after one error box. A failed entry leaves no partial file and an
  // existing file at the target untouched.
  int Extract(int index, const std::wstring& folder);

 private:
  ErrorDisplay showError_;
  std::unique_ptr<ZipArchive> zip_;
  std::wstring fileName_;
};
