// Pieces every engine dialog uses: where templates come from, messages to
// all children (through the exported enumeration callback), the
// normal-weight font, the background brush, help and bounded text reads.
#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include "config/check_dialog_logic.h"
#include "config/lexicon_dialog_logic.h"
#include "config/profile_store.h"
#include "config/settings.h"
#include "engine/debug_log.h"
#include "platform/win32/dialogs_win32.h"
#include "text/string_util.h"
#include "velt.h"

namespace velt {

HINSTANCE EngineModule() {
  // Linked statically into a program, the templates are the program's own.
  return moduleHandle != nullptr ? static_cast<HINSTANCE>(moduleHandle)
                                 : GetModuleHandleA(nullptr);
}

// The name decides, not the module: a host module passed without a template name is ignored, since
// the engine's template would not be found there.
HINSTANCE TemplateModule(HINSTANCE host_module, const char* host_name) {
  return host_name != nullptr ? host_module : EngineModule();
}

namespace {

BOOL CALLBACK ForwardToChild(HWND child, LPARAM record) {
  return SndMsgEnumCb(child, record) != 0;
}

}  // namespace

void SendToChildren(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The record can live on the stack because EnumChildWindows calls back for the child windows
  // before it returns, and SendMessageA waits for each of them.
  VELT_ChildMessage record = {message, wparam, lparam};
  EnumChildWindows(window, ForwardToChild, reinterpret_cast<LPARAM>(&record));
}

// A non-zero "FontBold" also gives null, and the controls then keep the template's font. The
// controls do not take ownership of the new font, so the caller must delete it, as
// CloseDictionaries does.
HFONT MakeNormalWeightFont(HWND dialog) {
  if (Profile_ReadInt("FontBold", 0) != 0) return nullptr;
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  LOGFONTA description;
  // WM_GETFONT answers null when the dialog uses the system font; there is then no description to
  // copy.
  if (font == nullptr ||
      GetObjectA(font, sizeof description, &description) == 0) {
    return nullptr;
  }
  description.lfWeight = FW_NORMAL;
  HFONT normal = CreateFontIndirectA(&description);
  if (normal != nullptr) {
    SendToChildren(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(normal), FALSE);
  }
  return normal;
}

HBRUSH MakeFaceBrush() { return CreateSolidBrush(GetSysColor(COLOR_BTNFACE)); }

// The background colour set here fills the cells behind the text, and the returned brush fills the
// rest of the control, so both use the button-face colour. A dialog procedure returns the brush
// directly as its result for the WM_CTLCOLOR messages.
INT_PTR ColorBackground(HDC dc, HBRUSH brush) {
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<INT_PTR>(brush);
}

void OpenHelp(HWND owner, uint32_t context) {
  if (helpFile[0] == '\0') return;
  // The help viewer would show its own error box for a missing file.
  const DWORD attributes = GetFileAttributesA(helpFile);
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    LogLine("help file %s not found", helpFile);
    return;
  }
  WinHelpA(owner, helpFile, HELP_CONTEXT, context);
}

void ReadItemText(HWND dialog, int id, char* out, int size) {
  if (size <= 0) return;
  // Emptied first, so a control that is missing or has no text gives an empty string instead of
  // leftover bytes.
  out[0] = '\0';
  GetDlgItemTextA(dialog, id, out, size);
  out[size - 1] = '\0';
}

// The system's file dialog over this one; false when the user cancels.
bool ChooseFile(HWND dialog, bool save, const char* title_key,
                const char* title, const char* filter_key,
                const char* filter_text, const char* extension, char* path) {
  char title_text[kUiTextSize];
  StringTable_Lookup(title_key, title, title_text, sizeof title_text);
  char looked_up[256];
  StringTable_Lookup(filter_key, filter_text, looked_up, sizeof looked_up);
  // The system wants the filter as NUL-separated pairs closed by a double NUL, while the looked-up
  // text uses "|". The buffer is two bytes larger than looked_up, which leaves room for the
  // closing NULs.
  char filter[258];
  MakeFileFilter(looked_up, filter, sizeof filter);
  char directory[kLexPathSize];
  Str_Copy(directory, sizeof directory, userLexPath);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = dialog;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 1;
  // The system reads this buffer as the initial file name before it writes the choice, so callers
  // must pass a terminated string; the dictionaries dialog passes "".
  ofn.lpstrFile = path;
  ofn.nMaxFile = kLexPathSize;
  ofn.lpstrInitialDir = directory;
  ofn.lpstrTitle = title_text;
  ofn.lpstrDefExt = extension;
  ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
              OFN_NOCHANGEDIR |
              (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  // Zero also means that the system dialog failed, for instance when the chosen path does not fit
  // the buffer, so false is not proof of a cancel.
  return (save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn)) != 0;
}

}  // namespace velt

// The enumeration callback behind SendToChildren. message is not a message number but the address
// of a VELT_ChildMessage; with a null record nothing is sent. The constant 1 keeps the enumeration
// going.
extern "C" VELT_API int32_t VELT_CALL SndMsgEnumCb(VELT_Window child,
                                                   intptr_t message) {
  const auto* record = reinterpret_cast<const VELT_ChildMessage*>(message);
  if (record != nullptr) {
    SendMessageA(static_cast<HWND>(child), record->message, record->wparam,
                 record->lparam);
  }
  return 1;
}
