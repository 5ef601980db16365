// The engine lock on POSIX: the threads of a process take turns, a thread
// that ends holding it passes it on, and it belongs to the process alone: a
// process that holds it, is stopped or is killed holding it does not make
// another process wait, and no object in a shared namespace is made for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "platform/engine_lock.h"
#include "velt.h"

namespace velt {
namespace {

struct Tally {
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> failures{0};
  int counter = 0;  // updated without atomics: only the lock keeps it right
};

void TakeTurns(Tally* tally, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    if (!EngineLock_Acquire(kEngineLockTimeoutMs)) {
      ++tally->failures;
      continue;
    }
    if (tally->inside.fetch_add(1) != 0) ++tally->overlaps;
    int seen = tally->counter;
    usleep(50);  // widen the window a second holder would fall into
    tally->counter = seen + 1;
    tally->inside.fetch_sub(1);
    EngineLock_Release();
  }
}

TEST(EngineLockPosixTest, ThreadsTakeTurns) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 50;
  Tally tally;
  std::vector<std::thread> pool;
  for (int t = 0; t < kThreads; ++t)
    pool.emplace_back(TakeTurns, &tally, kRounds);
  for (auto& thread : pool) thread.join();
  EXPECT_EQ(tally.overlaps.load(), 0);
  EXPECT_EQ(tally.failures.load(), 0);
  EXPECT_EQ(tally.counter, kThreads * kRounds);
}

TEST(EngineLockPosixTest, TakingItTwiceFailsInsteadOfHanging) {
  ASSERT_TRUE(EngineLock_Acquire(kEngineLockTimeoutMs));
  EXPECT_FALSE(EngineLock_Acquire(100));
  EngineLock_Release();
  ASSERT_TRUE(EngineLock_Acquire(100));
  EngineLock_Release();
}

// A child that takes its engine lock and then is stopped (SIGSTOP) or
// killed (SIGKILL) while holding it.
pid_t ForkHolder() {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    char state = EngineLock_Acquire(kEngineLockTimeoutMs) ? 'h' : 'x';
    if (write(ready[1], &state, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char state = 0;
  const bool held = pid > 0 && read(ready[0], &state, 1) == 1 && state == 'h';
  close(ready[0]);
  close(ready[1]);
  if (pid > 0 && !held) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

TEST(EngineLockPosixTest, StoppedOrKilledHolderElsewhereDoesNotBlockUs) {
  const pid_t stopped = ForkHolder();
  ASSERT_GT(stopped, 0);
  kill(stopped, SIGSTOP);
  // Before, every process of the user waited 10 s here and then failed.
  ASSERT_TRUE(EngineLock_Acquire(100));
  EngineLock_Release();
  int16_t session = VELT_OpenSession();
  EXPECT_GE(session, 0);
  EXPECT_EQ(VELT_CloseSession(session), 0);
  kill(stopped, SIGKILL);
  waitpid(stopped, nullptr, 0);

  const pid_t killed = ForkHolder();
  ASSERT_GT(killed, 0);
  kill(killed, SIGKILL);
  waitpid(killed, nullptr, 0);
  ASSERT_TRUE(EngineLock_Acquire(100));
  EngineLock_Release();
}

TEST(EngineLockPosixTest, NoSharedObjectIsMadeThatOthersCouldSquat) {
  ASSERT_TRUE(EngineLock_Acquire(kEngineLockTimeoutMs));
  EngineLock_Release();
  char name[64];
  std::snprintf(name, sizeof name, "/VELT_Mutex.%lu",
                static_cast<unsigned long>(geteuid()));
  shm_unlink(name);  // one left by an older engine
  ASSERT_TRUE(EngineLock_Acquire(kEngineLockTimeoutMs));
  EngineLock_Release();
  int fd = shm_open(name, O_RDONLY, 0);
  if (fd >= 0) close(fd);
  EXPECT_LT(fd, 0);
}

}  // namespace
}  // namespace velt
