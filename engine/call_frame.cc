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
namespace {

std::atomic<uint32_t> g_lock_timeout_ms{kEngineLockTimeoutMs};

}  // namespace

void CallFrame_SetLockTimeoutForTesting(uint32_t timeout_ms) {
  g_lock_timeout_ms.store(timeout_ms, std::memory_order_relaxed);
}

uint32_t CallFrame::LockTimeoutMs() {
  return g_lock_timeout_ms.load(std::memory_order_relaxed);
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
    if (slot->block != nullptr) return slot->block;
  }
  DebugLog("%s: bad block id %hd", call_name_, block_id);
  return nullptr;
}

void LexiconList::FreeHeap() {
  if (heap_list_ == nullptr && heap_copies_ == nullptr) return;  // the usual
  std::free(heap_list_);
  std::free(heap_copies_);
  heap_list_ = nullptr;
  heap_copies_ = nullptr;
}

int16_t LexiconList::BuildOnHeap(const char* call_name,
                                 const Session* session) {
  FreeHeap();
  list_ = nullptr;
  copies_ = nullptr;
  const SlotTable& table = session->lexicons;
  const size_t count = table.count > 0 ? static_cast<size_t>(table.count) : 0;
  if (count <= kInlineSlots) {
    list_ = inline_list_;
    copies_ = inline_copies_;
  } else {
    heap_list_ =
        static_cast<Lexicon**>(std::malloc((count + 1) * sizeof(Lexicon*)));
    heap_copies_ = static_cast<Lexicon*>(std::malloc(count * sizeof(Lexicon)));
    if (heap_list_ == nullptr || heap_copies_ == nullptr) {
      FreeHeap();
      DebugLog("%s: Out of memory", call_name);
      return VELT_ERR_NO_MEMORY;
    }
    list_ = heap_list_;
    copies_ = heap_copies_;
  }
  const auto* records = static_cast<const Lexicon*>(table.records);
  for (size_t i = 0; i < count; ++i) {
    copies_[i] = records[i];
    list_[i] = &copies_[i];
  }
  list_[count] = nullptr;
  return 0;
}

}  // namespace velt
