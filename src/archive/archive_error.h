// The one error type inside the archive layer: the status and the user's text. Everything below
// ZipArchive throws it, the file system implementations too; ZipArchive's public methods turn it
// into their result.
#pragma once
#include <stdexcept>
#include <string>

#include "textutil.h"
#include "zip_result.h"

class ArchiveError : public std::runtime_error {
 public:
  ArchiveError(ZipStatus status, std::wstring message)
      : std::runtime_error(WideToUtf8(message)), status_(status), message_(std::move(message)) {}
  ZipStatus status() const { return status_; }
  const std::wstring& message() const { return message_; }
  ZipResult Result() const { return ZipResult::Failure(status_, message_); }

 private:
  ZipStatus status_;
  std::wstring message_;
};
