// The frame of the locked exports and the lexicon list handed to the checker
// and the suggestion engine.
#include "engine/call_frame.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "block/block.h"
#include "engine/debug_log.h"
#include "platform/engine_lock.h"
#include "velt.h"

namespace velt {
// Holds the less travelled parts of the locked call frame: logging of failures, slot lookups and
// the first build of a session's lexicon list. A call locks, validates its ids, takes what it
// needs and releases; the lookups read session tables, so they belong before the release. The
// timeout set here is one value for the whole process.
void CallFrame_SetLockTimeoutForTesting(uint32_t timeout_ms) {
  g_call_frame_lock_timeout_ms.store(timeout_ms, std::memory_order_relaxed);
}

int16_t CallFrame::LockTimedOut() const {
  DebugLog("%s: engine lock timed out", call_name_);
  return VELT_ERR_LOCK_TIMEOUT;
}

void CallFrame::BadSession(int16_t session_id) const {
  DebugLog("%s: bad session id %hd", call_name_, session_id);
}

Lexicon* CallFrame::ValidateLexicon(Session* session, int16_t lex_id) {
  const SlotTable& table = session->lexicons;
  // The range test must precede SlotTable_At; an id inside the range may still name a freed slot,
  // hence the kind test after it.
  if (lex_id >= 0 && lex_id < table.count) {
    auto* lex = static_cast<Lexicon*>(SlotTable_At(&table, lex_id));
    if (lex->kind != kLexFree) return lex;
  }
  DebugLog("%s: bad lex id %hd", call_name_, lex_id);
  return nullptr;
}

Block* CallFrame::ValidateBlock(Session* session, int16_t block_id) {
  const SlotTable& table = session->blocks;
  if (block_id >= 0 && block_id < table.count) {
    auto* slot = static_cast<BlockSlot*>(SlotTable_At(&table, block_id));
    // Hands out the block itself rather than its slot, so the caller's pointer does not point into
    // the table.
    if (slot->block != nullptr) return slot->block;
  }
  DebugLog("%s: bad block id %hd", call_name_, block_id);
  return nullptr;
}

const LexiconSnapshot* LexiconSnapshot_Make(const char* call_name,
                                            Session* session) {
  const SlotTable& table = session->lexicons;
  const size_t count = table.count > 0 ? static_cast<size_t>(table.count) : 0;
  // One block: the header, the count + 1 pointers, then the copies (every
  // part pointer-aligned, as Lexicon is).
  static_assert(alignof(Lexicon) <= alignof(Lexicon*));
  const size_t list_offset = sizeof(LexiconSnapshot);
  // The extra pointer is the null terminator: two slots need three pointers, 24 bytes where a
  // pointer has eight, before the copies begin.
  const size_t copies_offset = list_offset + (count + 1) * sizeof(Lexicon*);
  void* block = std::malloc(copies_offset + count * sizeof(Lexicon));
  if (block == nullptr) {
    DebugLog("%s: Out of memory", call_name);
    return nullptr;
  }
  auto* snapshot = static_cast<LexiconSnapshot*>(block);
  auto* bytes = static_cast<unsigned char*>(block);
  snapshot->list = reinterpret_cast<Lexicon**>(bytes + list_offset);
  snapshot->next_dropped = nullptr;
  auto* copies = reinterpret_cast<Lexicon*>(bytes + copies_offset);
  const auto* records = static_cast<const Lexicon*>(table.records);
  for (size_t i = 0; i < count; ++i) {
    // A shallow copy: later edits to the slot do not show here, but the state pointer still leads
    // to the same object.
    copies[i] = records[i];
    snapshot->list[i] = &copies[i];
  }
  snapshot->list[count] = nullptr;
  // Stored only when fully filled in; LexiconList::Build hands out this same list for as long as
  // the session keeps it.
  session->lexiconList = snapshot;
  return snapshot;
}

}  // namespace velt
