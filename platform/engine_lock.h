// The engine lock: the mutex that guards the session, lexicon and block
// tables. Those tables live in each process, so on POSIX it is a mutex of
// the process; on Windows it is the named mutex "VELT_Mutex" that every
// engine of one logon session shares, as hosts and older engines there
// expect. Not re-entrant: a thread must not take it twice.
#ifndef VELT_PLATFORM_ENGINE_LOCK_H_
#define VELT_PLATFORM_ENGINE_LOCK_H_

#include <cstdint>

namespace velt {

constexpr uint32_t kEngineLockTimeoutMs = 10000;

// True once the calling thread owns the lock; false when the wait ran out
// (or the lock could not be reached at all). A holder that died while owning
// the lock does not block the next caller: its ownership passes on.
bool EngineLock_Acquire(uint32_t timeout_ms);
// Gives up the ownership taken by a successful EngineLock_Acquire.
void EngineLock_Release();

}  // namespace velt

#endif  // VELT_PLATFORM_ENGINE_LOCK_H_
