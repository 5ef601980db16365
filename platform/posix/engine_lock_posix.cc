// The engine lock on POSIX: a process-shared, robust pthread mutex in a POSIX
// shared-memory object private to the user ("/VELT_Mutex.<uid>", mode 0600).
// Robustness means a holder that dies passes the lock on instead of blocking
// everyone. If the shared object cannot be used, the lock falls back to a
// process-local mutex: the tables it guards live in each process anyway.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/engine_lock.h"

namespace velt {
namespace {

constexpr uint32_t kLayoutMagic = 0x564C4B31;  // "VLK1"

// Zero-filled when created; the creator sets `ready` last.
struct SharedLock {
  uint32_t ready;
  uint32_t magic;
  uint32_t layout_size;
  pthread_mutex_t mutex;
};

struct LockPlace {
  SharedLock* shared = nullptr;  // none: use `local`
  std::timed_mutex local;
};

uint32_t LoadReady(SharedLock* lock) {
  return std::atomic_ref<uint32_t>(lock->ready).load(std::memory_order_acquire);
}

// Waits up to the engine's lock timeout for `done`, polling every
// millisecond; the creator needs only microseconds.
template <typename Done>
bool WaitFor(Done done) {
  for (uint32_t waited = 0; waited < kEngineLockTimeoutMs; ++waited) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

bool InitMutex(pthread_mutex_t* mutex) {
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0) return false;
  bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
            pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
            // A thread taking the lock twice gets an error, not a hang.
            pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK) == 0 &&
            pthread_mutex_init(mutex, &attr) == 0;
  pthread_mutexattr_destroy(&attr);
  return ok;
}

SharedLock* MapSharedLock() {
  char name[64];
  std::snprintf(name, sizeof name, "/VELT_Mutex.%lu",
                static_cast<unsigned long>(geteuid()));
  int fd = shm_open(name, O_RDWR | O_CREAT | O_EXCL, 0600);
  const bool creator = fd >= 0;
  if (!creator) {
    if (errno != EEXIST) return nullptr;
    fd = shm_open(name, O_RDWR, 0);
    if (fd < 0) return nullptr;
    // Only an object of our own, closed to others, is trusted: anyone else
    // could otherwise hold the lock forever or hand us a forged mutex.
    struct stat info;
    bool usable =
        fstat(fd, &info) == 0 && info.st_uid == geteuid() &&
        (info.st_mode & 077) == 0 && WaitFor([&] {
          return fstat(fd, &info) == 0 &&
                 info.st_size >= static_cast<off_t>(sizeof(SharedLock));
        });
    if (!usable) {
      close(fd);
      return nullptr;
    }
  } else if (fchmod(fd, 0600) != 0 ||  // whatever the umask took away
             ftruncate(fd, sizeof(SharedLock)) != 0) {
    close(fd);
    shm_unlink(name);
    return nullptr;
  }
  void* memory = mmap(nullptr, sizeof(SharedLock), PROT_READ | PROT_WRITE,
                      MAP_SHARED, fd, 0);
  close(fd);
  if (memory == MAP_FAILED) {
    if (creator) shm_unlink(name);
    return nullptr;
  }
  auto* lock = static_cast<SharedLock*>(memory);
  if (creator) {
    if (!InitMutex(&lock->mutex)) {
      munmap(memory, sizeof(SharedLock));
      shm_unlink(name);
      return nullptr;
    }
    lock->magic = kLayoutMagic;
    lock->layout_size = sizeof(SharedLock);
    std::atomic_ref<uint32_t>(lock->ready).store(1, std::memory_order_release);
    return lock;
  }
  if (!WaitFor([&] { return LoadReady(lock) == 1; }) ||
      lock->magic != kLayoutMagic || lock->layout_size != sizeof(SharedLock)) {
    munmap(memory, sizeof(SharedLock));
    return nullptr;
  }
  return lock;
}

// Waits for a busy mutex until the timeout: the pthread result.
int WaitForMutex(pthread_mutex_t* mutex, uint32_t timeout_ms) {
  struct timespec deadline;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 30)
  // A monotonic deadline is immune to wall-clock jumps.
  constexpr clockid_t kClock = CLOCK_MONOTONIC;
#else
  constexpr clockid_t kClock = CLOCK_REALTIME;
#endif
  clock_gettime(kClock, &deadline);
  deadline.tv_sec += timeout_ms / 1000;
  deadline.tv_nsec += static_cast<long>(timeout_ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 30)
  return pthread_mutex_clocklock(mutex, kClock, &deadline);
#else
  return pthread_mutex_timedlock(mutex, &deadline);
#endif
}

LockPlace& Place() {
  static LockPlace* place = [] {
    auto* p = new LockPlace;  // lives for the process, like the mapping
    p->shared = MapSharedLock();
    return p;
  }();
  return *place;
}

}  // namespace

bool EngineLock_Acquire(uint32_t timeout_ms) {
  LockPlace& place = Place();
  if (place.shared == nullptr) {
    return place.local.try_lock() ||
           place.local.try_lock_for(std::chrono::milliseconds(timeout_ms));
  }
  pthread_mutex_t* mutex = &place.shared->mutex;
  // The lock is nearly always free: only a busy one pays for the deadline.
  int rc = pthread_mutex_trylock(mutex);
  if (rc == EBUSY) rc = WaitForMutex(mutex, timeout_ms);
  if (rc == 0) return true;
  if (rc == EOWNERDEAD) {
    // The dead holder's tables died with its process; nothing to repair.
    pthread_mutex_consistent(mutex);
    return true;
  }
  return false;  // ETIMEDOUT, EDEADLK (taken twice) or ENOTRECOVERABLE
}

void EngineLock_Release() {
  LockPlace& place = Place();
  if (place.shared == nullptr) {
    place.local.unlock();
  } else {
    pthread_mutex_unlock(&place.shared->mutex);
  }
}

}  // namespace velt
