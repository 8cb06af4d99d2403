// Size texts with the German separators the environment probe sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "sizetext.h"
#include "textutil.h"

namespace {

class SizeText : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ProcessNumberSeparators();
    ProcessNumberSeparators().thousands = L'.';
    ProcessNumberSeparators().decimal = L',';
  }
  void TearDown() override { ProcessNumberSeparators() = saved_; }
  NumberSeparators saved_;
};

}  // namespace

TEST_F(SizeText, Table) {
  const int64_t kMax = std::numeric_limits<int64_t>::max();
  const int64_t kMin = std::numeric_limits<int64_t>::min();
  const struct {
    int64_t size;
    bool shortUnit, decimal;
    const wchar_t* text;
  } cases[] = {
      // The needed space as the wizard shows it, sizes on each side of the first bounds, the top unit.
      {482344960, false, false, L"460,00 MiByte"},
      {999, true, true, L"999 B"},
      {1000, true, true, L"1,00 KB"},
      {1023, false, false, L"1.023 Byte"},
      {1536, false, false, L"1,50 KiByte"},
      {-1, false, false, L"-1 Byte"},
      {1000000000000, false, true, L"1,00 TByte"},
      {1000000000000, true, true, L"1,00 TB"},
      {999999999999, false, true, L"1.000,00 GByte"},
      // Every row of both systems, at and below its bound.
      {0, false, true, L"0 Byte"},
      {0, true, false, L"0 B"},
      {1023, true, false, L"1.023 B"},
      {1024, true, false, L"1,00 KiB"},
      {999999, true, true, L"1.000,00 KB"},
      {1000000, true, true, L"1,00 MB"},
      {1048575, true, false, L"1.024,00 KiB"},
      {1048576, true, false, L"1,00 MiB"},
      {999999999, false, true, L"1.000,00 MByte"},
      {1000000000, false, true, L"1,00 GByte"},
      {1073741823, false, false, L"1.024,00 MiByte"},
      {1073741824, false, false, L"1,00 GiByte"},
      {1099511627775, false, false, L"1.024,00 GiByte"},
      {1099511627776, false, false, L"1,00 TiByte"},
      {1099511627776, true, false, L"1,00 TiB"},
      {2000000000000000, true, true, L"2.000,00 TB"},
      // Halves round away from zero on the exact quotient, as a person expects.
      {1005, true, true, L"1,01 KB"},
      {1004, true, true, L"1,00 KB"},
      {1015, true, true, L"1,02 KB"},
      {1152, true, false, L"1,13 KiB"},     // 1.125 exactly
      {1044, true, false, L"1,02 KiB"},     // 1.01953125
      {2565, true, true, L"2,57 KB"},       // 2.565 (a double would say 2.5649999...)
      {1234565000, true, true, L"1,23 GB"}, // 1.234565
      {1235000000, true, true, L"1,24 GB"}, // 1.235 exactly
      {482344960, true, true, L"482,34 MB"},
      // Negative sizes stay in the byte row, with grouping.
      {-1024, false, false, L"-1.024 Byte"},
      {-999999999999, true, true, L"-999.999.999.999 B"},
      {kMin, false, true, L"-9.223.372.036.854.775.808 Byte"},
      // The largest sizes.
      {kMax, true, true, L"9.223.372,04 TB"},
      {kMax, true, false, L"8.388.608,00 TiB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatByteSize(c.size, c.shortUnit, c.decimal), c.text)
        << c.size << " short=" << c.shortUnit << " decimal=" << c.decimal;
  }
}

TEST_F(SizeText, UsesTheProcessSeparators) {
  ProcessNumberSeparators().thousands = L',';
  ProcessNumberSeparators().decimal = L'.';
  EXPECT_EQ(FormatByteSize(1023, false, false), L"1,023 Byte");
  EXPECT_EQ(FormatByteSize(482344960, false, false), L"460.00 MiByte");
  EXPECT_EQ(FormatByteSize(999999999999, false, true), L"1,000.00 GByte");
}
