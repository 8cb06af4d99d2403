// The uninstall script on disk, "uninstall.dat".
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "textutil.h"
#include "uscript.h"
#include "winhandles.h"

// Writes the whole script anew, replacing an earlier file only once the new one is complete.
// Throws AppError naming the file when it cannot be written.
void SaveUninstallScript(const std::wstring& path, const UninstallScript& script);

// Reads the script's lines. Throws AppError naming the file when it is missing or cannot be read.
StringList LoadUninstallScript(const std::wstring& path);

// The script as Setup's journal: every line is in the file before the change it records is
// made, so that a process killed at any moment leaves a script that undoes what happened. The
// file is handed to the system line by line and made durable at least once a second while lines
// come in, whenever Flush is called (before a user's file is moved) and when it is closed.
class ScriptJournal : public ScriptWriter {
 public:
  ScriptJournal() = default;
  ScriptJournal(const ScriptJournal&) = delete;
  ScriptJournal& operator=(const ScriptJournal&) = delete;
  ~ScriptJournal() override;

  // Writes Lines as the whole file at Path under a temporary name, makes it durable, puts it in
  // place of an earlier file and keeps it open for the lines that follow. Throws AppError naming
  // the file; an earlier file then stays as it was.
  void Start(const std::wstring& path, const StringList& lines);
  bool Started() const { return file_.valid(); }
  // Throws AppError naming the file (a full disk, say); the line is then not in the file. A line
  // the ANSI code page cannot hold turns the whole file into UTF-8, written anew the same way.
  void Write(const std::wstring& line) override;
  // Takes the line written last back; only that one.
  void Unwrite() override;
  // Makes what was written durable. Throws AppError naming the file.
  void Flush();
  // Flushes and closes. Throws AppError naming the file.
  void Close();

 private:
  void WriteWhole();
  [[noreturn]] void Fail(DWORD error) const;

  std::wstring path_;
  StringList lines_;
  ScriptCoding coding_ = ScriptCoding::Ansi;
  KernelHandle file_;
  uint64_t size_ = 0, lastLineStart_ = 0;
  ULONGLONG lastFlush_ = 0;
  bool canUnwrite_ = false;  // only the line written last can be taken back
};
