// Zip64 as real tools write it for size and count: more than 65,535 entries, and (behind
// ZV_SLOW_TESTS=1, it takes a while) an entry over 4 GiB streamed in fixed-size blocks.
#include <gtest/gtest.h>

#include "posix_files.h"
#include "test_support.h"
#include "zip_archive.h"

namespace {

TEST(LargeArchive, MoreThan65535Entries) {
  constexpr int kFiles = 70000;
  TempDir tmp;
  // Empty files keep this quick; the last one has content to prove its offset is read right.
  ASSERT_TRUE(Sh("mkdir '" + tmp / "m" + "' && cd '" + tmp / "m" + "' && seq -f 'f%05g' 1 " +
                 std::to_string(kFiles - 1) + " | xargs touch && echo last-entry > zz-last.txt && zip -q -r -P pw '" +
                 tmp / "m.zip" + "' ."));
  ZipArchive zip(PosixArchiveFiles());
  const ZipResult r = zip.Open(Utf8ToWide(tmp / "m.zip"));
  ASSERT_TRUE(r.ok()) << WideToUtf8(r.message);
  ASSERT_EQ(zip.Count(), size_t(kFiles));
  size_t last = kFiles;
  for (size_t i = 0; i < zip.Count(); ++i)
    if (zip.EntryName(i) == L"zz-last.txt") last = i;
  ASSERT_LT(last, zip.Count());
  MemorySink sink;
  ASSERT_TRUE(zip.ExtractTo(last, "pw", sink).ok());
  EXPECT_EQ(sink.data, "last-entry\n");
  MemorySink empty;
  EXPECT_TRUE(zip.ExtractTo(kFiles / 2, "pw", empty).ok());
  EXPECT_EQ(empty.data, "");
}

TEST(LargeArchive, EntryOver4GiB) {
  if (!std::getenv("ZV_SLOW_TESTS")) GTEST_SKIP() << "set ZV_SLOW_TESTS=1 (about a minute)";
  constexpr uint64_t kSize = 4400000000ull;  // above 2^32
  TempDir tmp;
  ASSERT_TRUE(Sh("head -c " + std::to_string(kSize) + " /dev/zero | zip -q -1 -P pw '" + tmp / "big.zip" + "' -"));
  ZipArchive zip(PosixArchiveFiles());
  ASSERT_TRUE(zip.Open(Utf8ToWide(tmp / "big.zip")).ok());
  ASSERT_EQ(zip.Count(), 1u);
  EXPECT_EQ(zip.Entry(0).uncompressedSize, kSize);
  CountingSink sink;
  const ZipResult r = zip.ExtractTo(0, "pw", sink);
  ASSERT_TRUE(r.ok()) << WideToUtf8(r.message);
  EXPECT_EQ(sink.total, kSize);
  EXPECT_EQ(sink.crc, zip.Entry(0).crc);
  // Streamed: no write is larger than one block, whatever the entry's size.
  EXPECT_LE(sink.largestWrite, EntryReader::kBlockSize);
}

}  // namespace
