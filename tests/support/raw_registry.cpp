#include "raw_registry.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "failure.h"
#include "winhandles.h"

namespace zv::test {

namespace {

std::wstring Clean(const std::wstring& key) {
  size_t start = key.find_first_not_of(L'\\');
  std::wstring out = start == std::wstring::npos ? std::wstring() : key.substr(start);
  while (!out.empty() && out.back() == L'\\') out.pop_back();
  return out;
}

// False when the key does not exist; throws on other failures.
bool Open(HKEY root, const std::wstring& key, REGSAM access, REGSAM view, RegKey& out) {
  LONG rc = RegOpenKeyExW(root, Clean(key).c_str(), 0, access | view, out.put());
  if (rc == ERROR_FILE_NOT_FOUND) return false;
  if (rc != ERROR_SUCCESS) ThrowSystemError("open registry key", key, DWORD(rc));
  return true;
}

void Create(HKEY root, const std::wstring& key, REGSAM view, RegKey& out) {
  LONG rc = RegCreateKeyExW(root, Clean(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr,
                            out.put(), nullptr);
  if (rc != ERROR_SUCCESS) ThrowSystemError("create registry key", key, DWORD(rc));
}

bool NoCaseBefore(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; }

std::wstring TypeName(DWORD type) {
  switch (type) {
    case REG_NONE: return L"REG_NONE";
    case REG_SZ: return L"REG_SZ";
    case REG_EXPAND_SZ: return L"REG_EXPAND_SZ";
    case REG_BINARY: return L"REG_BINARY";
    case REG_DWORD: return L"REG_DWORD";
    case REG_DWORD_BIG_ENDIAN: return L"REG_DWORD_BIG_ENDIAN";
    case REG_LINK: return L"REG_LINK";
    case REG_MULTI_SZ: return L"REG_MULTI_SZ";
    case REG_QWORD: return L"REG_QWORD";
    default: return L"type " + std::to_wstring(type);
  }
}

std::wstring HexBytes(const std::vector<BYTE>& bytes) {
  std::wstring text;
  for (BYTE b : bytes) {
    wchar_t hex[4];
    swprintf(hex, 4, L"%02x", b);
    if (!text.empty()) text += L' ';
    text += hex;
  }
  return text;
}

std::wstring ValueData(const RegValue& value) {
  switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      return L"\"" + value.text + L"\"";
    case REG_MULTI_SZ: {
      std::wstring text, item;
      for (wchar_t c : value.text + L"\n") {
        if (c != L'\n') {
          item += c;
          continue;
        }
        text += (text.empty() ? L"\"" : L" \"") + item + L"\"";
        item.clear();
      }
      return text;
    }
    case REG_DWORD:
      if (value.raw.size() == sizeof(DWORD)) {
        wchar_t hex[16];
        swprintf(hex, 16, L"0x%08lx", static_cast<unsigned long>(value.number));
        return hex;
      }
      break;
  }
  return HexBytes(value.raw);
}

void Dump(HKEY root, const std::wstring& key, REGSAM view, RegDump& out) {
  if (!RegKeyExists(root, key, view)) return;
  out.push_back(key);
  std::vector<std::wstring> names = RegValueNames(root, key, view);
  std::sort(names.begin(), names.end(), NoCaseBefore);
  for (const std::wstring& name : names) {
    const auto value = ReadRegValue(root, key, name, view);
    if (!value) ThrowError("dump registry key", key, "value \"" + Narrow(name) + "\" went away");
    const std::wstring data = ValueData(*value);
    out.push_back(key + L" \"" + name + L"\" " + TypeName(value->type) + (data.empty() ? L"" : L" " + data));
  }
  std::vector<std::wstring> subkeys = RegSubkeys(root, key, view);
  std::sort(subkeys.begin(), subkeys.end(), NoCaseBefore);
  for (const std::wstring& subkey : subkeys) Dump(root, key + L"\\" + subkey, view, out);
}

}  // namespace

RegDump DumpRegTree(HKEY root, const std::wstring& key, REGSAM view) {
  RegDump dump;
  const std::wstring path = Clean(key);
  if (path.empty()) ThrowError("dump registry key", key, "refusing to dump a root");
  Dump(root, path, view, dump);
  return dump;
}

std::vector<std::wstring> CompareRegDumps(const RegDump& before, const RegDump& after) {
  const std::multiset<std::wstring> had(before.begin(), before.end()), has(after.begin(), after.end());
  std::vector<std::wstring> changes;
  for (const std::wstring& line : before)
    if (!has.count(line)) changes.push_back(L"- " + line);
  for (const std::wstring& line : after)
    if (!had.count(line)) changes.push_back(L"+ " + line);
  return changes;
}

std::optional<RegValue> ReadRegValue(HKEY root, const std::wstring& key, const std::wstring& name, REGSAM view) {
  RegKey k;
  if (!Open(root, key, KEY_QUERY_VALUE, view, k)) return std::nullopt;
  RegValue value;
  DWORD size = 0;
  LONG rc = RegQueryValueExW(k.get(), name.c_str(), nullptr, &value.type, nullptr, &size);
  if (rc == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (rc != ERROR_SUCCESS) ThrowSystemError("read registry value", key + L"\\" + name, DWORD(rc));
  value.raw.resize(size);
  rc = RegQueryValueExW(k.get(), name.c_str(), nullptr, &value.type, value.raw.data(), &size);
  if (rc != ERROR_SUCCESS) ThrowSystemError("read registry value", key + L"\\" + name, DWORD(rc));
  value.raw.resize(size);
  if (value.type == REG_SZ || value.type == REG_EXPAND_SZ || value.type == REG_MULTI_SZ) {
    std::wstring text(reinterpret_cast<const wchar_t*>(value.raw.data()), size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    for (auto& c : text)
      if (c == L'\0') c = L'\n';
    value.text = text;
  } else if (value.type == REG_DWORD && size == sizeof(DWORD)) {
    memcpy(&value.number, value.raw.data(), sizeof(DWORD));
  }
  return value;
}

std::optional<std::wstring> ReadRegString(HKEY root, const std::wstring& key, const std::wstring& name,
                                          REGSAM view) {
  auto value = ReadRegValue(root, key, name, view);
  if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return std::nullopt;
  return value->text;
}

std::optional<DWORD> ReadRegDword(HKEY root, const std::wstring& key, const std::wstring& name, REGSAM view) {
  auto value = ReadRegValue(root, key, name, view);
  if (!value || value->type != REG_DWORD) return std::nullopt;
  return value->number;
}

bool RegKeyExists(HKEY root, const std::wstring& key, REGSAM view) {
  RegKey k;
  return Open(root, key, KEY_QUERY_VALUE, view, k);
}

std::vector<std::wstring> RegSubkeys(HKEY root, const std::wstring& key, REGSAM view) {
  std::vector<std::wstring> names;
  RegKey k;
  if (!Open(root, key, KEY_ENUMERATE_SUB_KEYS, view, k)) return names;
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (RegEnumKeyExW(k.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, length);
  }
  return names;
}

std::vector<std::wstring> RegValueNames(HKEY root, const std::wstring& key, REGSAM view) {
  std::vector<std::wstring> names;
  RegKey k;
  if (!Open(root, key, KEY_QUERY_VALUE, view, k)) return names;
  wchar_t name[16384];
  for (DWORD i = 0;; ++i) {
    DWORD length = 16384;
    if (RegEnumValueW(k.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, length);
  }
  return names;
}

void WriteRegString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value,
                    REGSAM view) {
  RegKey k;
  Create(root, key, view, k);
  LONG rc = RegSetValueExW(k.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           DWORD((value.size() + 1) * sizeof(wchar_t)));
  if (rc != ERROR_SUCCESS) ThrowSystemError("write registry value", key + L"\\" + name, DWORD(rc));
}

void WriteRegDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value, REGSAM view) {
  RegKey k;
  Create(root, key, view, k);
  LONG rc = RegSetValueExW(k.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                           sizeof(value));
  if (rc != ERROR_SUCCESS) ThrowSystemError("write registry value", key + L"\\" + name, DWORD(rc));
}

void DeleteRegTree(HKEY root, const std::wstring& key, REGSAM view) {
  std::wstring path = Clean(key);
  size_t slash = path.find_last_of(L'\\');
  std::wstring parent = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
  std::wstring leaf = slash == std::wstring::npos ? path : path.substr(slash + 1);
  if (leaf.empty()) ThrowError("delete registry key", key, "refusing to delete a root");
  RegKey k;
  if (!Open(root, parent, KEY_ALL_ACCESS, view, k)) return;
  LONG rc = RegDeleteTreeW(k.get(), leaf.c_str());
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
    ThrowSystemError("delete registry key", key, DWORD(rc));
}

void DeleteRegValue(HKEY root, const std::wstring& key, const std::wstring& name, REGSAM view) {
  RegKey k;
  if (!Open(root, key, KEY_SET_VALUE, view, k)) return;
  const LONG rc = RegDeleteValueW(k.get(), name.c_str());
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
    ThrowSystemError("delete registry value", key + L"\\" + name, DWORD(rc));
}

std::wstring UserShellFolder(const std::wstring& name) {
  return ReadRegString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                       name)
      .value_or(std::wstring());
}

}  // namespace zv::test
