// The frame every locked export runs: take the engine lock, validate ids
// (logging "<call>: bad session id %hd" and the like), hand out what the work
// needs, release the lock at the point the call's contract names.
//
// After Release() the Session and its tables may be changed by other threads:
// work that runs unlocked uses only copies (options, the LexiconList, the
// heap-held Block) and never the Session record itself.
#ifndef VELT_ENGINE_CALL_FRAME_H_
#define VELT_ENGINE_CALL_FRAME_H_

#include <cstdint>

#include "engine/session.h"
#include "lexicon/lexicon.h"
#include "platform/engine_lock.h"

namespace velt {

struct Block;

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
    if (!EngineLock_Acquire(LockTimeoutMs())) return LockTimedOut();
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
  static uint32_t LockTimeoutMs();
  int16_t LockTimedOut() const;
  void BadSession(int16_t session_id) const;

  const char* call_name_;
  bool locked_ = false;
};

// The null-terminated list of a session's lexicon slots in id order (free
// slots included) that the checker and the suggestion engine walk. It holds
// copies of the slots, so it stays valid after the lock is released even if
// the session's table grows meanwhile.
class LexiconList {
 public:
  LexiconList() = default;
  ~LexiconList() {
    if (heap_list_ != nullptr || heap_copies_ != nullptr) FreeHeap();
  }
  LexiconList(const LexiconList&) = delete;
  LexiconList& operator=(const LexiconList&) = delete;

  // 0, or VELT_ERR_NO_MEMORY after logging "<call>: Out of memory".
  int16_t Build(const char* call_name, const Session* session) {
    const SlotTable& table = session->lexicons;
    if (heap_list_ != nullptr || heap_copies_ != nullptr ||
        table.count > kInlineSlots) {
      return BuildOnHeap(call_name, session);
    }
    // Sessions hold a handful of lexicons: one pass copies each record and
    // points at its copy, cheaper than a library copy for so few bytes.
    const auto* records = static_cast<const Lexicon*>(table.records);
    const int32_t count = table.count > 0 ? table.count : 0;
    for (int32_t i = 0; i < count; ++i) {
      inline_copies_[i] = records[i];
      inline_list_[i] = &inline_copies_[i];
    }
    inline_list_[count] = nullptr;
    list_ = inline_list_;
    copies_ = inline_copies_;
    return 0;
  }
  Lexicon** get() { return list_; }

 private:
  int16_t BuildOnHeap(const char* call_name, const Session* session);
  // Sessions rarely hold more lexicons than this; up to it, building the
  // list for a check costs no heap allocation.
  static constexpr int kInlineSlots = 16;

  void FreeHeap();

  Lexicon** list_ = nullptr;
  Lexicon* copies_ = nullptr;
  Lexicon** heap_list_ = nullptr;  // used beyond kInlineSlots
  Lexicon* heap_copies_ = nullptr;
  Lexicon* inline_list_[kInlineSlots + 1];
  Lexicon inline_copies_[kInlineSlots];
};

// How long CallFrame::Lock waits (kEngineLockTimeoutMs unless a test makes
// the wait short).
void CallFrame_SetLockTimeoutForTesting(uint32_t timeout_ms);

}  // namespace velt

#endif  // VELT_ENGINE_CALL_FRAME_H_
