// The engine lock on every platform: a holder that ends without giving the
// lock back does not block the next caller.
#include "platform/engine_lock.h"

#include <gtest/gtest.h>

#include <thread>

#include "velt.h"

namespace velt {
namespace {

TEST(EngineLockTest, HolderThreadEndingWithLockHeldDoesNotBlockNextCaller) {
  bool taken = false;
  std::thread([&taken] {
    taken = EngineLock_Acquire(kEngineLockTimeoutMs);
  }).join();
  ASSERT_TRUE(taken);
  EXPECT_TRUE(EngineLock_Acquire(2000));
  EngineLock_Release();
  // The engine works on as before.
  int16_t session = VELT_OpenSession();
  EXPECT_GE(session, 0);
  EXPECT_EQ(VELT_CloseSession(session), 0);
}

}  // namespace
}  // namespace velt
