// A lock and a condition for the reader and its worker thread. On Windows the system's slim locks:
// the C++ library's mutex there goes through kernel events, which under Wine cost a round trip
// to its server on every wait and wake-up.
#pragma once
#ifdef _WIN32
#include <windows.h>
#else
#include <condition_variable>
#endif
#include <mutex>

#ifdef _WIN32
class SyncMutex {
 public:
  SyncMutex() = default;
  SyncMutex(const SyncMutex&) = delete;
  SyncMutex& operator=(const SyncMutex&) = delete;
  void lock() { AcquireSRWLockExclusive(&lock_); }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }
  SRWLOCK* native() { return &lock_; }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};

class SyncCondition {
 public:
  SyncCondition() = default;
  SyncCondition(const SyncCondition&) = delete;
  SyncCondition& operator=(const SyncCondition&) = delete;
  template <class Predicate>
  void wait(std::unique_lock<SyncMutex>& lock, Predicate ready) {
    while (!ready()) SleepConditionVariableSRW(&condition_, lock.mutex()->native(), INFINITE, 0);
  }
  void notify_all() { WakeAllConditionVariable(&condition_); }

 private:
  CONDITION_VARIABLE condition_ = CONDITION_VARIABLE_INIT;
};
#else
using SyncMutex = std::mutex;
using SyncCondition = std::condition_variable;
#endif
