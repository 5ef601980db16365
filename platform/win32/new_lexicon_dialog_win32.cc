// The new-dictionary dialog: asks for the file name and the language of a
// user dictionary to create and leaves both in lexDialogShared; the
// dictionaries dialog that opened it creates the file.
#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <cstring>

#include "config/check_dialog_logic.h"
#include "config/lexicon_dialog_logic.h"
#include "config/profile_store.h"
#include "config/settings.h"
#include "platform/win32/dialogs_win32.h"
#include "text/string_util.h"
#include "ui/dialog_ids.h"
#include "velt.h"

namespace velt {
namespace {

// Drives the dialog through one procedure: WM_INITDIALOG fills the language list and records in
// g_language_items the row each language got, and OK uses that table to turn the selected row back
// into a language id. Browse only suggests a path by putting it in the name field; OK composes
// lexDialogShared.newPath anew from that field, so typed text counts as much as a browsed one. The
// opener learns the outcome from the EndDialog code, 0 for OK or VELT_ERR_CANCELED, and must read
// the shared fields after it.
int g_language_items[kLanguageNameCount];  // list index of each language

BOOL OnInitDialog(HWND dialog) {
  // Cleared first, so a path from an earlier run does not show up as this run's answer.
  lexDialogShared.newPath[0] = '\0';
  HWND list = GetDlgItem(dialog, IDC_NEWLEX_LANGUAGE);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < kLanguageNameCount; ++i) {
    char name[81];
    StringTable_Lookup(kLanguageNames[i].key, kLanguageNames[i].english, name,
                       sizeof name);
    g_language_items[i] = static_cast<int>(
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name)));
  }
  SendMessageA(list, CB_SETCURSEL, 0, 0);
  // A font already in the shared state is reused and sent to the controls, unless FontBold is set.
  // A new one is made only when there is none, and nothing in this dialog deletes it.
  if (lexDialogShared.font == nullptr) {
    lexDialogShared.font = MakeNormalWeightFont(dialog);
  } else if (Profile_ReadInt("FontBold", 0) == 0) {
    SendToChildren(dialog, WM_SETFONT,
                   reinterpret_cast<WPARAM>(lexDialogShared.font), FALSE);
  }
  return TRUE;
}

void OnBrowse(HWND dialog) {
  if (ChooseFile(dialog, true, "NewLexFileStr", "Create Dictionary File",
                 "LexFileFilterStr", kLexFilter, "tlx",
                 lexDialogShared.newPath)) {
    SetDlgItemTextA(dialog, IDC_NEWLEX_NAME, lexDialogShared.newPath);
  }
}

void OnOk(HWND dialog) {
  // Stays the language when no row is selected.
  lexDialogShared.newLanguage = 0x7878;
  char name[kLexPathSize];
  ReadItemText(dialog, IDC_NEWLEX_NAME, name, sizeof name);
  char directory[kLexPathSize];
  Str_Copy(directory, sizeof directory, userLexPath);
  ComposeNewLexPath(name, directory, lexDialogShared.newPath,
                    sizeof lexDialogShared.newPath);
  const LRESULT item =
      SendDlgItemMessageA(dialog, IDC_NEWLEX_LANGUAGE, CB_GETCURSEL, 0, 0);
  for (int i = 0; i < kLanguageNameCount; ++i) {
    // A failed CB_ADDSTRING leaves CB_ERR in the table, the same value as no selection; without
    // the first test the two would match.
    if (item != CB_ERR && g_language_items[i] == item) {
      lexDialogShared.newLanguage = kLanguageNames[i].id;
    }
  }
  EndDialog(dialog, 0);
}

}  // namespace

INT_PTR CALLBACK NewLexDialogProc(HWND dialog, UINT message, WPARAM wparam,
                                  LPARAM lparam) {
  (void)lparam;
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog);
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_VELT_OK:
          OnOk(dialog);
          break;
        case IDC_VELT_CANCEL:
          EndDialog(dialog, VELT_ERR_CANCELED);
          break;
        case IDC_NEWLEX_BROWSE:
          OnBrowse(dialog);
          break;
        case IDC_VELT_HELP:
          OpenHelp(dialog, VELT_HELP_NEW_DICTIONARY);
          break;
        default:
          break;
      }
      return TRUE;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // FALSE leaves the default colours. For these messages the procedure's own return value is
      // the brush the system paints with, so it is returned directly.
      if (lexDialogShared.brush == nullptr) return FALSE;
      return ColorBackground(reinterpret_cast<HDC>(wparam),
                             lexDialogShared.brush);
    default:
      return FALSE;
  }
}

}  // namespace velt

extern "C" VELT_API intptr_t VELT_CALL NewLexDlgProc(VELT_Window dialog,
                                                     uint32_t message,
                                                     uintptr_t wparam,
                                                     intptr_t lparam) {
  return velt::NewLexDialogProc(static_cast<HWND>(dialog), message, wparam,
                                lparam);
}
