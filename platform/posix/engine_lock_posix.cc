// The engine lock on POSIX: a mutex of the process. It guards the session,
// lexicon and block tables, which live in each process, so other processes
// have nothing to wait for: one that is stopped, slow or killed while
// holding its own lock never stalls another, and no name in a shared
// namespace can be squatted. What processes do share, the dictionary files,
// is guarded by the file lock of each save (File_LockFor in file_system.h).
//
// The mutex is robust (a thread that ends while holding it passes it on)
// and error-checking (a thread taking it twice gets an error, not a hang).
// The timed wait uses pthread_mutex_timedlock, which thread sanitizers
// understand (pthread_mutex_clocklock is not intercepted by them); a jump of
// the wall clock can only shorten or lengthen a wait that is already
// abnormal, since no other process ever holds this mutex.
#include <errno.h>
#include <pthread.h>
#include <time.h>

#include <atomic>

#include "platform/engine_lock.h"

namespace velt {
namespace {

// Set once, when the mutex is made; null until then (or when it could not
// be made), so that the usual call needs no guard of a static.
std::atomic<pthread_mutex_t*> g_mutex{nullptr};

pthread_mutex_t* MakeMutex() {
  static pthread_mutex_t mutex;
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0) return nullptr;
  const bool ok =
      pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
      pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK) == 0 &&
      pthread_mutex_init(&mutex, &attr) == 0;
  pthread_mutexattr_destroy(&attr);
  if (!ok) return nullptr;
  g_mutex.store(&mutex, std::memory_order_release);
  return &mutex;
}

// The mutex, made by the first caller of all threads (a static's guard).
[[gnu::noinline]] pthread_mutex_t* MutexMadeOnce() {
  static pthread_mutex_t* const mutex = MakeMutex();
  return mutex;
}

inline pthread_mutex_t* Mutex() {
  pthread_mutex_t* mutex = g_mutex.load(std::memory_order_acquire);
  return mutex != nullptr ? mutex : MutexMadeOnce();
}

int WaitForMutex(pthread_mutex_t* mutex, uint32_t timeout_ms) {
  struct timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += timeout_ms / 1000;
  deadline.tv_nsec += static_cast<long>(timeout_ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  return pthread_mutex_timedlock(mutex, &deadline);
}

// What follows a trylock that did not simply take the lock; out of line,
// so that the usual path needs no stack frame.
[[gnu::noinline]] bool AcquireAfterTry(pthread_mutex_t* mutex, int rc,
                                       uint32_t timeout_ms) {
  if (rc == EBUSY) rc = WaitForMutex(mutex, timeout_ms);
  if (rc == 0) return true;
  if (rc == EOWNERDEAD) {
    // A thread ended inside a call; the tables it was changing are as it
    // left them, which the calls that take the lock tolerate.
    pthread_mutex_consistent(mutex);
    return true;
  }
  return false;  // ETIMEDOUT, EDEADLK (taken twice) or ENOTRECOVERABLE
}

}  // namespace

bool EngineLock_Acquire(uint32_t timeout_ms) {
  pthread_mutex_t* mutex = Mutex();
  if (mutex == nullptr) return false;
  // The lock is nearly always free: only a busy one pays for the deadline.
  const int rc = pthread_mutex_trylock(mutex);
  if (rc == 0) return true;
  return AcquireAfterTry(mutex, rc, timeout_ms);
}

void EngineLock_Release() {
  // An owner has made the mutex; a call without one finds none to release
  // or gets EPERM from the error-checking mutex.
  if (pthread_mutex_t* mutex = g_mutex.load(std::memory_order_acquire)) {
    pthread_mutex_unlock(mutex);
  }
}

}  // namespace velt
