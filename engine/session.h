// Sessions: the process-wide session table and the per-session record that
// owns a lexicon table and a block table. Callers hold the engine lock.
#ifndef VELT_ENGINE_SESSION_H_
#define VELT_ENGINE_SESSION_H_

#include <cstdint>

#include "engine/slot_table.h"

namespace velt {

struct CompressorState;

struct Session {
  uint16_t inUse;
  SlotTable lexicons;  // of Lexicon records; lexicon id = index
  SlotTable blocks;    // of BlockSlot records; block id = index
  int16_t language;
  CompressorState* compressor;
  uint32_t options;
};

constexpr uint32_t kDefaultOptions = 0x000B8680;
constexpr int16_t kDefaultLanguage = 0x616D;

// The session with this id, or null when the id is not an open session.
Session* Session_Lookup(int16_t session_id);

}  // namespace velt

#endif  // VELT_ENGINE_SESSION_H_
