// What the engine's Win32 dialogs share: their parameter records, the
// text-control adapter, fonts, brushes, help and template look-up, and the
// modal runs of each dialog. Only the files of platform/win32 include it.
#ifndef VELT_PLATFORM_WIN32_DIALOGS_WIN32_H_
#define VELT_PLATFORM_WIN32_DIALOGS_WIN32_H_

#include <windows.h>

#include <cstdint>

#include "config/check_context.h"

namespace velt {

// The check-spelling dialog's creation parameter: ten 32-bit fields on the
// 32-bit DLL, in this order (hosts that run SpellCheckDlgProc on a template
// of their own pass it).
struct CheckDialogParams {
  CheckContext* checker;
  HWND textControl;     // the control that shows the text, or null
  uint32_t textOffset;  // control position of working-text offset 0
  int32_t showContext;  // non-zero: the context pane is shown
  uint32_t contextLimit;
  HINSTANCE templateInstance;
  const char* checkSpellingTemplate;  // null: the engine's template
  const char* optionsTemplate;
  const char* dictionariesTemplate;
  const char* newDictionaryTemplate;
};

struct OptionsDialogParams {
  CheckContext* checker;
};

struct DictionariesDialogParams {
  CheckContext* checker;
  HINSTANCE templateInstance;
  const char* newDictionaryTemplate;
};

// The module and name a dialog template comes from: the host's module when
// the host names a template, else the engine's own template.
HINSTANCE EngineModule();
HINSTANCE TemplateModule(HINSTANCE host_module, const char* host_name);
inline const char* TemplateName(const char* host_name,
                                const char* engine_name) {
  return host_name != nullptr ? host_name : engine_name;
}

// The dialog procedures (the exported names forward to these).
INT_PTR CALLBACK CheckDialogProc(HWND dialog, UINT message, WPARAM wparam,
                                 LPARAM lparam);
INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wparam,
                                   LPARAM lparam);
INT_PTR CALLBACK DictionariesDialogProc(HWND dialog, UINT message,
                                        WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK NewLexDialogProc(HWND dialog, UINT message, WPARAM wparam,
                                  LPARAM lparam);

// What the dictionaries dialog shares with the new-dictionary dialog it
// opens: the font and brush, and the new dictionary's path and language
// (read after the new-dictionary dialog ends with 0).
struct LexDialogShared {
  HFONT font;
  HBRUSH brush;
  char newPath[kLexPathSize];
  uint16_t newLanguage;
};
extern LexDialogShared lexDialogShared;

// Sends a message to every child window of window, recursively.
void SendToChildren(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// With the profile's "FontBold" at 0: a normal-weight copy of the dialog's
// font, set on every child; null when there is no font or it cannot be made.
HFONT MakeNormalWeightFont(HWND dialog);
// The background brush of the dialogs: the system's button-face colour.
HBRUSH MakeFaceBrush();
INT_PTR ColorBackground(HDC dc, HBRUSH brush);
// Opens the "HelpFile" setting at a help context; nothing visible when none
// is set, a log line when the file is missing.
void OpenHelp(HWND owner, uint32_t context);
// Reads a control's text into out (at most size - 1 characters).
void ReadItemText(HWND dialog, int id, char* out, int size);

// The text-control adapter: edit and rich-edit controls, told apart by
// their window class (or by the profile for classes it does not know).
enum class CtrlKind { kEdit = 0, kRichEdit1 = 1, kRichEdit2 = 2 };
CtrlKind GetCtrlKind(HWND control);
uint32_t GetCtrlSel(HWND control, uint32_t* start, uint32_t* end);
void SetCtrlSel(HWND control, uint32_t start, uint32_t end);
void ScrollCtrlCaret(HWND control);
void ReplaceCtrlSel(HWND control, const char* text);
int16_t GetCtrlCharPos(HWND control, uint32_t position, POINT* point);
void GetCtrlText(HWND control, char* destination, uint32_t capacity);
int32_t GetCtrlSelText(HWND control, char* destination, uint32_t capacity);
// Builds the working buffer of a control check and runs the dialog on it.
int32_t LoadCtrlText(CheckDialogParams* params, HWND owner,
                     int16_t selection_only);

// Runs the check-spelling dialog over a host buffer and copies the result
// back (at most size - 1 characters); the new length or a negative code.
int32_t RunCheckDialog(CheckDialogParams* params, HWND owner, char* text,
                       int32_t length, int32_t size);
// The nested runs the check dialog starts; -1 when the dialog cannot be made.
INT_PTR RunOptionsDialog(HWND owner, HINSTANCE module, const char* name,
                         CheckContext* checker);
INT_PTR RunDictionariesDialog(HWND owner, HINSTANCE module, const char* name,
                              DictionariesDialogParams* params);

// The system's open or save dialog over dialog, starting in "UserLexPath",
// with the title and "|"-separated filter looked up in the string table;
// path (kLexPathSize bytes) holds the choice. False when the user cancels.
bool ChooseFile(HWND dialog, bool save, const char* title_key,
                const char* title, const char* filter_key,
                const char* filter_text, const char* extension, char* path);
// The filter text of dictionary files, shared by the dialogs that ask for one.
constexpr const char* kLexFilter =
    "Dictionary files (*.tlx)|*.tlx|External dictionaries (*.dic)|*.dic|"
    "Text files (*.txt)|*.txt|All files (*.*)|*.*|";

}  // namespace velt

#endif  // VELT_PLATFORM_WIN32_DIALOGS_WIN32_H_
