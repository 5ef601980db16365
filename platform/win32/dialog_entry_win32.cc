// The dialog entry points: each runs one engine dialog modally over the
// host's owner window on the shared checking context, and only one at a time
// (dialogActive is set while the dialog runs; a second call is refused).
#include <windows.h>

#include "config/check_dialog_logic.h"
#include "config/settings.h"
#include "engine/debug_log.h"
#include "platform/win32/dialogs_win32.h"
#include "velt.h"

namespace velt {
namespace {

// The owner must be a window (or none): a stale handle gives the result of
// a dialog that cannot be created instead of a dialog without an owner.
bool OwnerIsUsable(HWND owner) {
  // DialogBoxParamA returns 0 for an invalid owner, and 0 is not negative, so without this test
  // callers could take a dialog that never ran for one that ended normally.
  if (owner == nullptr || IsWindow(owner)) return true;
  DebugLog("dialog owner %p is not a window", static_cast<void*>(owner));
  return false;
}

// Returns the value the procedure gave to EndDialog, VELT_ERR_DIALOG for an unusable owner, or -1
// when the dialog cannot be created. The procedure gets params as the lparam of WM_INITDIALOG; the
// record may live on the caller's stack because this call returns only after the dialog has ended.
INT_PTR RunTopDialog(HINSTANCE module, const char* name, HWND owner,
                     DLGPROC procedure, void* params) {
  if (!OwnerIsUsable(owner)) return VELT_ERR_DIALOG;
  // Set after the owner check, so the early return cannot leave the flag on and block later calls.
  // The modal loop also dispatches the host's messages, so a host handler can call an entry point
  // again while the dialog is up; that call finds the flag and gets VELT_ERR_BUSY.
  dialogActive = true;
  const INT_PTR result = DialogBoxParamA(module, name, owner, procedure,
                                         reinterpret_cast<LPARAM>(params));
  dialogActive = false;
  if (result == -1) {
    // An integer resource id is a small number held in a pointer, not a string, so it must not
    // reach %s; such a name is logged as "#".
    DebugLog("dialog %s could not be created, error %lu",
             IS_INTRESOURCE(name) ? "#" : name, GetLastError());
  }
  return result;
}

// The check dialog's record on the shared context; the host's names come
// in the entry points' order (dictionaries before options).
CheckDialogParams CheckParams(VELT_Module templates, const char* check_dialog,
                              const char* dictionaries_dialog,
                              const char* options_dialog,
                              const char* new_dictionary_dialog) {
  // Zeroed first, so textControl, textOffset, showContext and contextLimit stay null or 0 unless
  // the entry point sets them.
  CheckDialogParams params = {};
  params.checker = &sharedContext;
  params.templateInstance = static_cast<HINSTANCE>(templates);
  params.checkSpellingTemplate = check_dialog;
  params.optionsTemplate = options_dialog;
  params.dictionariesTemplate = dictionaries_dialog;
  params.newDictionaryTemplate = new_dictionary_dialog;
  return params;
}

// For example 40000 becomes 32767, where a plain cast would give -25536; a small negative code
// such as -2 passes unchanged.
int16_t To16(int32_t value) {
  // A checked text longer than the 16-bit result can say reads as the
  // largest length, never as an error code.
  if (value > INT16_MAX) return INT16_MAX;
  return static_cast<int16_t>(value);
}

}  // namespace

// The text travels through the shared checker: VELTU_SetText puts it in, the dialog runs on that
// context, and VELTU_GetText supplies what goes back to the buffer. The caller must ensure 0 <=
// length < size, because the terminator is written at text[length].
int32_t RunCheckDialog(CheckDialogParams* params, HWND owner, char* text,
                       int32_t length, int32_t size) {
  text[length] = '\0';
  if (VELTU_SetText(params->checker, text) < 0) return VELT_ERR_NO_MEMORY;
  const INT_PTR result = RunTopDialog(
      TemplateModule(params->templateInstance, params->checkSpellingTemplate),
      TemplateName(params->checkSpellingTemplate, "CheckSpellingDlg"), owner,
      CheckDialogProc, params);
  // Done before the result is examined, so the checker's text reaches the host buffer even when
  // the dialog ended with a negative result.
  const int32_t copied =
      CopyTextBack(text, size, VELTU_GetText(params->checker));
  // Adds to the total rather than replacing it; the entry points set it to 0 before they start a
  // check.
  dialogWordCount += static_cast<uint32_t>(VELTU_GetWordCount(params->checker));
  if (result < 0) {
    return MapDialogResult(static_cast<int32_t>(result),
                           VELTU_GetSid(params->checker));
  }
  return copied;
}

}  // namespace velt

using velt::CheckDialogParams;
using velt::dialogActive;
using velt::sharedContext;

extern "C" {

VELT_API int32_t VELT_CALL VELT_CheckBlockDlgTmplt(
    VELT_Window owner, char* text, int32_t length, int32_t size,
    int16_t show_context, VELT_Module templates, const char* check_dialog,
    const char* dictionaries_dialog, const char* options_dialog,
    const char* new_dictionary_dialog) {
  if (dialogActive) return VELT_ERR_BUSY;
  // The length must leave room for the terminator: with size 10, length 9 passes and length 10 is
  // refused. The test comes before anything writes to the text.
  if (text == nullptr || length < 0 || size <= 0 || length >= size) {
    velt::DebugLog("VELT_CheckBlockDlg: text length %ld does not fit size %ld",
                   static_cast<long>(length), static_cast<long>(size));
    return VELT_ERR_BUFFER_TOO_SMALL;
  }
  // Loaded after the busy check, so a refused call does not reload the settings underneath the
  // dialog that is running.
  velt::LoadSettings();
  CheckDialogParams params =
      velt::CheckParams(templates, check_dialog, dictionaries_dialog,
                        options_dialog, new_dictionary_dialog);
  params.showContext = show_context;
  params.contextLimit = static_cast<uint32_t>(size);
  velt::dialogWordCount = 0;
  return velt::RunCheckDialog(&params, static_cast<HWND>(owner), text, length,
                              size);
}

VELT_API int32_t VELT_CALL VELT_CheckBlockDlg(VELT_Window owner, char* text,
                                              int32_t length, int32_t size,
                                              int16_t show_context) {
  // With null names, TemplateModule and TemplateName choose the engine's module and its own
  // template names, so the null module is not used.
  return VELT_CheckBlockDlgTmplt(owner, text, length, size, show_context,
                                 nullptr, nullptr, nullptr, nullptr, nullptr);
}

VELT_API int16_t VELT_CALL VELT_CheckCtrlDlgTmplt(
    VELT_Window owner, VELT_Window control, int16_t selection_only,
    VELT_Module templates, const char* check_dialog,
    const char* dictionaries_dialog, const char* options_dialog,
    const char* new_dictionary_dialog) {
  if (dialogActive) return VELT_ERR_BUSY;
  HWND text_control = static_cast<HWND>(control);
  velt::LoadSettings();
  if (text_control == nullptr || !IsWindow(text_control)) {
    velt::DebugLog("VELT_CheckCtrlDlg: control %p is not a window", control);
    // The code passes through MapDialogResult with the session id, just as a failed dialog run
    // does, so both failures reach the host in the same way.
    return static_cast<int16_t>(velt::MapDialogResult(
        VELT_ERR_DIALOG, velt::VELTU_GetSid(&sharedContext)));
  }
  CheckDialogParams params =
      velt::CheckParams(templates, check_dialog, dictionaries_dialog,
                        options_dialog, new_dictionary_dialog);
  params.textControl = text_control;
  velt::dialogWordCount = 0;
  return velt::To16(
      velt::LoadCtrlText(&params, static_cast<HWND>(owner), selection_only));
}

VELT_API int16_t VELT_CALL VELT_CheckCtrlDlg(VELT_Window owner,
                                             VELT_Window control,
                                             int16_t selection_only) {
  return VELT_CheckCtrlDlgTmplt(owner, control, selection_only, nullptr,
                                nullptr, nullptr, nullptr, nullptr);
}

VELT_API int16_t VELT_CALL VELT_EditLexDlgTmplt(
    VELT_Window owner, VELT_Module templates, const char* dictionaries_dialog,
    const char* new_dictionary_dialog) {
  if (dialogActive) return VELT_ERR_BUSY;
  velt::LoadSettings();
  // The new-dictionary template travels in the record because OnNewFile opens that dialog later,
  // from inside this one.
  velt::DictionariesDialogParams params = {
      &sharedContext, static_cast<HINSTANCE>(templates), new_dictionary_dialog};
  const INT_PTR result = velt::RunTopDialog(
      velt::TemplateModule(static_cast<HINSTANCE>(templates),
                           dictionaries_dialog),
      velt::TemplateName(dictionaries_dialog, "EditLexDlg"),
      static_cast<HWND>(owner), velt::DictionariesDialogProc, &params);
  return static_cast<int16_t>(velt::MapDialogResult(
      static_cast<int32_t>(result), velt::VELTU_GetSid(&sharedContext)));
}

VELT_API int16_t VELT_CALL VELT_EditLexDlg(VELT_Window owner) {
  return VELT_EditLexDlgTmplt(owner, velt::EngineModule(), nullptr, nullptr);
}

VELT_API int16_t VELT_CALL VELT_OptionsDlgTmplt(VELT_Window owner,
                                                VELT_Module templates,
                                                const char* options_dialog) {
  if (dialogActive) return VELT_ERR_BUSY;
  velt::LoadSettings();
  velt::OptionsDialogParams params = {&sharedContext};
  const INT_PTR result = velt::RunTopDialog(
      velt::TemplateModule(static_cast<HINSTANCE>(templates), options_dialog),
      velt::TemplateName(options_dialog, "OptionsDlg"),
      static_cast<HWND>(owner), velt::OptionsDialogProc, &params);
  // Result 1 is the one case that saves the settings; other results go through MapDialogResult
  // without a save here.
  if (result == 1) {
    // The new main lexicons open at the next load of the settings.
    velt::SaveSettings();
    return 1;
  }
  return static_cast<int16_t>(velt::MapDialogResult(
      static_cast<int32_t>(result), velt::VELTU_GetSid(&sharedContext)));
}

VELT_API int16_t VELT_CALL VELT_OptionsDlg(VELT_Window owner) {
  // The name is given, so TemplateModule uses the module passed with it, which here is the
  // engine's own.
  return VELT_OptionsDlgTmplt(owner, velt::EngineModule(), "OptionsDlg");
}

}  // extern "C"
