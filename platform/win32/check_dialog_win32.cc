// The check-spelling dialog: shows each problem of the working text with its
// label and suggestions and carries out the user's decision, mirroring every
// change into the visible control (the host's control or the context pane).
// One engine dialog runs at a time, so its state is process-wide.
#include <windows.h>

#include <cstring>

#include "config/check_dialog_logic.h"
#include "config/profile_store.h"
#include "config/settings.h"
#include "platform/win32/dialogs_win32.h"
#include "text/string_util.h"
#include "ui/dialog_ids.h"
#include "velt.h"

namespace velt {
namespace {

// Runs the modal check as a cycle: CheckNextProblem walks the working text to a problem and fills
// the controls, OnCommand passes the user's decision to a handler, and the handlers that settle a
// problem call CheckNextProblem again until the text ends. This struct is the state they share.
// OnInitDialog must store params before anything else runs, since the handlers reach the checker
// and the visible control through it. EndCheckDialog releases the font and brush on each way out,
// whether finished, canceled or failed.
struct CheckDialogState {
  CheckDialogParams* params = nullptr;
  bool doubled = false;
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
};
CheckDialogState g_check;  // the host's UI thread only

// Dereferences params unchecked, so it may only be called once OnInitDialog has stored them.
CheckContext* Ctx() { return g_check.params->checker; }

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void SetItemTextFromTable(HWND dialog, int id, const UiText& text) {
  char buffer[kUiTextSize];
  StringTable_Lookup(text.key, text.english, buffer, sizeof buffer);
  SetDlgItemTextA(dialog, id, buffer);
}

// Collects screen coordinates and leaves the decision to PlaceCheckDialogAt; the window stays
// where it is when that returns false.
void PlaceCheckDialog(HWND dialog) {
  PlacementInput in{};
  in.originSet = dialogOriginSet;
  in.originX = dialogOriginX;
  in.originY = dialogOriginY;
  RECT desktop, window;
  GetWindowRect(GetDesktopWindow(), &desktop);
  GetWindowRect(dialog, &window);
  in.desktop = {desktop.left, desktop.top, desktop.right, desktop.bottom};
  in.dialog = {window.left, window.top, window.right, window.bottom};
  in.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  HWND control = g_check.params->textControl;
  // The context pane lies inside this dialog and moves with it, so its selection is no fixed point
  // to place the dialog by. Only a separate host control supplies one.
  if (control != nullptr && control != Item(dialog, IDC_CHECK_CONTEXT)) {
    uint32_t start = 0, end = 0;
    GetCtrlSel(control, &start, &end);
    POINT point = {0, 0};
    // Zero means the position was found. It is relative to the control, while the rectangles above
    // are in screen coordinates, hence the conversion; on any other result havePoint stays false.
    if (GetCtrlCharPos(control, start, &point) == 0) {
      ClientToScreen(control, &point);
      in.havePoint = true;
      in.pointX = point.x;
      in.pointY = point.y;
    }
  }
  int32_t x = 0, y = 0;
  if (PlaceCheckDialogAt(in, &x, &y)) {
    // The zero width and height are ignored because of SWP_NOSIZE. A real move also brings
    // WM_MOVE, which stores the new corner in dialogOriginX and dialogOriginY.
    SetWindowPos(dialog, nullptr, x, y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Keeps the visible control in step with the working text.
class ControlMirror : public TextMirror {
 public:
  explicit ControlMirror(HWND dialog) : dialog_(dialog) {}
  void Show(uint32_t p, uint32_t n) override {
    HWND control = g_check.params->textControl;
    if (control == nullptr) return;
    // Positions in the working text start at textOffset within the control. With an offset of 100,
    // a word at 7 of length 5 is selected from 107 to 112.
    const uint32_t offset = g_check.params->textOffset;
    SetCtrlSel(control, offset + p, offset + p + n);
    ScrollCtrlCaret(control);
    PlaceCheckDialog(dialog_);
  }
  void Replace(uint32_t p, uint32_t n, const char* t) override {
    // ReplaceCtrlSel acts on the current selection, so the range must be selected first. Show
    // returns early without a control but cannot stop this method, which is why the null test is
    // repeated below.
    Show(p, n);
    if (g_check.params->textControl != nullptr) {
      ReplaceCtrlSel(g_check.params->textControl, t);
    }
  }

 private:
  HWND dialog_;
};

// Each item's data is a heap path allocated by FillAddWordsList and owned by the list. The paths
// must be deleted before CB_RESETCONTENT, which discards the only pointers to them.
void FreeAddWordsList(HWND dialog) {
  HWND list = Item(dialog, IDC_CHECK_ADD_TO);
  const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT data = SendMessageA(list, CB_GETITEMDATA, i, 0);
    if (data != CB_ERR) delete[] reinterpret_cast<char*>(data);
  }
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
}

void FillAddWordsList(HWND dialog) {
  HWND list = Item(dialog, IDC_CHECK_ADD_TO);
  // Read before the list is emptied, because clearing it loses the selection that is restored by
  // index at the end.
  const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
  FreeAddWordsList(dialog);
  const int16_t count = VELTU_GetUserLexCount(Ctx());
  for (int16_t i = 0; i < count; ++i) {
    const LexFileRecord* record = VELTU_GetUserLex(Ctx(), i);
    if (record == nullptr) continue;
    char* path = new char[kLexPathSize];
    Str_Copy(path, kLexPathSize, record->path);
    // The user sees the part after the last backslash, or the whole path if there is none; the
    // full path goes into the item data for OnAdd.
    const char* name = std::strrchr(path, '\\');
    name = name != nullptr ? name + 1 : path;
    const LRESULT item =
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // CB_ERR and CB_ERRSPACE are both negative. No item exists to own the path then, so it is
    // freed here.
    if (item < 0) {
      delete[] path;
      continue;
    }
    // Uses the index the list returned, not i: skipped records, or a sorted list, make the two
    // differ.
    SendMessageA(list, CB_SETITEMDATA, item, reinterpret_cast<LPARAM>(path));
  }
  const LRESULT items = SendMessageA(list, CB_GETCOUNT, 0, 0);
  // An index that no longer exists falls back to the first item: with old selection 2 and two
  // items left, 2 < 2 fails and 0 is chosen. The first fill also lands on 0, as nothing was
  // selected before.
  SendMessageA(list, CB_SETCURSEL,
               selected != CB_ERR && selected < items ? selected : 0, 0);
}

// Derives every button's state afresh from the controls and the checker, so it has to be called
// after any change to the word, the selections, the doubled flag or the suggest depth.
void UpdateCheckButtons(HWND dialog) {
  HWND word = Item(dialog, IDC_CHECK_WORD);
  CheckButtonInputs in{};
  // The word box's undo buffer is the sign of a user edit. Code that sets the word itself must
  // empty that buffer, or Ignore would turn into Undo Edit.
  in.edited = SendMessageA(word, EM_CANUNDO, 0, 0) != 0;
  in.doubled = g_check.doubled;
  in.wordEmpty = GetWindowTextLengthA(word) == 0;
  in.suggestionSelected = SendDlgItemMessageA(dialog, IDC_CHECK_SUGGESTIONS,
                                              LB_GETCURSEL, 0, 0) != LB_ERR;
  in.dictionarySelected = SendDlgItemMessageA(dialog, IDC_CHECK_ADD_TO,
                                              CB_GETCURSEL, 0, 0) != CB_ERR;
  in.suggestDepth = VELTU_GetSuggestDepth(Ctx());
  in.canUndo = VELTU_CanUndo(Ctx()) != 0;
  const CheckButtonStates s = ComputeCheckButtons(in);
  SetItemTextFromTable(dialog, IDC_CHECK_IGNORE,
                       s.ignoreIsUndoEdit ? kUndoEditText : kIgnoreText);
  EnableWindow(Item(dialog, IDC_CHECK_IGNORE_ALL), s.ignoreAllEnabled);
  // This caption is more than display: OnChangeOrDelete reads it back to choose between replacing
  // and deleting.
  SetItemTextFromTable(dialog, IDC_CHECK_CHANGE,
                       s.changeIsDelete ? kDeleteText : kReplaceText);
  EnableWindow(Item(dialog, IDC_CHECK_CHANGE), s.changeEnabled);
  EnableWindow(Item(dialog, IDC_CHECK_CHANGE_ALL), s.changeAllEnabled);
  EnableWindow(Item(dialog, IDC_CHECK_ADD), s.addEnabled);
  EnableWindow(Item(dialog, IDC_CHECK_SUGGEST), s.suggestEnabled);
  EnableWindow(Item(dialog, IDC_CHECK_UNDO), s.undoEnabled);
}

void EndCheckDialog(HWND dialog, INT_PTR result) {
  if (g_check.brush != nullptr) DeleteObject(g_check.brush);
  g_check.brush = nullptr;
  if (g_check.font != nullptr) DeleteObject(g_check.font);
  g_check.font = nullptr;
  HWND list = Item(dialog, IDC_CHECK_ADD_TO);
  const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
  // CB_GETLBTEXT copies without a bound, so the length is checked first; it excludes the NUL, and
  // the strict comparison leaves room for it.
  if (selected != CB_ERR &&
      SendMessageA(list, CB_GETLBTEXTLEN, selected, 0) < kLexPathSize) {
    char name[kLexPathSize] = "";
    SendMessageA(list, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(name));
    // Saves the file name as listed, not the full path; OnInitDialog looks for the same text in
    // the list next time.
    Profile_WriteString("LastSelectedLex", name);
  }
  RECT window;
  if (GetWindowRect(dialog, &window)) {
    dialogOriginX = static_cast<int16_t>(window.left);
    dialogOriginY = static_cast<int16_t>(window.top);
  }
  // Has to happen while the list still exists, since the item data holds the only pointers to the
  // paths.
  FreeAddWordsList(dialog);
  EndDialog(dialog, result);
}

void ShowCheckMessage(HWND dialog, const UiText& text) {
  ShowMessage(dialog, text.key, text.english, kCheckSpellingTitle.key,
              kCheckSpellingTitle.english, "", "");
}

// Ends the dialog after the message, so callers must return at once and not go on to the next
// problem.
void FailChange(HWND dialog) {
  ShowCheckMessage(dialog, kErrorReplacingText);
  EndCheckDialog(dialog, VELT_ERR_BUFFER_TOO_SMALL);
}

// Asks for suggestions for the text now in the word box, so a word the user has edited is looked
// up in its edited form.
void OnSuggest(HWND dialog) {
  ShowBusyCursor(true);
  HWND list = Item(dialog, IDC_CHECK_SUGGESTIONS);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  char word[kOtherWordSize];
  ReadItemText(dialog, IDC_CHECK_WORD, word, sizeof word);
  VELTU_Suggest(Ctx(), word);
  const int16_t count = VELTU_GetSuggestionCount(Ctx());
  for (int16_t i = 0; i < count; ++i) {
    const SuggestionRecord* s = VELTU_GetSuggestion(Ctx(), i);
    if (s != nullptr) {
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s->word));
    }
  }
  // With the first suggestion selected, Change applies it directly unless the user has typed in
  // the word box.
  if (count > 0) SendMessageA(list, LB_SETCURSEL, 0, 0);
  UpdateCheckButtons(dialog);
  ShowBusyCursor(false);
}

// Moves to the next problem and rebuilds the controls for it. The dialog may have ended by the
// time this returns, so callers make it their last step.
void CheckNextProblem(HWND dialog) {
  SendDlgItemMessageA(dialog, IDC_CHECK_SUGGESTIONS, LB_RESETCONTENT, 0, 0);
  UpdateCheckButtons(dialog);
  ControlMirror mirror(dialog);
  const WalkResult walk = WalkToNextProblem(Ctx(), &mirror);
  if (walk.outcome == WalkOutcome::kEnd) {
    EndCheckDialog(dialog, 0);
    return;
  }
  if (walk.outcome == WalkOutcome::kChangeFailed) {
    FailChange(dialog);
    return;
  }
  HWND word = Item(dialog, IDC_CHECK_WORD);
  // On a single-line edit control this raises EN_CHANGE, and OnCommand then puts the suggest depth
  // back to its minimum for the new word.
  SetWindowTextA(word, VELTU_GetProblemWord(Ctx()));
  // Must follow the text change. A clear modify flag lets ReadReplacement take the selected
  // suggestion, and an empty undo buffer makes Ignore mean skip.
  SendMessageA(word, EM_SETMODIFY, 0, 0);
  SendMessageA(word, EM_EMPTYUNDOBUFFER, 0, 0);
  const ProblemView view = ClassifyProblem(walk.result);
  // Set before the suggestions are filled, because OnSuggest updates the buttons and they depend
  // on this flag.
  g_check.doubled = view.doubled;
  if (view.labelKey != nullptr) {
    SetItemTextFromTable(dialog, IDC_CHECK_PROBLEM_LABEL,
                         {view.labelKey, view.labelDefault});
  }
  if (view.suggestions == SuggestionSource::kComputed) {
    OnSuggest(dialog);
  } else if (view.suggestions == SuggestionSource::kOtherWord) {
    HWND list = Item(dialog, IDC_CHECK_SUGGESTIONS);
    SendMessageA(list, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(VELTU_GetOtherWord(Ctx())));
    SendMessageA(list, LB_SETCURSEL, 0, 0);
  }
  // Selects the problem word in the visible control, starting at the checker's cursor, and places
  // the dialog again for the new position.
  mirror.Show(static_cast<uint32_t>(VELTU_GetCursor(Ctx())),
              static_cast<uint32_t>(std::strlen(VELTU_GetProblemWord(Ctx()))));
  // OnSuggest has refreshed the buttons only for computed suggestions; the other cases still need
  // it after their list and flag changes.
  UpdateCheckButtons(dialog);
}

// The replacement: the typed text when the user edited the word box, else
// the selected suggestion (else the word box as it is).
void ReadReplacement(HWND dialog, char* out, int size) {
  HWND word = Item(dialog, IDC_CHECK_WORD);
  HWND list = Item(dialog, IDC_CHECK_SUGGESTIONS);
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  // LB_GETTEXT has no bound either, so a suggestion of size characters or more is not fetched and
  // the word box is read instead.
  if (SendMessageA(word, EM_GETMODIFY, 0, 0) == 0 && selected != LB_ERR &&
      SendMessageA(list, LB_GETTEXTLEN, selected, 0) < size) {
    SendMessageA(list, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(out));
    return;
  }
  ReadItemText(dialog, IDC_CHECK_WORD, out, size);
}

void OnChange(HWND dialog, bool all) {
  char replacement[kProblemWordSize];
  ReadReplacement(dialog, replacement, sizeof replacement);
  ControlMirror mirror(dialog);
  if (!ApplyChange(Ctx(), replacement, all, &mirror)) {
    FailChange(dialog);
    return;
  }
  SetFocus(dialog);
  CheckNextProblem(dialog);
}

// One button serves two actions, told apart by comparing its caption with the Delete text from the
// same table that UpdateCheckButtons used to write it.
void OnChangeOrDelete(HWND dialog) {
  char shown[kDeleteTextSize];
  char delete_text[kDeleteTextSize];
  ReadItemText(dialog, IDC_CHECK_CHANGE, shown, sizeof shown);
  StringTable_Lookup(kDeleteText.key, kDeleteText.english, delete_text,
                     sizeof delete_text);
  if (std::strcmp(shown, delete_text) != 0) {
    OnChange(dialog, false);
    return;
  }
  ControlMirror mirror(dialog);
  if (!ApplyDelete(Ctx(), &mirror)) {
    FailChange(dialog);
    return;
  }
  SetFocus(dialog);
  CheckNextProblem(dialog);
}

void OnIgnoreOrUndoEdit(HWND dialog) {
  HWND word = Item(dialog, IDC_CHECK_WORD);
  // The same test that UpdateCheckButtons uses for the caption, so the action matches what the
  // button says.
  if (SendMessageA(word, EM_CANUNDO, 0, 0) == 0) {
    VELTU_Skip(Ctx());
    CheckNextProblem(dialog);
    return;
  }
  SendMessageA(word, EM_UNDO, 0, 0);
  // EM_UNDO may take back only the latest edit; setting the problem word again restores it whole.
  SetWindowTextA(word, VELTU_GetProblemWord(Ctx()));
  SendMessageA(word, EM_SETMODIFY, 0, 0);
  SendMessageA(word, EM_EMPTYUNDOBUFFER, 0, 0);
  UpdateCheckButtons(dialog);
}

// Adds the problem word itself, not the text in the word box. With no dictionary selected nothing
// is added, yet the word is still skipped.
void OnAdd(HWND dialog) {
  HWND list = Item(dialog, IDC_CHECK_ADD_TO);
  const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (selected != CB_ERR) {
    const LRESULT data = SendMessageA(list, CB_GETITEMDATA, selected, 0);
    if (data != CB_ERR && data != 0) {
      char path[kLexPathSize];
      Str_Copy(path, sizeof path, reinterpret_cast<const char*>(data));
      // A negative result is reported, but the check moves on past the word all the same.
      if (VELTU_AddWordToFile(Ctx(), path, VELTU_GetProblemWord(Ctx()), 'i',
                              "") < 0) {
        ShowCheckMessage(dialog, kErrorSavingLexText);
      }
    }
  }
  VELTU_Skip(Ctx());
  CheckNextProblem(dialog);
}

void OnUndo(HWND dialog) {
  ControlMirror mirror(dialog);
  ApplyUndo(Ctx(), &mirror);
  UpdateCheckButtons(dialog);
  CheckNextProblem(dialog);
}

void OnOptions(HWND dialog) {
  const CheckDialogParams* p = g_check.params;
  RunOptionsDialog(dialog,
                   TemplateModule(p->templateInstance, p->optionsTemplate),
                   TemplateName(p->optionsTemplate, "OptionsDlg"), p->checker);
  UpdateCheckButtons(dialog);
}

void OnDictionaries(HWND dialog) {
  const CheckDialogParams* p = g_check.params;
  DictionariesDialogParams dictionaries = {p->checker, p->templateInstance,
                                           p->newDictionaryTemplate};
  RunDictionariesDialog(
      dialog, TemplateModule(p->templateInstance, p->dictionariesTemplate),
      TemplateName(p->dictionariesTemplate, "EditLexDlg"), &dictionaries);
  // The set of open dictionaries may have changed, and the Add button depends on this list's
  // selection, so the refill comes before the button update.
  FillAddWordsList(dialog);
  UpdateCheckButtons(dialog);
}

BOOL OnInitDialog(HWND dialog, CheckDialogParams* params) {
  g_check.params = params;
  g_check.doubled = false;
  HWND pane = Item(dialog, IDC_CHECK_CONTEXT);
  if (params->showContext != 0 && pane != nullptr) {
    EnableWindow(pane, TRUE);
    ShowWindow(pane, SW_SHOW);
    SendMessageA(pane, EM_LIMITTEXT, params->contextLimit, 0);
    SetWindowTextA(pane, VELTU_GetText(params->checker));
    // From here on the pane takes the host control's place, and every ControlMirror change goes to
    // it.
    params->textControl = pane;
  } else if (pane != nullptr) {
    // The dialog ends at the pane's top edge, hiding it.
    RECT window, pane_rect;
    GetWindowRect(dialog, &window);
    GetWindowRect(pane, &pane_rect);
    // Keeps the width and cuts the height: with the window's top at 100 and the pane's at 340, the
    // new height is 240.
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left,
                 pane_rect.top - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  g_check.font = MakeNormalWeightFont(dialog);
  g_check.brush = MakeFaceBrush();
  FillAddWordsList(dialog);
  char last[kLexPathSize];
  Profile_ReadString("LastSelectedLex", "", last, sizeof last);
  // CB_FINDSTRING matches a prefix, ignoring case, and begins after item 0, wrapping round to it
  // last. If nothing matches, the selection made by FillAddWordsList stands.
  const LRESULT found =
      SendDlgItemMessageA(dialog, IDC_CHECK_ADD_TO, CB_FINDSTRING, 0,
                          reinterpret_cast<LPARAM>(last));
  if (found != CB_ERR) {
    SendDlgItemMessageA(dialog, IDC_CHECK_ADD_TO, CB_SETCURSEL, found, 0);
  }
  if (params->showContext != 0) {
    // The timer message is handled only after WM_INITDIALOG has returned, so the first walk waits
    // for initialization to finish. Without context the walk runs at once, and a text with no
    // problems can end the dialog before it is shown.
    SetTimer(dialog, VELT_CHECK_START_TIMER, 1, nullptr);
  } else {
    CheckNextProblem(dialog);
  }
  return TRUE;
}

void OnCommand(HWND dialog, int id, int code) {
  switch (id) {
    case IDC_CHECK_IGNORE:
      OnIgnoreOrUndoEdit(dialog);
      break;
    case IDC_CHECK_IGNORE_ALL:
      VELTU_IgnoreAll(Ctx());
      CheckNextProblem(dialog);
      break;
    case IDC_CHECK_CHANGE:
      OnChangeOrDelete(dialog);
      break;
    case IDC_CHECK_CHANGE_ALL:
      OnChange(dialog, true);
      break;
    case IDC_CHECK_ADD:
      OnAdd(dialog);
      break;
    case IDC_CHECK_SUGGEST:
      OnSuggest(dialog);
      break;
    case IDC_CHECK_UNDO:
      OnUndo(dialog);
      break;
    case IDC_CHECK_SUGGESTIONS:
      if (code == LBN_SELCHANGE) UpdateCheckButtons(dialog);
      if (code == LBN_DBLCLK) {
        // Double-clicking a suggestion takes the Change button's path, so its caption still
        // decides between replacing and deleting. OnCommand does not look at the notification code
        // for that button.
        SendMessageA(dialog, WM_COMMAND,
                     MAKEWPARAM(IDC_CHECK_CHANGE, BN_DOUBLECLICKED),
                     reinterpret_cast<LPARAM>(Item(dialog, IDC_CHECK_CHANGE)));
      }
      break;
    case IDC_CHECK_WORD:
      if (code == EN_CHANGE) {
        // Suggestions for the changed word start over from the minimum depth; the button update
        // then reads the new depth.
        VELTU_SetSuggestDepth(Ctx(), VELTU_GetMinSuggestDepth(Ctx()));
        UpdateCheckButtons(dialog);
      }
      break;
    case IDC_CHECK_ADD_TO:
      if (code == CBN_SELCHANGE) UpdateCheckButtons(dialog);
      break;
    case IDC_CHECK_OPTIONS:
      OnOptions(dialog);
      break;
    case IDC_CHECK_DICTIONARIES:
      OnDictionaries(dialog);
      break;
    case IDC_VELT_HELP:
      OpenHelp(dialog, VELT_HELP_CHECK);
      break;
    case IDC_VELT_CANCEL:
      EndCheckDialog(dialog, VELT_ERR_CANCELED);
      break;
    default:
      break;
  }
}

}  // namespace

INT_PTR CALLBACK CheckDialogProc(HWND dialog, UINT message, WPARAM wparam,
                                 LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog, reinterpret_cast<CheckDialogParams*>(lparam));
    case WM_COMMAND:
      // Controls can send notifications while the dialog is still being created, before params is
      // stored, and the handlers would dereference null.
      if (g_check.params == nullptr) return FALSE;
      OnCommand(dialog, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_TIMER:
      if (wparam == VELT_CHECK_START_TIMER) {
        // Windows timers repeat, so it is stopped before the walk; otherwise later ticks would
        // advance the check without a decision from the user.
        KillTimer(dialog, VELT_CHECK_START_TIMER);
        CheckNextProblem(dialog);
      }
      return TRUE;
    case WM_MOVE: {
      RECT window;
      if (GetWindowRect(dialog, &window)) {
        dialogOriginX = static_cast<int16_t>(window.left);
        dialogOriginY = static_cast<int16_t>(window.top);
      }
      // The corner is only recorded, for later placement; FALSE leaves the message to default
      // processing.
      return FALSE;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // There is no brush before initialization or after EndCheckDialog; default colors apply
      // then.
      if (g_check.brush == nullptr) return FALSE;
      return ColorBackground(reinterpret_cast<HDC>(wparam), g_check.brush);
    default:
      return FALSE;
  }
}

}  // namespace velt

// C entry point for the same procedure. The WM_INITDIALOG lparam must point to a CheckDialogParams
// that outlives the dialog, as only the pointer is kept.
extern "C" VELT_API intptr_t VELT_CALL SpellCheckDlgProc(VELT_Window dialog,
                                                         uint32_t message,
                                                         uintptr_t wparam,
                                                         intptr_t lparam) {
  return velt::CheckDialogProc(static_cast<HWND>(dialog), message, wparam,
                               lparam);
}
