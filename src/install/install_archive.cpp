#include "install_archive.h"

#include "archive_password.h"
#include "product_settings.h"
#include "textutil.h"
#include "win32_files.h"
#include "zip_archive.h"

namespace {

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

InstallArchive::InstallArchive(ErrorDisplay showError) : InstallArchive(std::move(showError), Win32ArchiveFiles()) {}

InstallArchive::InstallArchive(ErrorDisplay showError, ArchiveFiles& files)
    : showError_(std::move(showError)), zip_(std::make_unique<ZipArchive>(files)) {}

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

uint64_t InstallArchive::TotalSize() const {
  uint64_t total = 0;
  for (size_t i = 0; i < zip_->Count(); ++i) total += zip_->Entry(i).uncompressedSize;
  return total;
}

int InstallArchive::Extract(int index, const std::wstring& folder, std::wstring& message) {
  message.clear();
  if (index < 0) return static_cast<int>(ZipStatus::BadIndex);
  // The password's bytes as the maker's zip tool took them from a UTF-8 terminal; for the
  // ASCII passwords in use every encoding gives the same bytes.
  const ZipResult result =
      zip_->Extract(static_cast<size_t>(index), folder, WideToUtf8(ArchivePassword), Placement::InPlace);
  if (result.ok()) return 0;
  message = L"Die Datei " + Quoted(EntryName(index)) + L" kann nicht entpackt werden.\n" + result.message;
  return result.code() != 0 ? result.code() : -1;
}

void InstallArchive::EndExtraction() { zip_->EndWriting(); }
