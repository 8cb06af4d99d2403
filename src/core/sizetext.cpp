#include "sizetext.h"

#include "textutil.h"

namespace {

struct SizeRow {
  uint64_t decimalDivisor;
  uint64_t binaryDivisor;
  const wchar_t* decimalPrefix;
  const wchar_t* binaryPrefix;
};

// Row k covers sizes below 1000^(k+1) / 1024^(k+1); the last row takes everything above.
constexpr SizeRow kRows[] = {
    {1ull, 1ull, L"", L""},
    {1000ull, 1024ull, L"K", L"Ki"},
    {1000000ull, 1048576ull, L"M", L"Mi"},
    {1000000000ull, 1073741824ull, L"G", L"Gi"},
    {1000000000000ull, 1099511627776ull, L"T", L"Ti"},
};
constexpr int kRowCount = sizeof kRows / sizeof kRows[0];

// Digits of Value with the thousands separator between groups of three.
std::wstring GroupDigits(uint64_t value, wchar_t separator) {
  const std::wstring digits = std::to_wstring(value);
  std::wstring out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out.push_back(separator);
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace

std::wstring FormatByteSize(int64_t size, bool shortUnit, bool decimalPrefixes) {
  const NumberSeparators sep = ProcessNumberSeparators();
  const wchar_t* unit = shortUnit ? L"B" : L"Byte";

  int row = 0;
  while (row + 1 < kRowCount) {
    const SizeRow& next = kRows[row + 1];
    const uint64_t bound = decimalPrefixes ? next.decimalDivisor : next.binaryDivisor;
    if (size < static_cast<int64_t>(bound)) break;
    ++row;
  }
  const SizeRow& r = kRows[row];
  const wchar_t* prefix = decimalPrefixes ? r.decimalPrefix : r.binaryPrefix;

  if (row == 0) {
    // "%.0n": whole bytes; the magnitude as unsigned, so that INT64_MIN has one too.
    const uint64_t magnitude = size < 0 ? 0 - static_cast<uint64_t>(size) : static_cast<uint64_t>(size);
    return std::wstring(size < 0 ? L"-" : L"") + GroupDigits(magnitude, sep.thousands) + L" " + unit;
  }

  // "%.2n" on the exact quotient in integers: size is at least the divisor here, so positive.
  // The remainder is below 1.1e12, so remainder * 100 cannot overflow.
  const uint64_t divisor = decimalPrefixes ? r.decimalDivisor : r.binaryDivisor;
  const uint64_t value = static_cast<uint64_t>(size);
  uint64_t whole = value / divisor;
  const uint64_t scaled = (value % divisor) * 100;
  uint64_t hundredths = scaled / divisor;
  if ((scaled % divisor) * 2 >= divisor) ++hundredths;  // half away from zero
  if (hundredths == 100) {
    hundredths = 0;
    ++whole;
  }
  std::wstring text = GroupDigits(whole, sep.thousands);
  text.push_back(sep.decimal);
  text.push_back(static_cast<wchar_t>(L'0' + hundredths / 10));
  text.push_back(static_cast<wchar_t>(L'0' + hundredths % 10));
  return text + L" " + prefix + unit;
}
