// The engine lock on POSIX: a lock of the process. It guards the session,
// lexicon and block tables, which live in each process, so other processes
// have nothing to wait for: one that is stopped, slow or killed while
// holding its own lock never stalls another, and no name in a shared
// namespace can be squatted. What processes do share, the dictionary files,
// is guarded by the file lock of each save (File_LockFor in file_system.h).
//
// The lock is one word holding the kernel thread id of its holder (0 when
// free), taken and given back with one atomic operation each: a word check
// is worth a few hundred instructions, and a robust, error-checking pthread
// mutex costs about a hundred of them in the C library. What that mutex
// promised, this word keeps:
// - a thread that takes it twice is told so (its own id is in the word)
//   instead of hanging;
// - a thread that ends while holding it passes it on: a waiter finds that
//   no thread of the process has the holder's id any more and takes it over.
//   Nobody wakes a waiter then, so waits are cut into slices;
// - after fork the child's one thread keeps what it held, under its new id.
// Waiters sleep on the word with the kernel's futex, so a wait costs no
// processor time; a thread id is reused only after the kernel has handed
// out every other one, which is what could make a dead holder look alive
// (the wait then runs out as for a live one).
#if !defined(__linux__)
#error "engine_lock_posix.cc needs Linux's thread ids and futexes"
#endif

#include <errno.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "platform/engine_lock.h"

namespace velt {
namespace {

std::atomic<int32_t> g_holder{0};    // the holder's thread id, 0: free
std::atomic<int32_t> g_sleepers{0};  // threads in a wait that may sleep

// The calling thread's id, 0 until its first acquire. Zero-initialised, so
// reading it needs no guard.
thread_local int32_t t_thread_id = 0;

int32_t KernelThreadId() { return static_cast<int32_t>(syscall(SYS_gettid)); }

// In the child of a fork: its one thread has a new id, and keeps the lock
// if it held it. The other threads, sleepers among them, were not copied.
void AfterForkInChild() {
  const int32_t before = t_thread_id;
  if (before == 0) return;
  t_thread_id = KernelThreadId();
  int32_t held = before;
  g_holder.compare_exchange_strong(held, t_thread_id);
  g_sleepers.store(0);
}

[[gnu::noinline]] int32_t ThreadIdMadeOnce() {
  static const bool registered =
      pthread_atfork(nullptr, nullptr, AfterForkInChild) == 0;
  (void)registered;
  t_thread_id = KernelThreadId();
  return t_thread_id;
}

inline int32_t ThisThread() {
  const int32_t id = t_thread_id;
  return id != 0 ? id : ThreadIdMadeOnce();
}

// Whether a thread of this process has the id (signal 0 only asks).
bool ThreadAlive(int32_t id) {
  return syscall(SYS_tgkill, getpid(), id, 0) == 0 || errno != ESRCH;
}

int64_t NowNs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// The kernel's futex operation on the word.
long FutexOnHolder(int op, int32_t value, const struct timespec* timeout) {
  return syscall(SYS_futex, reinterpret_cast<int32_t*>(&g_holder), op, value,
                 timeout, nullptr, 0);
}

// Sleeps while the word still holds holder, at most ns.
void SleepWhileHeldBy(int32_t holder, int64_t ns) {
  struct timespec slice;
  slice.tv_sec = static_cast<time_t>(ns / 1000000000);
  slice.tv_nsec = static_cast<long>(ns % 1000000000);
  FutexOnHolder(FUTEX_WAIT_PRIVATE, holder, &slice);
}

// How long a waiter sleeps before it looks again whether the holder lives.
constexpr int64_t kSliceNs = 20 * 1000000;

// The lock is nearly always free: only a busy one pays for the clock, the
// sleeps and the test of the holder.
[[gnu::noinline]] bool AcquireAfterTry(int32_t self, int32_t holder,
                                       uint32_t timeout_ms) {
  if (holder == self) return false;  // taken twice
  const int64_t deadline = NowNs() + int64_t{timeout_ms} * 1000000;
  g_sleepers.fetch_add(1);
  bool taken = false;
  for (;;) {
    holder = 0;
    if (g_holder.compare_exchange_strong(holder, self)) {
      taken = true;
      break;
    }
    if (!ThreadAlive(holder)) {
      // The holder ended inside a call; the tables it was changing are as
      // it left them, which the calls that take the lock tolerate.
      if (g_holder.compare_exchange_strong(holder, self)) {
        taken = true;
        break;
      }
      continue;
    }
    const int64_t left = deadline - NowNs();
    if (left <= 0) break;
    SleepWhileHeldBy(holder, left < kSliceNs ? left : kSliceNs);
  }
  g_sleepers.fetch_sub(1);
  return taken;
}

}  // namespace

bool EngineLock_Acquire(uint32_t timeout_ms) {
  const int32_t self = ThisThread();
  int32_t holder = 0;
  if (g_holder.compare_exchange_strong(holder, self,
                                       std::memory_order_acquire)) {
    return true;
  }
  return AcquireAfterTry(self, holder, timeout_ms);
}

void EngineLock_Release() {
  // Only the holder gives it back; a call without ownership does nothing.
  const int32_t self = t_thread_id;
  if (self == 0 || g_holder.load(std::memory_order_relaxed) != self) return;
  // Sequentially consistent, against a waiter that counts itself and then
  // looks at the word: either it sees the word free or this sees it.
  g_holder.store(0);
  if (g_sleepers.load() != 0) {
    FutexOnHolder(FUTEX_WAKE_PRIVATE, 1, nullptr);
  }
}

}  // namespace velt
