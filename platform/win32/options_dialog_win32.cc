// The options dialog: the shared session's checking options, the suggestion
// speed and the main-dictionary language. Nothing changes before OK; OK sets
// each choice on the shared session and writes it to the profile.
#include <windows.h>

#include "config/check_dialog_logic.h"
#include "config/language_table.h"
#include "config/profile_store.h"
#include "config/settings.h"
#include "platform/win32/dialogs_win32.h"
#include "text/string_util.h"
#include "ui/dialog_ids.h"
#include "velt.h"

namespace velt {
namespace {

// Shows the options of one CheckContext and applies them on OK. RunOptionsDialog hands its params
// over as the LPARAM of WM_INITDIALOG; they are kept in g_options, where later commands find the
// context. Loading and saving the check boxes walk the same table, kOptionBoxes, while
// FillLanguages stores a language-table index with each row so that OnOk can load the entry again.
// The dialog ends with 0, with 1 when OK changed the main dictionary files, or with
// VELT_ERR_CANCELED.
struct OptionsDialogState {
  // Not owned: it points to the opener's params and is null until WM_INITDIALOG has come.
  OptionsDialogParams* params = nullptr;
  // The brush and the font are made in OnInitDialog and deleted in CloseOptions.
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
};
OptionsDialogState g_options;  // the host's UI thread only

// The check boxes in the order OK reads and writes them.
struct OptionBox {
  int id;
  const char* key;
  int16_t (*get)(const CheckContext*);
  void (*set)(CheckContext*, int16_t);
};
// One row is all a box needs to be shown, applied and saved; its id must match a check box in the
// dialog template.
const OptionBox kOptionBoxes[] = {
    {IDC_OPT_IGNORE_CAPPED, "IgnoreCappedWords", VELTU_GetIgnoreCappedWords,
     VELTU_SetIgnoreCappedWords},
    {IDC_OPT_ALL_CAPS, "IgnoreAllCapsWords", VELTU_GetIgnoreAllCapsWords,
     VELTU_SetIgnoreAllCapsWords},
    {IDC_OPT_MIXED_DIGITS, "IgnoreMixedDigits", VELTU_GetIgnoreMixedDigits,
     VELTU_SetIgnoreMixedDigits},
    {IDC_OPT_MIXED_CASE, "IgnoreMixedCase", VELTU_GetIgnoreMixedCase,
     VELTU_SetIgnoreMixedCase},
    {IDC_OPT_DOMAIN_NAMES, "IgnoreDomainNames", VELTU_GetIgnoreDomainNames,
     VELTU_SetIgnoreDomainNames},
    {IDC_OPT_CASE_SENSITIVE, "CaseSensitive", VELTU_GetCaseSensitive,
     VELTU_SetCaseSensitive},
    {IDC_OPT_DOUBLED, "ReportDoubledWords", VELTU_GetReportDoubledWords,
     VELTU_SetReportDoubledWords},
    {IDC_OPT_SPLIT, "SuggestSplitWords", VELTU_GetSuggestSplitWords,
     VELTU_SetSuggestSplitWords},
    {IDC_OPT_PHONETIC, "PhoneticSuggestions", VELTU_GetPhoneticSuggestions,
     VELTU_SetPhoneticSuggestions},
    {IDC_OPT_TYPOGRAPHICAL, "TypographicalSuggestions",
     VELTU_GetTypographicalSuggestions, VELTU_SetTypographicalSuggestions},
    {IDC_OPT_AUTO_CORRECT, "AutoCorrect", VELTU_GetAutoCorrect,
     VELTU_SetAutoCorrect},
};
// The position is the speed number, 0 to 2, shared with SpeedButtonForDepth and
// DepthForSpeedButton, so the order must not change.
const int kSpeedButtons[] = {IDC_OPT_FAST, IDC_OPT_MODERATE, IDC_OPT_SLOW};

// Lists only languages whose entry loads and whose files are installed, then selects the one that
// Language_Preselect picks from the stored file list and the session's current options.
void FillLanguages(HWND dialog, CheckContext* ctx) {
  HWND box = GetDlgItem(dialog, IDC_OPT_LANGUAGE);
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  char stored[kLexPathSize];
  Profile_ReadString("MainLexFiles", "", stored, sizeof stored);
  // Filled by table index, with gaps where an entry does not load; listed names the usable ones in
  // row order.
  LanguageEntry effective[kLanguageCount];
  int listed[kLanguageCount];
  int count = 0;
  for (int i = 0; i < kLanguageCount; ++i) {
    if (!LoadLanguageEntry(i, &effective[i])) continue;
    if (!Language_IsInstalled(effective[i], mainLexPath)) continue;
    char name[51];
    Language_DisplayName(effective[i], name, sizeof name);
    const LRESULT item =
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // CB_ERR and CB_ERRSPACE are both negative. Skipping here keeps listed free of languages that
    // have no row.
    if (item < 0) continue;
    // Row and table index differ once a language is skipped, so the index travels with the row for
    // OnOk to read.
    SendMessageA(box, CB_SETITEMDATA, item, i);
    listed[count++] = i;
  }
  const LanguageOptions current = {VELTU_GetSplitContractedWords(ctx),
                                   VELTU_GetSplitWords(ctx),
                                   VELTU_GetAllowAccentedCaps(ctx)};
  const int chosen =
      Language_Preselect(listed, count, effective, stored, current);
  // Turns the table index back into a row: with listed = {0, 2, 5} and chosen = 5, row 2 is
  // selected. This relies on the box keeping the order of insertion. If chosen is not listed, no
  // row is selected and OK leaves the language alone.
  for (int item = 0; item < count; ++item) {
    if (listed[item] == chosen) {
      SendMessageA(box, CB_SETCURSEL, item, 0);
      break;
    }
  }
}

BOOL OnInitDialog(HWND dialog, OptionsDialogParams* params) {
  g_options.params = params;
  CheckContext* ctx = params->checker;
  for (const OptionBox& box : kOptionBoxes) {
    CheckDlgButton(dialog, box.id,
                   box.get(ctx) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  const int speed = SpeedButtonForDepth(VELTU_GetMinSuggestDepth(ctx));
  // Each button is set explicitly, because CheckDlgButton does not clear the others in its group.
  for (int i = 0; i < 3; ++i) {
    CheckDlgButton(dialog, kSpeedButtons[i],
                   i == speed ? BST_CHECKED : BST_UNCHECKED);
  }
  FillLanguages(dialog, ctx);
  g_options.font = MakeNormalWeightFont(dialog);
  g_options.brush = MakeFaceBrush();
  return TRUE;
}

// OK and Cancel both leave through here. Each handle is set to null after its deletion, so a late
// colour message gets the default colours instead of a deleted brush.
void CloseOptions(HWND dialog, INT_PTR result) {
  if (g_options.brush != nullptr) DeleteObject(g_options.brush);
  g_options.brush = nullptr;
  if (g_options.font != nullptr) DeleteObject(g_options.font);
  g_options.font = nullptr;
  EndDialog(dialog, result);
}

void OnOk(HWND dialog) {
  CheckContext* ctx = g_options.params->checker;
  for (const OptionBox& box : kOptionBoxes) {
    // The comparison gives exactly 1 or 0, and the same number goes to the session and to the
    // profile.
    const int16_t on = IsDlgButtonChecked(dialog, box.id) == BST_CHECKED;
    box.set(ctx, on);
    Profile_WriteInt(box.key, on);
  }
  // Slow is the fallback when neither of the other two buttons is checked.
  int speed = 2;
  if (IsDlgButtonChecked(dialog, IDC_OPT_FAST) == BST_CHECKED) {
    speed = 0;
  } else if (IsDlgButtonChecked(dialog, IDC_OPT_MODERATE) == BST_CHECKED) {
    speed = 1;
  }
  const int16_t depth = DepthForSpeedButton(speed);
  VELTU_SetMinSuggestDepth(ctx, depth);
  Profile_WriteInt("MinSuggestDepth", depth);
  INT_PTR result = 0;
  HWND box = GetDlgItem(dialog, IDC_OPT_LANGUAGE);
  const LRESULT item = SendMessageA(box, CB_GETCURSEL, 0, 0);
  LanguageEntry entry;
  // The CB_ERR test comes first, so without a selection no item data is read and the language
  // settings stay as they are.
  if (item != CB_ERR && LoadLanguageEntry(static_cast<int>(SendMessageA(
                                              box, CB_GETITEMDATA, item, 0)),
                                          &entry)) {
    char stored[kLexPathSize];
    Profile_ReadString("MainLexFiles", "", stored, sizeof stored);
    // Compared without regard to case: "A.tlx" against a stored "a.tlx" is no change, so nothing
    // is written and the result stays 0.
    if (Str_CompareNoCase(entry.lexFiles, stored) != 0) {
      Profile_WriteString("MainLexFiles", entry.lexFiles);
      LogLine("MainLexFiles set to %s", entry.lexFiles);
      result = 1;
    }
    // Applied even when the file list is unchanged. These three go to the session only; no profile
    // key is written for them here.
    VELTU_SetSplitContractedWords(ctx, entry.splitContractedWords);
    VELTU_SetSplitWords(ctx, entry.splitWords);
    VELTU_SetAllowAccentedCaps(ctx, entry.allowAccentedCaps);
  }
  CloseOptions(dialog, result);
}

}  // namespace

INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wparam,
                                   LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog,
                          reinterpret_cast<OptionsDialogParams*>(lparam));
    case WM_COMMAND:
      // Controls can send WM_COMMAND while the dialog is still being created, before
      // WM_INITDIALOG; OnOk would then go through a null pointer.
      if (g_options.params == nullptr) return FALSE;
      switch (LOWORD(wparam)) {
        case IDC_VELT_OK:
          OnOk(dialog);
          break;
        case IDC_VELT_CANCEL:
          CloseOptions(dialog, VELT_ERR_CANCELED);
          break;
        case IDC_VELT_HELP:
          OpenHelp(dialog, VELT_HELP_OPTIONS);
          break;
        default:
          break;
      }
      return TRUE;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      if (g_options.brush == nullptr) return FALSE;
      return ColorBackground(reinterpret_cast<HDC>(wparam), g_options.brush);
    default:
      return FALSE;
  }
}

// The params can live on this stack frame because DialogBoxParamA returns only after the dialog
// has ended. The previous pointer is put back afterwards, so g_options never keeps the address of
// a finished frame and an outer options dialog finds its own params again.
INT_PTR RunOptionsDialog(HWND owner, HINSTANCE module, const char* name,
                         CheckContext* checker) {
  OptionsDialogParams params = {checker};
  OptionsDialogParams* outer = g_options.params;
  const INT_PTR result = DialogBoxParamA(module, name, owner, OptionsDialogProc,
                                         reinterpret_cast<LPARAM>(&params));
  g_options.params = outer;
  return result;
}

}  // namespace velt

// A host that runs its own template with this procedure must pass an OptionsDialogParams pointer
// as the dialog's init parameter, since WM_INITDIALOG reads through it at once.
extern "C" VELT_API intptr_t VELT_CALL OptionsDlgProc(VELT_Window dialog,
                                                      uint32_t message,
                                                      uintptr_t wparam,
                                                      intptr_t lparam) {
  return velt::OptionsDialogProc(static_cast<HWND>(dialog), message, wparam,
                                 lparam);
}
