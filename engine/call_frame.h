// The frame every locked export runs: take the engine lock, validate ids
// (logging "<call>: bad session id %hd" and the like), hand out what the work
// needs, release the lock at the point the call's contract names.
//
// After Release() the Session and its tables may be changed by other threads:
// work that runs unlocked uses only copies (options, the heap-held Block),
// the session's lexicon list, which never changes once made, and never the
// Session record itself.
#ifndef VELT_ENGINE_CALL_FRAME_H_
#define VELT_ENGINE_CALL_FRAME_H_

#include <atomic>
#include <cstdint>

#include "engine/session.h"
#include "lexicon/lexicon.h"
#include "platform/engine_lock.h"

namespace velt {

struct Block;

// How long CallFrame::Lock waits: kEngineLockTimeoutMs unless a test makes
// the wait short (CallFrame_SetLockTimeoutForTesting).
inline std::atomic<uint32_t> g_call_frame_lock_timeout_ms{kEngineLockTimeoutMs};

class CallFrame {
 public:
  explicit CallFrame(const char* call_name) : call_name_(call_name) {}
  ~CallFrame() { Release(); }
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

  // Takes the engine lock: 0, or VELT_ERR_LOCK_TIMEOUT (logged) after 10 s.
  // Inline, as are the session check and the release: a word check is
  // worth only a few hundred instructions.
  int16_t Lock() {
    if (locked_) return 0;
    if (!EngineLock_Acquire(
            g_call_frame_lock_timeout_ms.load(std::memory_order_relaxed))) {
      return LockTimedOut();
    }
    locked_ = true;
    return 0;
  }
  // Null (logged) when the id is not an open session.
  Session* ValidateSession(int16_t session_id) {
    Session* session = Session_Lookup(session_id);
    if (session == nullptr) BadSession(session_id);
    return session;
  }
  // Null (logged) when the id is not an open lexicon / block of the session.
  Lexicon* ValidateLexicon(Session* session, int16_t lex_id);
  Block* ValidateBlock(Session* session, int16_t block_id);
  // Gives up the lock; safe to call more than once.
  void Release() {
    if (!locked_) return;
    locked_ = false;
    EngineLock_Release();
  }

  const char* name() const { return call_name_; }

 private:
  int16_t LockTimedOut() const;
  void BadSession(int16_t session_id) const;

  const char* call_name_;
  bool locked_ = false;
};

// The session's lexicon list (Session::lexiconList), made under the engine
// lock: null (logged as "<call>: Out of memory") when it cannot be.
const LexiconSnapshot* LexiconSnapshot_Make(const char* call_name,
                                            Session* session);

// What the checker and the suggestion engine walk: the session's list of
// its lexicon slots (see LexiconSnapshot in session.h). Taking it copies
// nothing, and it stays valid after the lock is released.
class LexiconList {
 public:
  // 0, or VELT_ERR_NO_MEMORY after logging "<call>: Out of memory".
  // The engine lock is held.
  int16_t Build(const char* call_name, Session* session) {
    const LexiconSnapshot* snapshot = session->lexiconList;
    if (snapshot == nullptr) [[unlikely]] {
      snapshot = LexiconSnapshot_Make(call_name, session);
      if (snapshot == nullptr) return VELT_ERR_NO_MEMORY;
    }
    list_ = snapshot->list;
    return 0;
  }
  // Valid until the session closes.
  Lexicon** get() const { return list_; }

 private:
  Lexicon** list_ = nullptr;
};

// Sets g_call_frame_lock_timeout_ms.
void CallFrame_SetLockTimeoutForTesting(uint32_t timeout_ms);

}  // namespace velt

#endif  // VELT_ENGINE_CALL_FRAME_H_
