// The process-wide session table with VELT_OpenSession and VELT_CloseSession.
// Ids are slot indexes: a closed slot is handed out again before the table
// grows. The table is created by the first open and lives until the process
// ends; it is only touched under the engine lock.
#include "engine/session.h"

#include <cstdlib>
#include <cstring>

#include "block/block.h"
#include "engine/call_frame.h"
#include "engine/debug_log.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_compressor.h"
#include "platform/engine_lock.h"
#include "velt.h"

namespace velt {
namespace {

// Opening builds a complete record aside and copies it into a free slot as the last step; closing
// releases what the record owns and marks the slot free, leaving it in the table. Session_Lookup
// is the gate from id to record and expects the caller to hold the lock, while the two serial
// functions take the lock themselves. Growing the table moves the records, so a Session pointer
// must not be kept across an open.
constexpr int32_t kInitialSessions = 4;
constexpr int32_t kInitialLexicons = 4;
constexpr int32_t kInitialBlocks = 4;
// Ids travel as signed 16-bit values.
constexpr int32_t kMaxSlots = INT16_MAX + 1;

SlotTable g_sessions;
// Set once SlotTable_Init has succeeded. Until then lookups refuse every id, and an open that
// failed here is simply retried by the next one.
bool g_sessions_ready = false;
uint32_t g_last_serial = 0;  // guarded by the engine lock

Session* SessionAt(int32_t index) {
  return static_cast<Session*>(SlotTable_At(&g_sessions, index));
}

// The lowest free slot, else a new one appended; -1 when none can be had.
int32_t TakeFreeSlot() {
  for (int32_t i = 0; i < g_sessions.count; ++i) {
    if (SessionAt(i)->inUse == 0) return i;
  }
  if (g_sessions.count >= kMaxSlots) return -1;
  // The appended record has inUse 0, so if the open fails later the slot still counts as free and
  // the next open finds it.
  Session empty;
  std::memset(&empty, 0, sizeof empty);
  int32_t index = SlotTable_Append(&g_sessions, &empty);
  return index < 0 ? -1 : index;
}

}  // namespace

// Closed slots still lie below count, so the range check alone is not enough and inUse decides.
Session* Session_Lookup(int16_t session_id) {
  if (!g_sessions_ready || session_id < 0 || session_id >= g_sessions.count) {
    return nullptr;
  }
  Session* session = SessionAt(session_id);
  return session->inUse != 0 ? session : nullptr;
}

// The list is linked through its own next_dropped field, so dropping it needs no allocation and
// cannot fail. Without a current list this does nothing.
void Session_LexiconsChanged(Session* session) {
  LexiconSnapshot* list = session->lexiconList;
  if (list == nullptr) return;
  list->next_dropped = session->droppedLists;
  session->droppedLists = list;
  session->lexiconList = nullptr;
}

void Session_FreeLexiconLists(Session* session) {
  // Moves the current list onto the dropped chain, so that one loop frees them all.
  Session_LexiconsChanged(session);
  for (LexiconSnapshot* list = session->droppedLists; list != nullptr;) {
    // The link lies inside the list being freed and must be read first.
    LexiconSnapshot* next = list->next_dropped;
    std::free(list);
    list = next;
  }
  session->droppedLists = nullptr;
}

uint32_t Session_Serial(int16_t session_id, uint32_t timeout_ms) {
  if (!EngineLock_Acquire(timeout_ms)) return 0;
  const Session* session = Session_Lookup(session_id);
  const uint32_t serial = session != nullptr ? session->serial : 0;
  EngineLock_Release();
  return serial;
}

bool Session_OptionsIfSerial(int16_t session_id, uint32_t serial,
                             uint32_t timeout_ms, uint32_t* options) {
  // No open session has serial 0, so it is refused without waiting for the lock.
  if (serial == 0 || !EngineLock_Acquire(timeout_ms)) return false;
  const Session* session = Session_Lookup(session_id);
  const bool same = session != nullptr && session->serial == serial;
  // Read under the same lock as the serial check, so the mask cannot come from a later session in
  // the slot.
  if (same) *options = session->options;
  EngineLock_Release();
  return same;
}

}  // namespace velt

extern "C" VELT_API int16_t VELT_CALL VELT_OpenSession(void) {
  using namespace velt;
  CallFrame frame("VELT_OpenSession");
  if (int16_t rc = frame.Lock(); rc != 0) return rc;
  if (!g_sessions_ready) {
    if (SlotTable_Init(&g_sessions, sizeof(Session), kInitialSessions) != 0) {
      DebugLog("VELT_OpenSession: Out of memory");
      return VELT_ERR_NO_MEMORY;
    }
    g_sessions_ready = true;
  }
  int32_t index = TakeFreeSlot();
  if (index < 0) {
    DebugLog("VELT_OpenSession: Out of memory");
    return VELT_ERR_NO_MEMORY;
  }
  Session fresh;
  // If the first SlotTable_Init below fails, the second never runs; the zeroed fields then let
  // SlotTable_Free work on null records.
  std::memset(&fresh, 0, sizeof fresh);
  if (SlotTable_Init(&fresh.lexicons, sizeof(Lexicon), kInitialLexicons) != 0 ||
      SlotTable_Init(&fresh.blocks, sizeof(BlockSlot), kInitialBlocks) != 0) {
    SlotTable_Free(&fresh.lexicons);
    SlotTable_Free(&fresh.blocks);
    DebugLog("VELT_OpenSession: Out of memory");
    return VELT_ERR_NO_MEMORY;
  }
  fresh.options = kDefaultOptions;
  fresh.language = kDefaultLanguage;
  fresh.compressor = nullptr;
  fresh.inUse = 1;
  // Skips 0 on wrap-around: after 0xFFFFFFFF the next serial is 1.
  if (++g_last_serial == 0) ++g_last_serial;
  fresh.serial = g_last_serial;
  *SessionAt(index) = fresh;
  // TakeFreeSlot keeps indexes at or below INT16_MAX, so the cast keeps the value.
  const int16_t id = static_cast<int16_t>(index);
  DebugLog("VELT_OpenSession: session %hd opened", id);
  return id;
}

extern "C" VELT_API int16_t VELT_CALL VELT_CloseSession(int16_t session_id) {
  using namespace velt;
  CallFrame frame("VELT_CloseSession");
  if (int16_t rc = frame.Lock(); rc != 0) return rc;
  Session* session = frame.ValidateSession(session_id);
  if (session == nullptr) return VELT_ERR_BAD_SESSION;

  SlotTable* lexicons = &session->lexicons;
  for (int32_t i = 0; i < lexicons->count; ++i) {
    auto* lex = static_cast<Lexicon*>(SlotTable_At(lexicons, i));
    if (lex->kind == kLexFree) continue;
    DebugLog("VELT_CloseSession: closing lexId %d", static_cast<int>(i));
    Lex_Close(lex);
    lex->kind = kLexFree;
  }
  SlotTable_Free(lexicons);
  // SlotTable_Free leaves count alone; a stale count would let ids pass for records that no longer
  // exist.
  lexicons->count = 0;
  Session_FreeLexiconLists(session);

  SlotTable* blocks = &session->blocks;
  for (int32_t i = 0; i < blocks->count; ++i) {
    auto* slot = static_cast<BlockSlot*>(SlotTable_At(blocks, i));
    if (slot->block == nullptr) continue;
    Block_Destroy(slot->block);
    slot->block = nullptr;
  }
  SlotTable_Free(blocks);
  blocks->count = 0;

  if (session->compressor != nullptr) {
    Compressor_Discard(session->compressor);
    session->compressor = nullptr;
  }
  // From here Session_Lookup refuses the id and TakeFreeSlot may hand it out again.
  session->inUse = 0;
  DebugLog("VELT_CloseSession: Session %hd closed", session_id);
  return 0;
}
