#include "script_record.h"

#include "errors.h"

namespace {

bool Recordable(const std::wstring& text) { return text.find_first_of(L";\r\n") == std::wstring::npos; }

[[noreturn]] void Refuse(const std::wstring& path) {
  throw AppError(L"Der Pfad \"" + path +
                 L"\" enth\u00e4lt \";\" oder einen Zeilenumbruch und l\u00e4sst sich im "
                 L"Deinstallationsskript nicht vermerken. Die Installation wird abgebrochen.");
}

}  // namespace

void RequireRecordable(const std::wstring& path) {
  if (!Recordable(path)) Refuse(path);
}

void Record(UninstallScript& script, const std::wstring& word, std::initializer_list<std::wstring> fields) {
  if (script.Append(word, fields)) return;
  for (const std::wstring& field : fields) RequireRecordable(field);
  Refuse(word);
}
