// Traditional PKWARE encryption ("ZipCrypto"), decryption side. The three keys live in locals of
// one tight loop per block; the CRC table is computed at compile time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class ZipDecryptor {
 public:
  static constexpr size_t kHeaderSize = 12;

  // Keys initialised from the password's bytes.
  explicit ZipDecryptor(const std::string& password);

  // Decrypts the 12-byte encryption header in place and returns its last byte, the check byte
  // (which the writer set to the CRC's high byte, or the DOS time's high byte when the entry has a
  // data descriptor).
  uint8_t DecryptHeader(uint8_t* header);

  // Decrypts Length bytes in place, continuing the key stream.
  void Decrypt(uint8_t* data, size_t length);

 private:
  uint32_t key0_, key1_, key2_;
};
