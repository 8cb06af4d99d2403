// What the installation tests share: a recording window, a disk that fills up, the folder rights
// read back, and the test support library's files, trees and registry readers, which look at the
// results without the code under test.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include <aclapi.h>
#include <sddl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dirlog.h"
#include "fileutil.h"
#include "archive_files.h"
#include "install_archive.h"
#include "install_view.h"
#include "files.h"
#include "link_reader.h"
#include "product_settings.h"
#include "product_shortcuts.h"
#include "probe.h"
#include "pump.h"
#include "raw_registry.h"
#include "registry.h"
#include "textutil.h"
#include "win32_files.h"
#include "zip_result.h"
#include "winhandles.h"

using zv::test::DesktopFolder;
using zv::test::ListTree;
using zv::test::PathExists;
using zv::test::ReadFileBytes;
using zv::test::ReadFileIfThere;
using zv::test::ReadRegString;
using zv::test::ReadRegValue;
using zv::test::RegKeyExists;
using zv::test::ScratchDir;
using zv::test::SnapshotTree;
using zv::test::TreeEntry;
using zv::test::TreeSnapshot;
using zv::test::WriteFileBytes;

// The system's files for the archive, with a disk that fills up: a write fails once more than
// BytesLeft bytes were written, as on a full disk.
class FillingDisk : public ArchiveFiles {
 public:
  size_t bytesLeft = SIZE_MAX;
  // Called instead when the disk is full: a test may end the process there.
  std::function<void()> whenFull;
  std::unique_ptr<ByteSource> OpenSource(const std::wstring& path) override {
    return Win32ArchiveFiles().OpenSource(path);
  }
  std::unique_ptr<PendingFile> CreatePending(const std::wstring& folder, const std::wstring& name,
                                             Placement placement) override {
    return std::make_unique<File>(*this, Win32ArchiveFiles().CreatePending(folder, name, placement));
  }
  void ReleaseFolders() override { Win32ArchiveFiles().ReleaseFolders(); }

 private:
  struct File : PendingFile {
    File(FillingDisk& disk, std::unique_ptr<PendingFile> real) : disk(disk), real(std::move(real)) {}
    void Write(const uint8_t* data, size_t length) override {
      if (length > disk.bytesLeft) {
        real->Write(data, disk.bytesLeft);
        disk.bytesLeft = 0;
        if (disk.whenFull) disk.whenFull();
        throw ArchiveError(ZipStatus::WriteError,
                           L"Die Datei " + real->TargetPath() + L" l\u00e4sst sich nicht schreiben: Kein Platz");
      }
      disk.bytesLeft -= length;
      real->Write(data, length);
    }
    void Commit(const EntryTime& time) override { real->Commit(time); }
    const std::wstring& TargetPath() const override { return real->TargetPath(); }
    FillingDisk& disk;
    std::unique_ptr<PendingFile> real;
  };
};

// Everything the run does to the window, as it did it.
class RecordingView : public InstallView {
 public:
  std::wstring source, destination, startMenu;
  bool desktop = true;
  bool cancel = false;
  int step = 5;

  std::wstring progressLabel, progressText;
  std::vector<std::wstring> progressTexts;  // every text the progress field showed, in order
  std::vector<int> positions;
  int results = 0;
  std::wstring resultText;
  COLORREF resultColor = 0;
  bool resultBold = false;
  bool nextEnabled = false, cancelEnabled = true;
  std::wstring nextCaption = L"&Fertigstellen";
  std::vector<std::wstring> messages, errors;
  int pumps = 0;
  // Called after each pump with the number of pumps so far.
  std::function<void(RecordingView&, int)> onPump;
  FillingDisk disk;
  InstallArchive archive{[this](const std::wstring& text) { errors.push_back(text); }, disk};

  std::wstring SourceFolder() override { return source; }
  void SetSourceFolder(const std::wstring& folder) override { source = folder; }
  std::wstring DestinationFolder() override { return destination; }
  void SetDestinationFolder(const std::wstring& folder) override { destination = folder; }
  void SetProgressLabel(const std::wstring& text) override { progressLabel = text; }
  void SetProgressText(const std::wstring& text) override {
    progressText = text;
    progressTexts.push_back(text);
  }
  void SetProgressPosition(int percent) override { positions.push_back(percent); }
  void SetResult(const std::wstring& text, COLORREF color, bool bold) override {
    ++results;
    resultText = text;
    resultColor = color;
    resultBold = bold;
  }
  void EnableNext(const std::wstring& caption) override {
    nextEnabled = true;
    nextCaption = caption;
  }
  void DisableCancel() override { cancelEnabled = false; }
  bool DesktopChecked() override { return desktop; }
  std::wstring StartMenuFolder() override { return startMenu; }
  bool CancelRequested() override { return cancel; }
  int SetupStep() override { return step; }
  void SetSetupStep(int value) override { step = value; }
  void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
  void ShowError(const std::wstring& text) override { errors.push_back(text); }
  void PumpMessages() override {
    ++pumps;
    if (onPump) onPump(*this, pumps);
  }
  InstallArchive& Archive() override { return archive; }

  bool Succeeded() const {
    return step == 0 && results == 1 && resultColor == RGB(0, 128, 0) && resultBold && nextEnabled &&
           nextCaption == L"&Schlie\u00dfen" && !cancelEnabled;
  }
  // The failure as the page shows it at the end (a success text may have been shown before,
  // when only the script could not be saved).
  bool Failed() const {
    return step == -1 && results >= 1 && resultText == L"Fehler w\u00e4hrend der Installation." &&
           resultColor == RGB(255, 0, 0) && resultBold && !nextEnabled && cancelEnabled;
  }
};

// Who may change Dir, read back from its access rights: whether it inherits from above, and the
// accounts its allowing entries give a changing right to ("SY", "BA", "BU", or the SID).
struct FolderRights {
  bool inherits = true;
  std::vector<std::wstring> mayChange;
  std::vector<std::wstring> mayRead;
};
inline FolderRights ReadFolderRights(const std::wstring& dir) {
  FolderRights rights;
  PACL dacl = nullptr;
  LocalMemory sd;
  if (GetNamedSecurityInfoW(dir.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            sd.put()) != ERROR_SUCCESS)
    return rights;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(sd.get(), &control, &revision);
  rights.inherits = !(control & SE_DACL_PROTECTED);
  constexpr ACCESS_MASK kChanging = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                                    FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    ACE_HEADER* header = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&header)) || header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
    PSID sid = &ace->SidStart;
    std::wstring name;
    if (IsWellKnownSid(sid, WinLocalSystemSid)) {
      name = L"SY";
    } else if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) {
      name = L"BA";
    } else if (IsWellKnownSid(sid, WinBuiltinUsersSid)) {
      name = L"BU";
    } else {
      LocalMemory text;
      ConvertSidToStringSidW(sid, reinterpret_cast<wchar_t**>(text.put()));
      name = text ? static_cast<const wchar_t*>(text.get()) : L"?";
    }
    (ace->Mask & kChanging ? rights.mayChange : rights.mayRead).push_back(name);
  }
  return rights;
}
