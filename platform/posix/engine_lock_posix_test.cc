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

#include <chrono>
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

// A waiter already asleep when the holder ends is not woken by anyone: it
// must notice by itself, long before its wait runs out.
TEST(EngineLockPosixTest, WaiterAsleepWhenTheHolderEndsTakesItOver) {
  std::atomic<bool> held{false};
  std::thread holder([&held] {
    held = EngineLock_Acquire(kEngineLockTimeoutMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  while (!held) std::this_thread::yield();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(EngineLock_Acquire(5000));
  const auto waited = std::chrono::steady_clock::now() - start;
  EngineLock_Release();
  holder.join();
  EXPECT_LT(waited, std::chrono::seconds(2));
}

// Another thread that takes the lock and holds it until destroyed.
class HeldElsewhere {
 public:
  HeldElsewhere()
      : holder_([this] {
          held_ = EngineLock_Acquire(kEngineLockTimeoutMs);
          while (!done_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          EngineLock_Release();
        }) {
    while (!held_) std::this_thread::yield();
  }
  ~HeldElsewhere() {
    done_ = true;
    holder_.join();
  }

 private:
  std::atomic<bool> held_{false};
  std::atomic<bool> done_{false};
  std::thread holder_;
};

// Whether another thread gets the lock within timeout_ms (and gives it back).
bool TakenByAnotherThread(uint32_t timeout_ms) {
  bool taken = false;
  std::thread([&taken, timeout_ms] {
    taken = EngineLock_Acquire(timeout_ms);
    if (taken) EngineLock_Release();
  }).join();
  return taken;
}

TEST(EngineLockPosixTest, WaitForALiveHolderRunsOutAfterItsTime) {
  {
    HeldElsewhere held;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(EngineLock_Acquire(150));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    EngineLock_Release();  // not ours: gives nothing back
    EXPECT_FALSE(EngineLock_Acquire(20));
  }
  EXPECT_TRUE(EngineLock_Acquire(1000));
  EngineLock_Release();
}

// Runs body in a forked child; its exit status (0: passed).
int InChild(int (*body)()) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = -1;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The child's thread, under its new id, still holds what it held, and
// gives it back to the child's other threads.
int ChildKeepsItsHold() {
  if (EngineLock_Acquire(100)) return 1;   // still held: taken twice
  if (TakenByAnotherThread(50)) return 2;  // the hold was lost
  EngineLock_Release();
  return TakenByAnotherThread(1000) ? 0 : 3;
}

// A lock held by a thread that fork did not copy is free to the child.
int ChildTakesWhatAnUncopiedThreadHeld() {
  if (!EngineLock_Acquire(2000)) return 1;
  EngineLock_Release();
  return 0;
}

TEST(EngineLockPosixTest, ForkKeepsTheForkingThreadsHoldAndDropsOthers) {
  ASSERT_TRUE(EngineLock_Acquire(kEngineLockTimeoutMs));
  EXPECT_EQ(InChild(ChildKeepsItsHold), 0);
  EngineLock_Release();

  HeldElsewhere held;
  EXPECT_EQ(InChild(ChildTakesWhatAnUncopiedThreadHeld), 0);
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
