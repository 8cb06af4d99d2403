// What the replay of the uninstall script does on this machine: files, folders and registry
// keys, each operation's result ignored as the script format expects.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "uscript.h"

// True for a path that names its place without the current folder: "X:\..." or a UNC or device
// path ("\\server\share\...", "\\?\..."). Script fields are absolute; anything else would act on
// whatever lies in the current folder, so the replay passes it over.
bool IsAbsoluteScriptPath(const std::wstring& path);

class FileReplaySink : public ReplaySink {
 public:
  // Folder: the uninstaller's own folder with its trailing backslash; ProgramFile: the running
  // program. The script and the language file in Folder and the program file are never deleted,
  // moved or overwritten, whatever name a line gives them (another spelling, a short name, a
  // stream suffix). OnProgress runs before each command line.
  FileReplaySink(const std::wstring& folder, const std::wstring& programFile,
                 std::function<void(int position, int count)> onProgress);

  void Progress(int position, int count) override;
  // Deletes Installed (once more after clearing read-only, hidden and system), then moves Backup
  // into its place, replacing and copying across volumes where needed.
  void Move(const std::wstring& installed, const std::wstring& backup) override;
  // Deletes File; a read-only file stays.
  void Delete(const std::wstring& file) override;
  // Deletes the key below HKEY_LOCAL_MACHINE (32-bit view) with everything below it; a path
  // that names the root is passed over.
  void DeleteRegKey(const std::wstring& keyPath) override;
  // Renames File to File + ".ren" (never replacing), then deletes File + ".ren".
  void DelRen(const std::wstring& file) override;
  // Removes Dir when it is empty.
  void RemoveDir(const std::wstring& dir) override;

  // True when Path is one of the files the replay must leave alone.
  bool IsProtected(const std::wstring& path) const;

 private:
  struct FileId {
    DWORD volume = 0, indexHigh = 0, indexLow = 0;
    bool operator==(const FileId& o) const {
      return volume == o.volume && indexHigh == o.indexHigh && indexLow == o.indexLow;
    }
  };
  struct Guarded {
    std::wstring name;  // full, long form
    bool known = false;
    FileId id;
  };
  // Usable for a file operation: absolute and not guarded.
  bool MayTouch(const std::wstring& path) const;
  static bool IdOf(const std::wstring& path, FileId& id);
  static std::wstring CanonicalName(const std::wstring& path);

  std::vector<Guarded> guarded_;
  std::function<void(int, int)> onProgress_;
};
