#include "started_process.h"

#include <utility>

#include <algorithm>
#include <cwctype>

namespace zv::e2e {

std::wstring QuoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return argument;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes only escape when a quote follows them.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

namespace {

std::wstring Upper(std::wstring s) {
  for (auto& c : s) c = wchar_t(std::towupper(c));
  return s;
}

}  // namespace

std::wstring BuildEnvironmentBlock(
    const std::map<std::wstring, std::optional<std::wstring>>& changes) {
  // Names compare without case, as Windows does; the key keeps the upper-case form.
  std::map<std::wstring, std::wstring> vars;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
      std::wstring entry = p;
      // Entries such as "=C:=C:\dir" start with '=': their name runs to the second '='.
      size_t eq = entry.find(L'=', 1);
      if (eq == std::wstring::npos) continue;
      vars[Upper(entry.substr(0, eq))] = entry;
    }
    FreeEnvironmentStringsW(block);
  }
  auto apply = [&](const std::wstring& name, const std::optional<std::wstring>& value) {
    if (value)
      vars[Upper(name)] = name + L"=" + *value;
    else
      vars.erase(Upper(name));
  };
  // A starting program takes ProgramFiles from ProgramW6432 when it is 64-bit (Wine) and from
  // ProgramFiles(x86) when it is 32-bit (Wine and Windows), the common files folder likewise:
  // a changed folder goes into all three, whichever build is started.
  const std::pair<const wchar_t*, const wchar_t*> derived[] = {
      {L"PROGRAMFILES", L"ProgramW6432"},
      {L"PROGRAMFILES", L"ProgramFiles(x86)"},
      {L"COMMONPROGRAMFILES", L"CommonProgramW6432"},
      {L"COMMONPROGRAMFILES", L"CommonProgramFiles(x86)"}};
  for (const auto& [name, value] : changes) {
    apply(name, value);
    for (const auto& [from, source] : derived) {
      bool sourceGiven = false;
      for (const auto& change : changes) sourceGiven |= Upper(change.first) == Upper(source);
      if (Upper(name) == from && !sourceGiven) apply(source, value);
    }
  }
  std::wstring out;
  for (const auto& [key, entry] : vars) {
    out += entry;
    out += L'\0';
  }
  if (out.empty()) out += L'\0';
  out += L'\0';
  return out;
}

Process::~Process() {
  Kill();
  Release();
}

Process::Process(Process&& other) noexcept : process_(std::move(other.process_)), id_(std::exchange(other.id_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Kill();
    Release();
    process_ = std::move(other.process_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

Process Process::Start(const LaunchOptions& options) {
  std::wstring commandLine = QuoteArgument(options.program);
  for (const auto& argument : options.arguments) commandLine += L" " + QuoteArgument(argument);
  std::wstring environment = BuildEnvironmentBlock(options.environment);
  std::wstring workDir = options.workDir;
  if (workDir.empty()) workDir = options.program.substr(0, options.program.find_last_of(L"\\/") + 1);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION info{};
  KernelHandle own, restricted;
  if (options.withoutPrivileges) {
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY | TOKEN_QUERY, own.put()))
      ThrowSystemError("OpenProcessToken", options.program);
    // Every privilege named for deletion: Wine ignores DISABLE_MAX_PRIVILEGE.
    DWORD size = 0;
    GetTokenInformation(own.get(), TokenPrivileges, nullptr, 0, &size);
    std::vector<BYTE> held(size);
    if (!GetTokenInformation(own.get(), TokenPrivileges, held.data(), size, &size))
      ThrowSystemError("GetTokenInformation", options.program);
    auto* privileges = reinterpret_cast<TOKEN_PRIVILEGES*>(held.data());
    if (!CreateRestrictedToken(own.get(), 0, 0, nullptr, privileges->PrivilegeCount, privileges->Privileges, 0,
                               nullptr, restricted.put()))
      ThrowSystemError("CreateRestrictedToken", options.program);
  }
  wchar_t* const folder = workDir.empty() ? nullptr : workDir.data();
  const BOOL started =
      restricted
          ? CreateProcessAsUserW(restricted.get(), options.program.c_str(), commandLine.data(), nullptr, nullptr,
                                 FALSE, CREATE_UNICODE_ENVIRONMENT, environment.data(), folder, &startup, &info)
          : CreateProcessW(options.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                           CREATE_UNICODE_ENVIRONMENT, environment.data(), folder, &startup, &info);
  if (!started) ThrowSystemError("CreateProcessW", options.program);
  KernelHandle thread(info.hThread);
  Process process;
  process.process_.reset(info.hProcess);
  process.id_ = info.dwProcessId;
  return process;
}

bool Process::Running() const {
  return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitExit(Millis timeout) const {
  if (!process_) return std::nullopt;
  if (WaitForSingleObject(process_.get(), DWORD(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (!GetExitCodeProcess(process_.get(), &code)) ThrowSystemError("GetExitCodeProcess", L"");
  return code;
}

void Process::Kill() {
  if (!process_) return;
  if (Running()) {
    TerminateProcess(process_.get(), 0xDEAD);
    WaitForSingleObject(process_.get(), 10000);
  }
}

void Process::Release() {
  process_.reset();
  id_ = 0;
}

}  // namespace zv::e2e
