// The exported compression calls. Each works under the engine lock from
// start to end, since the compressor state hangs off the session record.
#include "engine/call_frame.h"
#include "engine/debug_log.h"
#include "engine/session.h"
#include "lexicon/lexicon_compressor.h"
#include "velt.h"

using namespace velt;

// Builds a compressed lexicon over several calls on one session: Init attaches a compressor to the
// session, File feeds it one input per call, and End finishes it or Abort drops it. The session's
// compressor pointer carries the progress between calls, and File refuses to run while it is null.
// End and Abort both discard the state and clear the pointer, so a later build starts again with
// Init.
extern "C" VELT_API int16_t VELT_CALL VELT_CompressLexInit(
    int16_t session_id, const char* output_file, const char* suffix_file,
    int16_t language, uint32_t* lines) {
  CallFrame frame("VELT_CompressLexInit");
  if (int16_t rc = frame.Lock(); rc != 0) return rc;
  Session* session = frame.ValidateSession(session_id);
  if (session == nullptr) return VELT_ERR_BAD_SESSION;
  // A compressor left by an earlier Init is reused, not reallocated. It also stays attached if
  // LexSq_Init fails, until End or Abort discards it.
  if (session->compressor == nullptr) {
    session->compressor = Compressor_New();
    if (session->compressor == nullptr) {
      DebugLog("VELT_CompressLexInit: out of memory");
      return VELT_ERR_NO_MEMORY;
    }
  }
  if (output_file == nullptr) output_file = "";
  return LexSq_Init(session->compressor, output_file, suffix_file, language,
                    lines);
}

extern "C" VELT_API int16_t VELT_CALL VELT_CompressLexFile(
    int16_t session_id, const char* input_file, uint32_t* lines) {
  CallFrame frame("VELT_CompressLexFile");
  if (int16_t rc = frame.Lock(); rc != 0) return rc;
  Session* session = frame.ValidateSession(session_id);
  if (session == nullptr) return VELT_ERR_BAD_SESSION;
  if (session->compressor == nullptr) {
    DebugLog("VELT_CompressLexFile: call VELT_CompressLexInit first");
    return VELT_ERR_UNSUPPORTED;
  }
  if (input_file == nullptr) input_file = "";
  return LexSq_AddFile(session->compressor, input_file, lines);
}

extern "C" VELT_API int16_t VELT_CALL VELT_CompressLexEnd(int16_t session_id) {
  CallFrame frame("VELT_CompressLexEnd");
  if (int16_t rc = frame.Lock(); rc != 0) return rc;
  Session* session = frame.ValidateSession(session_id);
  if (session == nullptr) return VELT_ERR_BAD_SESSION;
  CompressorState* state = session->compressor;
  // With nothing started, or after an Abort, End reports success.
  if (state == nullptr) return 0;
  // The result is saved first because the state is discarded even when finishing fails, so End
  // cannot be retried.
  int16_t rc = LexSq_Finish(state);
  Compressor_Discard(state);
  session->compressor = nullptr;
  return rc;
}

extern "C" VELT_API void VELT_CALL VELT_CompressLexAbort(int16_t session_id) {
  CallFrame frame("VELT_CompressLexAbort");
  if (frame.Lock() != 0) return;
  Session* session = frame.ValidateSession(session_id);
  if (session == nullptr) return;
  Compressor_Discard(session->compressor);
  // Left set, the pointer would make the next Init reuse discarded state.
  session->compressor = nullptr;
}
