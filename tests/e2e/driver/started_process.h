// A program started by a test, and ended by it: the object kills the process when it goes away
// while the process still runs, so that no window of one test is left to the next.
#pragma once
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wait.h"
#include "winhandles.h"

namespace zv::e2e {

struct LaunchOptions {
  std::wstring program;                 // full path of the .exe
  std::vector<std::wstring> arguments;  // quoted as needed when the command line is built
  std::wstring workDir;                 // empty: the program's own folder
  // Variables to set (a value) or remove (nullopt) in a copy of this process's environment.
  // "ProgramFiles" and "CommonProgramFiles" carry their ...W6432 and ...(x86) twins along, so
  // that a 64-bit and a 32-bit program see the same folder (see the block).
  std::map<std::wstring, std::optional<std::wstring>> environment;
  // Started with a copy of this process's token that holds no privileges, as for a user without
  // administrator rights (Wine otherwise grants every program every privilege).
  bool withoutPrivileges = false;
};

// Quotes one command-line argument the way the C runtime splits them again.
std::wstring QuoteArgument(const std::wstring& argument);

// This process's environment with the changes applied, as a sorted, double-zero-terminated block.
std::wstring BuildEnvironmentBlock(
    const std::map<std::wstring, std::optional<std::wstring>>& changes);

class Process {
 public:
  Process() = default;
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Starts the program; throws DriverError when CreateProcessW fails.
  static Process Start(const LaunchOptions& options);

  DWORD Id() const { return id_; }
  HANDLE Handle() const { return process_.get(); }
  bool Started() const { return process_.valid(); }
  bool Running() const;

  // The exit code once the process has ended within the timeout; nullopt while it still runs.
  std::optional<DWORD> WaitExit(Millis timeout = kDefaultTimeout) const;

  // Ends the process at once (when it still runs; exit code 0xDEAD) and waits until it is gone.
  // The handle stays, so WaitExit still answers afterwards.
  void Kill();

 private:
  void Release();
  KernelHandle process_;
  DWORD id_ = 0;
};

}  // namespace zv::e2e
