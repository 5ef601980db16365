// The dialog entry points where the engine has no window system to assume
// (POSIX): each refuses with VELT_ERR_UNSUPPORTED and says so in the log.
// The Win32 dialogs live in platform/win32.
#if !defined(_WIN32)

#include "engine/debug_log.h"
#include "velt.h"

namespace {

// Gives hosts outside Win32 the exported dialog functions to link against, though none of them
// opens a dialog. Each one passes its own name to Unsupported, which writes one log line and
// returns the error code that the entry point hands on. Arguments are ignored and no state is kept
// here, so null windows are fine and the order of calls does not matter.
int16_t Unsupported(const char* entry) {
  velt::DebugLog("%s: no dialogs on this platform", entry);
  return VELT_ERR_UNSUPPORTED;
}

}  // namespace

extern "C" {

// The int16_t code widens to int32_t with its value unchanged. The text buffer is neither read nor
// written.
VELT_API int32_t VELT_CALL VELT_CheckBlockDlg(VELT_Window, char*, int32_t,
                                              int32_t, int16_t) {
  return Unsupported("VELT_CheckBlockDlg");
}

VELT_API int32_t VELT_CALL VELT_CheckBlockDlgTmplt(VELT_Window, char*, int32_t,
                                                   int32_t, int16_t,
                                                   VELT_Module, const char*,
                                                   const char*, const char*,
                                                   const char*) {
  return Unsupported("VELT_CheckBlockDlgTmplt");
}

VELT_API int16_t VELT_CALL VELT_CheckCtrlDlg(VELT_Window, VELT_Window,
                                             int16_t) {
  return Unsupported("VELT_CheckCtrlDlg");
}

// The string has to repeat the function's name exactly, since the log line is built from it and
// the test compares the whole line.
VELT_API int16_t VELT_CALL VELT_CheckCtrlDlgTmplt(VELT_Window, VELT_Window,
                                                  int16_t, VELT_Module,
                                                  const char*, const char*,
                                                  const char*, const char*) {
  return Unsupported("VELT_CheckCtrlDlgTmplt");
}

VELT_API int16_t VELT_CALL VELT_EditLexDlg(VELT_Window) {
  return Unsupported("VELT_EditLexDlg");
}

VELT_API int16_t VELT_CALL VELT_EditLexDlgTmplt(VELT_Window, VELT_Module,
                                                const char*, const char*) {
  return Unsupported("VELT_EditLexDlgTmplt");
}

VELT_API int16_t VELT_CALL VELT_OptionsDlg(VELT_Window) {
  return Unsupported("VELT_OptionsDlg");
}

// The parameters stay unnamed because none is used, but their types must still match the
// declaration.
VELT_API int16_t VELT_CALL VELT_OptionsDlgTmplt(VELT_Window, VELT_Module,
                                                const char*) {
  return Unsupported("VELT_OptionsDlgTmplt");
}

}  // extern "C"

#endif  // !defined(_WIN32)
