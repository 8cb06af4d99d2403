// Decrypting several streams side by side gives each exactly what decrypting it alone gives,
// however many there are and however long, and leaves each key schedule where it would be.
#include <gtest/gtest.h>

#include <vector>

#include "zip_crypto.h"

namespace {

std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 131 + (i >> 3));
  return b;
}

TEST(ZipDecryptTogether, SameAsOneByOneForAnyCountAndLength) {
  const struct {
    size_t count, length;
  } cases[] = {{1, 0}, {1, 7}, {2, 300}, {3, 0}, {3, 100}, {3, 4095}, {4, 513}};
  for (const auto& c : cases) {
    std::vector<std::vector<uint8_t>> alone, together;
    std::vector<ZipDecryptor> soloKeys, groupKeys;
    for (size_t i = 0; i < c.count; ++i) {
      alone.push_back(Bytes(c.length, uint8_t(i)));
      together.push_back(alone.back());
      // Each stream has its own password, as each entry has its own encryption header.
      soloKeys.emplace_back("pw" + std::to_string(i));
      groupKeys.emplace_back("pw" + std::to_string(i));
    }
    ZipDecryptor* d[ZipDecryptor::kMaxTogether];
    uint8_t* p[ZipDecryptor::kMaxTogether];
    for (size_t i = 0; i < c.count; ++i) {
      soloKeys[i].Decrypt(alone[i].data(), alone[i].size());
      d[i] = &groupKeys[i];
      p[i] = together[i].data();
    }
    ZipDecryptor::DecryptTogether(d, p, c.length, c.count);
    for (size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(together[i], alone[i]) << "stream " << i << " of " << c.count << ", " << c.length << " bytes";
      // The schedules go on alike: the next bytes decrypt the same.
      std::vector<uint8_t> a = Bytes(33, 9), b = a;
      soloKeys[i].Decrypt(a.data(), a.size());
      groupKeys[i].Decrypt(b.data(), b.size());
      EXPECT_EQ(a, b) << "stream " << i;
    }
  }
}

}  // namespace
