// The engine lock on Windows: the named mutex "VELT_Mutex", shared by the
// processes of one logon session. One handle is kept for the process life;
// an abandoned mutex (its holder died) counts as acquired.
#include <windows.h>

#include <atomic>

#include "platform/engine_lock.h"

namespace velt {
namespace {

std::atomic<HANDLE> g_mutex{nullptr};

HANDLE MutexHandle() {
  HANDLE handle = g_mutex.load(std::memory_order_acquire);
  if (handle != nullptr) return handle;
  handle = CreateMutexA(nullptr, FALSE, "VELT_Mutex");
  if (handle == nullptr)
    handle = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "VELT_Mutex");
  if (handle == nullptr) return nullptr;  // tried again by the next call
  HANDLE expected = nullptr;
  if (!g_mutex.compare_exchange_strong(expected, handle,
                                       std::memory_order_acq_rel)) {
    CloseHandle(handle);  // another thread got there first
    return expected;
  }
  return handle;
}

}  // namespace

bool EngineLock_Acquire(uint32_t timeout_ms) {
  HANDLE handle = MutexHandle();
  if (handle == nullptr) return false;
  DWORD rc = WaitForSingleObject(handle, timeout_ms);
  return rc == WAIT_OBJECT_0 || rc == WAIT_ABANDONED;
}

void EngineLock_Release() {
  HANDLE handle = g_mutex.load(std::memory_order_acquire);
  if (handle != nullptr) ReleaseMutex(handle);
}

}  // namespace velt
