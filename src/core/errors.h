// The error that our layers raise where the programs' own code does not handle a failure
// (a refused registry write, a script that cannot be saved): it carries the whole user-facing
// text, which the program's error display shows.
#pragma once
#include <stdexcept>
#include <string>

#include "textutil.h"

class AppError : public std::runtime_error {
 public:
  explicit AppError(std::wstring message)
      : std::runtime_error(WideToUtf8(message)), message_(std::move(message)) {}
  const std::wstring& message() const { return message_; }

 private:
  std::wstring message_;
};
