// Decrypting several streams side by side gives each exactly what decrypting it alone gives,
// whatever their lengths, and leaves each key schedule where it would be.
#include <gtest/gtest.h>

#include <vector>

#include "zip_crypto.h"

namespace {

std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 131 + (i >> 3));
  return b;
}

TEST(ZipDecryptTogether, SameAsOneByOneForAnyLengths) {
  const std::vector<std::vector<size_t>> cases = {{0}, {7}, {300, 300}, {5, 0, 100}, {1, 1000, 17}, {4096, 64, 4095}, {9, 2048, 0, 513}};
  for (const auto& lengths : cases) {
    std::vector<std::vector<uint8_t>> alone, together;
    std::vector<ZipDecryptor> soloKeys, groupKeys;
    for (size_t i = 0; i < lengths.size(); ++i) {
      alone.push_back(Bytes(lengths[i], uint8_t(i)));
      together.push_back(alone.back());
      // Each stream has its own password, as each entry has its own encryption header.
      soloKeys.emplace_back("pw" + std::to_string(i));
      groupKeys.emplace_back("pw" + std::to_string(i));
    }
    ZipDecryptor* d[ZipDecryptor::kMaxTogether];
    uint8_t* p[ZipDecryptor::kMaxTogether];
    size_t n[ZipDecryptor::kMaxTogether];
    for (size_t i = 0; i < lengths.size(); ++i) {
      soloKeys[i].Decrypt(alone[i].data(), alone[i].size());
      d[i] = &groupKeys[i];
      p[i] = together[i].data();
      n[i] = lengths[i];
    }
    ZipDecryptor::DecryptTogether(d, p, n, lengths.size());
    for (size_t i = 0; i < lengths.size(); ++i) {
      EXPECT_EQ(together[i], alone[i]) << "stream " << i << " of " << lengths.size();
      // The schedules go on alike: the next bytes decrypt the same.
      std::vector<uint8_t> a = Bytes(33, 9), b = a;
      soloKeys[i].Decrypt(a.data(), a.size());
      groupKeys[i].Decrypt(b.data(), b.size());
      EXPECT_EQ(a, b) << "stream " << i;
    }
  }
}

}  // namespace
