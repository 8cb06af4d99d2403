#include "install_archive.h"

#include "entry_names.h"
#include "product_settings.h"
#include "textutil.h"
#include "win32_files.h"
#include "zip_archive.h"

namespace {

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

InstallArchive::InstallArchive(ErrorDisplay showError)
    : showError_(std::move(showError)), zip_(std::make_unique<ZipArchive>(Win32ArchiveFiles())) {}

InstallArchive::~InstallArchive() = default;

bool InstallArchive::Open(const std::wstring& path) {
  fileName_ = path;
  const ZipResult result = zip_->Open(path);
  if (result.ok()) return true;
  if (showError_)
    showError_(L"Das Archiv " + Quoted(path) + L" kann nicht gelesen werden.\n" + result.message);
  return false;
}

int InstallArchive::Count() const { return static_cast<int>(zip_->Count()); }

std::wstring InstallArchive::EntryName(int index) const {
  return index < 0 ? std::wstring() : zip_->EntryName(static_cast<size_t>(index));
}

bool InstallArchive::AcceptEntry(int index) {
  const std::wstring name = EntryName(index);
  const std::wstring reason = UnsafeNameReason(name);
  if (reason.empty()) return true;
  if (showError_)
    showError_(L"Der Eintrag " + Quoted(name) + L" des Archivs wird nicht entpackt: " + reason + L".");
  return false;
}

int InstallArchive::Extract(int index, const std::wstring& folder) {
  if (index < 0) return static_cast<int>(ZipStatus::BadIndex);
  // The password's bytes as the maker's zip tool took them from a UTF-8 terminal; for the
  // ASCII passwords in use every encoding gives the same bytes.
  const ZipResult result = zip_->Extract(static_cast<size_t>(index), folder, WideToUtf8(ArchivePassword));
  if (result.ok()) return 0;
  if (showError_)
    showError_(L"Die Datei " + Quoted(EntryName(index)) + L" kann nicht entpackt werden.\n" + result.message);
  return result.code() != 0 ? result.code() : -1;
}
