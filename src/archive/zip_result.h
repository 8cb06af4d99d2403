// Outcome of an archive operation: a code (0 = success) and a message for the user.
#pragma once
#include <string>

enum class ZipStatus : int {
  Ok = 0,
  NotOpen = 1,            // no readable archive is held
  BadIndex = 2,           // entry number out of range
  OpenFailed = 3,         // the archive file cannot be opened or read
  NotAnArchive = 4,       // no end-of-directory record: not a ZIP archive, or cut off
  Damaged = 5,            // inconsistent headers or directory
  Truncated = 6,          // the data of an entry reaches past the end of the archive
  Unsupported = 7,        // multi-part archives and other features we do not read
  UnsupportedMethod = 8,  // compression method other than stored (0) and deflated (8)
  UnsupportedEncryption = 9,  // AES, strong encryption, encrypted directory
  UnsafeName = 10,        // absolute, drive, stream or ".." name
  WrongPassword = 11,
  DataError = 12,         // compressed data that does not inflate
  CrcMismatch = 13,
  SizeMismatch = 14,
  ReadError = 15,
  WriteError = 16,
};

struct ZipResult {
  ZipStatus status = ZipStatus::Ok;
  std::wstring message;  // empty on success

  bool ok() const { return status == ZipStatus::Ok; }
  int code() const { return static_cast<int>(status); }

  static ZipResult Success() { return {}; }
  static ZipResult Failure(ZipStatus status, std::wstring message) {
    return {status, std::move(message)};
  }
};
