// What the replay of the uninstall script does on this machine: files, folders and registry
// keys, each step only when its precondition holds and only inside the installation.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "replay_scope.h"
#include "uscript.h"

class FileReplaySink : public ReplaySink {
 public:
  // Folder: the uninstaller's own folder with its trailing backslash; ProgramFile: the running
  // program. The script and the language file in Folder and the program file are never deleted,
  // moved or overwritten, whatever name a line gives them (another spelling, a short name, a
  // stream suffix). Scope says what the lines may reach. OnProgress runs before each command line.
  FileReplaySink(const std::wstring& folder, const std::wstring& programFile, ReplayScope scope,
                 std::function<void(int position, int count)> onProgress);

  void Progress(int position, int count) override;
  // Only when Backup is there: deletes Installed (once more after clearing read-only, hidden and
  // system) and moves Backup into its place, copying across volumes where needed. Without the
  // backup there is nothing to restore, and Installed, which may be the user's again after an
  // earlier run, stays.
  StepResult Move(const std::wstring& installed, const std::wstring& backup) override;
  // Deletes File; a file that is gone already is no failure, a read-only one is.
  StepResult Delete(const std::wstring& file) override;
  // Deletes the key below HKEY_LOCAL_MACHINE (32-bit view) with everything below it.
  StepResult DeleteRegKey(const std::wstring& keyPath) override;
  // Renames File to File + ".ren" (never replacing) and deletes that; nothing when File is gone.
  StepResult DelRen(const std::wstring& file) override;
  // Removes Dir when it is empty.
  StepResult RemoveDir(const std::wstring& dir) override;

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
  // Why a file line must leave Path alone, or "".
  std::wstring Refusal(const std::wstring& path);
  // False when Path's folder is none of the guarded files' folders: every name a file has, short
  // ones included, lies in its own folder, so only there can a line reach one of them. Asked of the
  // file system once per folder; the full check of each file costs Wine dozens of round trips.
  bool MayBeGuarded(const std::wstring& path);
  // True when a folder between the destination and Path is a link to elsewhere (a junction or
  // a symbolic link), which would carry a deletion out of the installation.
  bool PassesThroughLink(const std::wstring& path);
  static bool IdOf(const std::wstring& path, FileId& id);

  std::vector<Guarded> guarded_;
  std::vector<FileId> guardedFolders_;
  bool guardedFoldersKnown_ = true;  // else every file is checked in full
  std::unordered_map<std::wstring, bool> inGuardedFolder_;  // upper-case folder: holds a guarded file
  ReplayScope scope_;
  std::unordered_map<std::wstring, bool> linkFolders_;  // upper-case folder: is a link
  std::function<void(int, int)> onProgress_;
};
