// The engine lock across processes and threads: holders take turns, the
// shared object is private to the user, and a holder killed while holding
// the lock does not block the next caller.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/engine_lock.h"
#include "velt.h"

namespace velt {
namespace {

// Lives in memory shared with forked children.
struct Tally {
  std::atomic<int> go;
  std::atomic<int> inside;
  std::atomic<int> overlaps;
  std::atomic<int> failures;
  int counter;  // updated without atomics: only the lock keeps it right
};

Tally* MapTally() {
  void* memory = mmap(nullptr, sizeof(Tally), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  return new (memory) Tally{};
}

void TakeTurns(Tally* tally, int rounds) {
  while (tally->go.load() == 0) std::this_thread::yield();
  for (int i = 0; i < rounds; ++i) {
    if (!EngineLock_Acquire(kEngineLockTimeoutMs)) {
      ++tally->failures;
      continue;
    }
    if (tally->inside.fetch_add(1) != 0) ++tally->overlaps;
    int seen = tally->counter;
    usleep(100);  // widen the window a second holder would fall into
    tally->counter = seen + 1;
    tally->inside.fetch_sub(1);
    EngineLock_Release();
  }
}

void RunThreads(Tally* tally, int threads, int rounds) {
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back(TakeTurns, tally, rounds);
  }
  for (auto& thread : pool) thread.join();
}

TEST(EngineLockPosixTest, ProcessesAndThreadsTakeTurns) {
  constexpr int kChildren = 2;
  constexpr int kThreads = 4;
  constexpr int kRounds = 25;
  Tally* tally = MapTally();
  ASSERT_NE(tally, nullptr);
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      RunThreads(tally, kThreads, kRounds);
      _exit(0);
    }
    children.push_back(pid);
  }
  tally->go.store(1);
  RunThreads(tally, kThreads, kRounds);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(tally->overlaps.load(), 0);
  EXPECT_EQ(tally->failures.load(), 0);
  EXPECT_EQ(tally->counter, (kChildren + 1) * kThreads * kRounds);
  munmap(tally, sizeof(Tally));
}

TEST(EngineLockPosixTest, KilledHolderDoesNotBlockNextCaller) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    char state = EngineLock_Acquire(kEngineLockTimeoutMs) ? 'h' : 'x';
    if (write(ready[1], &state, 1) != 1) _exit(1);
    pause();  // hold the lock until killed
    _exit(0);
  }
  char state = 0;
  ASSERT_EQ(read(ready[0], &state, 1), 1);
  close(ready[0]);
  close(ready[1]);
  ASSERT_EQ(state, 'h');
  // The child's hold reaches this process ...
  EXPECT_FALSE(EngineLock_Acquire(100));
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // ... and its death hands the lock on, here and to later callers.
  ASSERT_TRUE(EngineLock_Acquire(2000));
  EngineLock_Release();
  ASSERT_TRUE(EngineLock_Acquire(2000));
  EngineLock_Release();
  int16_t session = VELT_OpenSession();
  EXPECT_GE(session, 0);
  EXPECT_EQ(VELT_CloseSession(session), 0);
}

TEST(EngineLockPosixTest, SharedObjectIsPrivateToTheUser) {
  ASSERT_TRUE(EngineLock_Acquire(kEngineLockTimeoutMs));  // creates it
  EngineLock_Release();
  char name[64];
  std::snprintf(name, sizeof name, "/VELT_Mutex.%lu",
                static_cast<unsigned long>(geteuid()));
  int fd = shm_open(name, O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  struct stat info;
  ASSERT_EQ(fstat(fd, &info), 0);
  close(fd);
  EXPECT_EQ(info.st_uid, geteuid());
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace velt
