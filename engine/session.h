// Sessions: the process-wide session table and the per-session record that
// owns a lexicon table and a block table. Callers hold the engine lock.
#ifndef VELT_ENGINE_SESSION_H_
#define VELT_ENGINE_SESSION_H_

#include <cstdint>

#include "engine/slot_table.h"

namespace velt {

struct CompressorState;
struct Lexicon;

// A session's lexicon list as the checker and the suggestion engine walk
// it: a pointer to a copy of every lexicon slot in id order (free slots
// included), then null. The session keeps one, made when a call first
// needs it (LexiconSnapshot_Make, call_frame.h) and dropped by every change
// of a lexicon slot, so a call that only reads the list copies nothing. A
// list never changes once made: work that runs after the lock is released
// may go on walking it while another thread opens or closes a lexicon of
// the session, which is why a dropped list is kept until the session
// closes.
struct LexiconSnapshot {
  Lexicon** list;                 // count + 1 entries
  LexiconSnapshot* next_dropped;  // the session's lists dropped before it
};

struct Session {
  uint16_t inUse;
  SlotTable lexicons;  // of Lexicon records; lexicon id = index
  SlotTable blocks;    // of BlockSlot records; block id = index
  int16_t language;
  CompressorState* compressor;
  uint32_t options;
  uint32_t serial;               // unique per open in this process; never 0
  LexiconSnapshot* lexiconList;  // null until a call needs it
  LexiconSnapshot* droppedLists;
};

constexpr uint32_t kDefaultOptions = 0x000B8680;
constexpr int16_t kDefaultLanguage = 0x616D;

// The session with this id, or null when the id is not an open session.
Session* Session_Lookup(int16_t session_id);

// Call under the engine lock after any change of session->lexicons (a slot
// appended, filled or freed, a record rewritten): the next call that hands
// out the list makes a new one.
void Session_LexiconsChanged(Session* session);
// Frees the session's lexicon lists, current and dropped (when it closes).
void Session_FreeLexiconLists(Session* session);

// The serial of an open session, for holders of an id that must tell their
// session from a later one reusing the slot (the shared checking context).
// 0 when the id is not open or the engine lock was not had within timeout_ms.
uint32_t Session_Serial(int16_t session_id, uint32_t timeout_ms);
// The option mask of the session when it is still the one with this serial:
// true, or false (nothing written) when it is not or the lock was not had
// within timeout_ms. Used where waiting the full lock timeout is not allowed.
bool Session_OptionsIfSerial(int16_t session_id, uint32_t serial,
                             uint32_t timeout_ms, uint32_t* options);

}  // namespace velt

#endif  // VELT_ENGINE_SESSION_H_
