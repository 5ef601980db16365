// VELT_SetOption and VELT_GetOption: a session's option bits and its
// language id, read and written under the engine lock.
#include <cstdint>

#include "engine/call_frame.h"
#include "engine/session.h"
#include "velt.h"

// Both calls take the engine lock through a CallFrame, resolve the id to a session and then work
// on either the language field or the option mask. The language selector is tested first, because
// its value would otherwise be taken for mask bits. Setting returns the previous state, which for
// the mask is 0 or 1.
extern "C" VELT_API int32_t VELT_CALL VELT_SetOption(int16_t session_id,
                                                     uint32_t option,
                                                     uint32_t value) {
  velt::CallFrame frame("VELT_SetOption");
  if (int16_t rc = frame.Lock(); rc != 0) return rc;
  velt::Session* session = frame.ValidateSession(session_id);
  if (session == nullptr) return VELT_ERR_BAD_SESSION;
  if (option == VELT_OPTION_LANGUAGE) {
    int32_t previous = session->language;
    // Higher bits are dropped: 0x12345678 stores 0x5678, and 0xFFFF reads back as -1.
    session->language = static_cast<int16_t>(value & 0xFFFF);
    return previous;
  }
  // With several bits in option, one set bit is enough for 1: mask 0x2 and option 0x3 give 1.
  int32_t previous = (session->options & option) != 0 ? 1 : 0;
  if (value != 0) {
    session->options |= option;
  } else {
    session->options &= ~option;
  }
  return previous;
}

extern "C" VELT_API int32_t VELT_CALL VELT_GetOption(int16_t session_id,
                                                     uint32_t option) {
  velt::CallFrame frame("VELT_GetOption");
  if (int16_t rc = frame.Lock(); rc != 0) return rc;
  velt::Session* session = frame.ValidateSession(session_id);
  if (session == nullptr) return VELT_ERR_BAD_SESSION;
  if (option == VELT_OPTION_LANGUAGE) return session->language;
  return (session->options & option) != 0 ? 1 : 0;
}
