// Bounded polling: every wait of the driver asks for a condition again and again until it holds
// or the time is up, never a fixed sleep.
#pragma once
#include <windows.h>

#include <chrono>
#include <string>
#include <utility>

#include "error.h"

namespace zv::e2e {

using Millis = std::chrono::milliseconds;
inline constexpr Millis kDefaultTimeout{15000};
inline constexpr Millis kPollInterval{25};

// Calls probe() until its result is truthy and returns that result; throws DriverError naming
// `what` when the timeout passes first. The probe runs at least once.
template <class Probe>
auto WaitFor(Probe probe, const std::string& what, Millis timeout = kDefaultTimeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto result = probe();
    if (result) return result;
    if (std::chrono::steady_clock::now() >= deadline)
      throw DriverError("timed out after " + std::to_string(timeout.count()) + " ms waiting for " +
                        what);
    Sleep(DWORD(kPollInterval.count()));
  }
}

// Like WaitFor, but answers false instead of throwing.
template <class Probe>
bool PollUntil(Probe probe, Millis timeout = kDefaultTimeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (probe()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sleep(DWORD(kPollInterval.count()));
  }
}

}  // namespace zv::e2e
