#include "zip_crypto.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrc = MakeCrcTable();

inline uint32_t CrcByte(uint32_t crc, uint8_t b) { return kCrc[(crc ^ b) & 0xFF] ^ (crc >> 8); }

}  // namespace

ZipDecryptor::ZipDecryptor(const std::string& password)
    : key0_(0x12345678u), key1_(0x23456789u), key2_(0x34567890u) {
  for (unsigned char c : password) {
    key0_ = CrcByte(key0_, c);
    key1_ = (key1_ + (key0_ & 0xFF)) * 134775813u + 1;
    key2_ = CrcByte(key2_, uint8_t(key1_ >> 24));
  }
}

uint8_t ZipDecryptor::DecryptHeader(uint8_t* header) {
  Decrypt(header, kHeaderSize);
  return header[kHeaderSize - 1];
}

void ZipDecryptor::Decrypt(uint8_t* data, size_t length) {
  uint32_t k0 = key0_, k1 = key1_, k2 = key2_;
  for (size_t i = 0; i < length; ++i) {
    const uint32_t t = (k2 | 2u) & 0xFFFFu;
    const uint8_t plain = uint8_t(data[i] ^ uint8_t((t * (t ^ 1u)) >> 8));
    data[i] = plain;
    k0 = kCrc[(k0 ^ plain) & 0xFF] ^ (k0 >> 8);
    k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
    k2 = kCrc[(k2 ^ (k1 >> 24)) & 0xFF] ^ (k2 >> 8);
  }
  key0_ = k0;
  key1_ = k1;
  key2_ = k2;
}

namespace {

// N streams over the same number of bytes, one byte of each per step.
template <size_t N>
void DecryptInterleaved(uint32_t (*keys)[3], uint8_t* const* data, size_t length) {
  uint32_t k0[N], k1[N], k2[N];
  for (size_t l = 0; l < N; ++l) {
    k0[l] = keys[l][0];
    k1[l] = keys[l][1];
    k2[l] = keys[l][2];
  }
  for (size_t i = 0; i < length; ++i) {
    for (size_t l = 0; l < N; ++l) {
      const uint32_t t = (k2[l] | 2u) & 0xFFFFu;
      const uint8_t plain = uint8_t(data[l][i] ^ uint8_t((t * (t ^ 1u)) >> 8));
      data[l][i] = plain;
      k0[l] = kCrc[(k0[l] ^ plain) & 0xFF] ^ (k0[l] >> 8);
      k1[l] = (k1[l] + (k0[l] & 0xFF)) * 134775813u + 1;
      k2[l] = kCrc[(k2[l] ^ (k1[l] >> 24)) & 0xFF] ^ (k2[l] >> 8);
    }
  }
  for (size_t l = 0; l < N; ++l) {
    keys[l][0] = k0[l];
    keys[l][1] = k1[l];
    keys[l][2] = k2[l];
  }
}

}  // namespace

void ZipDecryptor::DecryptTogether(ZipDecryptor* const* decryptors, uint8_t* const* data, size_t length,
                                   size_t count) {
  if (count == 0) return;
  if (count == 1) {
    decryptors[0]->Decrypt(data[0], length);
    return;
  }
  uint32_t keys[kMaxTogether][3];
  for (size_t i = 0; i < count; ++i) {
    keys[i][0] = decryptors[i]->key0_;
    keys[i][1] = decryptors[i]->key1_;
    keys[i][2] = decryptors[i]->key2_;
  }
  if (count == 2)
    DecryptInterleaved<2>(keys, data, length);
  else if (count == 3)
    DecryptInterleaved<3>(keys, data, length);
  else
    DecryptInterleaved<4>(keys, data, length);
  for (size_t i = 0; i < count; ++i) {
    decryptors[i]->key0_ = keys[i][0];
    decryptors[i]->key1_ = keys[i][1];
    decryptors[i]->key2_ = keys[i][2];
  }
}
