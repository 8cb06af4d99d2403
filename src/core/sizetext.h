// Size texts: a byte count as a short text with a unit prefix.
#pragma once
#include <cstdint>
#include <string>

// Size in the largest unit it reaches, bytes below 1000 (1024): bytes with no decimals,
// otherwise the quotient by 1000^k (DecimalPrefixes: K, M, G, T) or 1024^k (Ki, Mi, Gi, Ti)
// with two decimals, rounded half away from zero on the exact quotient, so 1.005 gives 1,01.
// Thousands and decimal separators are ProcessNumberSeparators(); the unit word is "B" when
// ShortUnit, else "Byte", and follows the prefix directly ("460,00 MiByte", "999 B").
// Negative sizes fall into the byte row ("-1 Byte"). Never fails.
std::wstring FormatByteSize(int64_t size, bool shortUnit, bool decimalPrefixes);
