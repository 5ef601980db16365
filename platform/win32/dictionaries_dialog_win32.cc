// The dictionaries dialog: the words of the selected user dictionary, with
// their actions and other words, and the session's dictionary files. Every
// change goes to the open lexicons at once and the file list to the profile
// ("UserLexFiles") right after. One engine dialog runs at a time, so its
// state is process-wide.
#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "config/check_dialog_logic.h"
#include "config/lexicon_dialog_logic.h"
#include "config/profile_store.h"
#include "config/settings.h"
#include "platform/win32/dialogs_win32.h"
#include "text/string_util.h"
#include "ui/dialog_ids.h"
#include "velt.h"

namespace velt {

LexDialogShared lexDialogShared;

namespace {

// Points at the caller's record and does not copy it, so that record must outlive the dialog.
// OnInitDialog sets it, and Ctx() dereferences it without a check.
DictionariesDialogParams* g_params = nullptr;  // the host's UI thread only
// A combo box whose template sorts its items may place a text elsewhere than in adding order, so
// the index it reports is kept for each entry of kActionTexts.
int g_action_items[kActionCount];              // list index of each action

CheckContext* Ctx() { return g_params->checker; }
HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
LRESULT SendItem(HWND dialog, int id, UINT message, WPARAM w = 0,
                 LPARAM l = 0) {
  return SendDlgItemMessageA(dialog, id, message, w, l);
}

void ShowDictMessage(HWND dialog, const char* key, const char* english,
                     const char* caption, const char* path) {
  ShowMessage(dialog, key, english, "EditLexiconStr", caption,
              path != nullptr ? path : "", "");
}
constexpr const char* kEditDictionary = "Edit dictionary";

// The selected file's path (item data), or null.
const char* SelectedPath(HWND dialog) {
  const LRESULT item = SendItem(dialog, IDC_DICT_FILES, CB_GETCURSEL);
  if (item == CB_ERR) return nullptr;
  const LRESULT data = SendItem(dialog, IDC_DICT_FILES, CB_GETITEMDATA, item);
  // Item data 0 means that no path has been attached to the item, so it counts as no selection.
  if (data == CB_ERR || data == 0) return nullptr;
  return reinterpret_cast<const char*>(data);
}

// The id is looked up from the path on each call instead of being stored with the item. With
// nothing selected, the error code takes the place of the id.
int16_t SelectedLexId(HWND dialog) {
  const char* path = SelectedPath(dialog);
  return path != nullptr ? VELTU_FindUserLex(Ctx(), path)
                         : VELT_ERR_FILE_NOT_FOUND;
}

// A letter without an index sends -1, which makes the combo box clear its selection.
void SelectAction(HWND dialog, char letter) {
  const int index = ActionIndexOf(letter);
  SendItem(dialog, IDC_DICT_ACTION, CB_SETCURSEL,
           index >= 0 ? g_action_items[index] : static_cast<WPARAM>(-1));
}

char SelectedAction(HWND dialog) {
  const LRESULT item = SendItem(dialog, IDC_DICT_ACTION, CB_GETCURSEL);
  for (int i = 0; i < kActionCount; ++i) {
    // An action text that could not be added has a negative index stored, which could equal
    // CB_ERR; the first test keeps "nothing selected" from matching it.
    if (item != CB_ERR && g_action_items[i] == item) {
      return kActionTexts[i].letter;
    }
  }
  // With no action selected, a new word is added with 'i', the same action that OnImport uses.
  return 'i';
}

// Adding accepts a word that is only typed, while deleting needs one selected in the list. Both
// also need a selected file, since the lexicon is found through its path.
void UpdateDictButtons(HWND dialog) {
  const bool file = SendItem(dialog, IDC_DICT_FILES, CB_GETCURSEL) != CB_ERR;
  const bool word = SendItem(dialog, IDC_DICT_WORDS, CB_GETCURSEL) != CB_ERR;
  const bool typed = GetWindowTextLengthA(Item(dialog, IDC_DICT_WORDS)) > 0;
  EnableWindow(Item(dialog, IDC_DICT_ADD_WORD), (typed || word) && file);
  EnableWindow(Item(dialog, IDC_DICT_DELETE_WORD), word && file);
  EnableWindow(Item(dialog, IDC_DICT_IMPORT), file);
  EnableWindow(Item(dialog, IDC_DICT_EXPORT), file);
  EnableWindow(Item(dialog, IDC_DICT_REMOVE_FILE), file);
}

// Shows the action and other word of the selected list item. It reads the item and not the edit
// field, because during CBN_SELCHANGE the edit field still holds the previous text.
void ShowLexEntry(HWND dialog) {
  const LRESULT item = SendItem(dialog, IDC_DICT_WORDS, CB_GETCURSEL);
  // CB_GETLBTEXT takes no buffer size, so the length must be checked first. The reported length
  // excludes the terminator, so a length equal to kOtherWordSize is already one too many.
  if (item == CB_ERR || SendItem(dialog, IDC_DICT_WORDS, CB_GETLBTEXTLEN,
                                 item) >= kOtherWordSize) {
    SelectAction(dialog, 'i');
    SetDlgItemTextA(dialog, IDC_DICT_OTHER_WORD, "");
    return;
  }
  char word[kOtherWordSize] = "";
  SendItem(dialog, IDC_DICT_WORDS, CB_GETLBTEXT, item,
           reinterpret_cast<LPARAM>(word));
  char other[kOtherWordSize] = "";
  const int16_t action = VELT_FindLexWord(
      VELTU_GetSid(Ctx()), SelectedLexId(dialog), word, other, sizeof other);
  // A positive result is the action letter itself; for zero or a negative code, both the action
  // and the other word are cleared.
  SelectAction(dialog, action > 0 ? static_cast<char>(action) : '\0');
  SetDlgItemTextA(dialog, IDC_DICT_OTHER_WORD, action > 0 ? other : "");
}

// The listing of the selected file's lexicon; empty when there is none.
std::string FetchListing(HWND dialog, int16_t* language) {
  const int16_t sid = VELTU_GetSid(Ctx());
  const int16_t lex = SelectedLexId(dialog);
  int32_t size = 0;
  int16_t format = 0;
  // The first call obtains the size, the second fills a buffer of exactly that size. The language
  // comes from this first call, so callers preset it to 0.
  if (VELT_GetLexInfo(sid, lex, &size, &format, language) < 0 || size <= 0) {
    return std::string();
  }
  std::string listing(static_cast<size_t>(size), '\0');
  if (VELT_GetLex(sid, lex, listing.data(), size) < 0) return std::string();
  return listing;
}

// Rebuilds everything that depends on the selected file: words, action, other word, language and
// buttons. The file must therefore be selected before the call. The first word ends up selected,
// and a caller that wants another position sets it afterwards.
void FillWordsList(HWND dialog) {
  SendItem(dialog, IDC_DICT_WORDS, CB_RESETCONTENT);
  if (SelectedPath(dialog) == nullptr) {
    SelectAction(dialog, 'i');
    SetDlgItemTextA(dialog, IDC_DICT_OTHER_WORD, "");
    UpdateDictButtons(dialog);
    return;
  }
  ShowBusyCursor(true);
  int16_t language = 0;
  const std::string listing = FetchListing(dialog, &language);
  for (const std::string& word :
       ListedWords(listing.data(), static_cast<int32_t>(listing.size()))) {
    SendItem(dialog, IDC_DICT_WORDS, CB_ADDSTRING, 0,
             reinterpret_cast<LPARAM>(word.c_str()));
  }
  // On an empty list this selects nothing, and ShowLexEntry then takes its branch for no
  // selection.
  SendItem(dialog, IDC_DICT_WORDS, CB_SETCURSEL, 0);
  ShowLexEntry(dialog);
  const LanguageName& name = LanguageNameOf(static_cast<uint16_t>(language));
  char text[51];
  StringTable_Lookup(name.key, name.english, text, sizeof text);
  SetDlgItemTextA(dialog, IDC_DICT_LANGUAGE, text);
  UpdateDictButtons(dialog);
  ShowBusyCursor(false);
}

// Each file item owns a heap copy of its path, which the combo box does not free. The paths must
// be deleted before CB_RESETCONTENT drops the only pointers to them.
void FreeFilesList(HWND dialog) {
  const LRESULT count = SendItem(dialog, IDC_DICT_FILES, CB_GETCOUNT);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT data = SendItem(dialog, IDC_DICT_FILES, CB_GETITEMDATA, i);
    if (data != CB_ERR) delete[] reinterpret_cast<char*>(data);
  }
  SendItem(dialog, IDC_DICT_FILES, CB_RESETCONTENT);
}

LRESULT AddFileItem(HWND dialog, const char* full_path) {
  char* path = new char[kLexPathSize];
  Str_Copy(path, kLexPathSize, full_path);
  const char* name = std::strrchr(path, '\\');
  name = name != nullptr ? name + 1 : path;
  const LRESULT item = SendItem(dialog, IDC_DICT_FILES, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(name));
  // The item was not added and cannot own the path, so it is freed here.
  if (item < 0) {
    delete[] path;
    return item;
  }
  SendItem(dialog, IDC_DICT_FILES, CB_SETITEMDATA, item,
           reinterpret_cast<LPARAM>(path));
  return item;
}

void FillFilesList(HWND dialog) {
  FreeFilesList(dialog);
  const int16_t count = VELTU_GetUserLexCount(Ctx());
  for (int16_t i = 0; i < count; ++i) {
    if (const LexFileRecord* record = VELTU_GetUserLex(Ctx(), i)) {
      AddFileItem(dialog, record->path);
    }
  }
  // This only selects the first file; a selection made by message sends no CBN_SELCHANGE, so the
  // caller must call FillWordsList itself.
  SendItem(dialog, IDC_DICT_FILES, CB_SETCURSEL, 0);
  UpdateDictButtons(dialog);
}

// Keeps the position, not the word. After deleting index 1 of three words, index 1 shows the word
// that followed. After deleting index 2, the list has only 0 and 1, so the selection is cleared
// and ShowLexEntry empties the fields.
void RefillWordsKeepingIndex(HWND dialog) {
  const LRESULT selected = SendItem(dialog, IDC_DICT_WORDS, CB_GETCURSEL);
  FillWordsList(dialog);
  SendItem(dialog, IDC_DICT_WORDS, CB_SETCURSEL, selected);
  ShowLexEntry(dialog);
  UpdateDictButtons(dialog);
}

// A no-memory code is reported as a full dictionary; every other failure gets the general message.
void ReportAddFailure(HWND dialog, int16_t rc, const char* caption) {
  if (rc == VELT_ERR_NO_MEMORY) {
    ShowDictMessage(dialog, "LexFullErrorStr", "Dictionary is full", caption,
                    nullptr);
  } else {
    ShowDictMessage(dialog, "ErrorAddingWordStr", "Can't add word", caption,
                    nullptr);
  }
}

void OnAddWord(HWND dialog) {
  char word[kOtherWordSize];
  char other[kOtherWordSize];
  ReadItemText(dialog, IDC_DICT_WORDS, word, sizeof word);
  ReadItemText(dialog, IDC_DICT_OTHER_WORD, other, sizeof other);
  const int16_t rc = VELT_AddToLex(VELTU_GetSid(Ctx()), SelectedLexId(dialog),
                                   word, SelectedAction(dialog), other);
  // On failure the lists are not refilled, so what the user typed stays in place for another try.
  if (rc < 0) {
    ReportAddFailure(dialog, rc, "Edit dictionaries");
    return;
  }
  RefillWordsKeepingIndex(dialog);
}

void OnDeleteWord(HWND dialog) {
  char word[kOtherWordSize];
  ReadItemText(dialog, IDC_DICT_WORDS, word, sizeof word);
  if (const char* path = SelectedPath(dialog)) {
    char copy[kLexPathSize];
    Str_Copy(copy, sizeof copy, path);
    VELTU_DelWordFromFile(Ctx(), copy, word);
  }
  // The words are read back from the lexicon, so the list shows what it really holds after the
  // deletion.
  RefillWordsKeepingIndex(dialog);
}

constexpr const char* kTextFilter =
    "Text files (*.txt)|*.txt|All files (*.*)|*.*|";

// The order matters: FillWordsList works on the selected file, so the item is selected first. The
// profile is written last, from the context's file list, which the caller has already changed.
void SaveFilesAndRefill(HWND dialog, LRESULT item) {
  SendItem(dialog, IDC_DICT_FILES, CB_SETCURSEL, item);
  FillWordsList(dialog);
  SaveUserLexFiles(Ctx());
}

void OnAddFile(HWND dialog) {
  char path[kLexPathSize] = "";
  if (!ChooseFile(dialog, false, "OpenLexFileStr", "Add Dictionary File",
                  "LexFileFilterStr", kLexFilter, "tlx", path)) {
    return;
  }
  const char* name = std::strrchr(path, '\\');
  name = name != nullptr ? name + 1 : path;
  const LRESULT listed = SendItem(dialog, IDC_DICT_FILES, CB_FINDSTRING, 0,
                                  reinterpret_cast<LPARAM>(name));
  if (listed != CB_ERR) {
    SaveFilesAndRefill(dialog, listed);
    return;
  }
  VELTU_AddUserLexFile(Ctx(), path);
  // Success is judged by looking the path up afterwards: a lexicon that did not open has no id,
  // and the message names its path.
  const int16_t lex = VELTU_FindUserLex(Ctx(), path);
  if (lex < 0) {
    ShowDictMessage(dialog, "ErrorOpeningLexStr",
                    "Error opening dictionary file %s", kEditDictionary, path);
    return;
  }
  // Starts at 0, so a query that does not report format 1 is treated as a file of the wrong kind.
  int16_t format = 0;
  VELT_GetLexInfo(VELTU_GetSid(Ctx()), lex, nullptr, &format, nullptr);
  if (format != 1) {
    ShowDictMessage(dialog, "BadLexFormatStr", "%s is not a user dictionary",
                    kEditDictionary, path);
    // The file was already added to the session in order to read its format, so a refused one must
    // be taken out again. It has not yet been listed or saved to the profile.
    VELTU_RemoveUserLexFile(Ctx(), path);
    return;
  }
  SaveFilesAndRefill(dialog, AddFileItem(dialog, path));
}

void OnRemoveFile(HWND dialog) {
  const LRESULT item = SendItem(dialog, IDC_DICT_FILES, CB_GETCURSEL);
  const char* path = SelectedPath(dialog);
  if (item == CB_ERR || path == nullptr) return;
  // path points into memory owned by the list item, which is freed below, but the context still
  // needs the path after that; hence the copy.
  char copy[kLexPathSize];
  Str_Copy(copy, sizeof copy, path);
  delete[] path;
  SendItem(dialog, IDC_DICT_FILES, CB_DELETESTRING, item);
  // Selects the first remaining file. If none is left, the selection stays empty and FillWordsList
  // clears the word fields.
  SendItem(dialog, IDC_DICT_FILES, CB_SETCURSEL, 0);
  VELTU_RemoveUserLexFile(Ctx(), copy);
  FillWordsList(dialog);
  SaveUserLexFiles(Ctx());
}

void OnNewFile(HWND dialog) {
  // Runs nested, with this dialog as owner, and passes no parameter: the answers come back through
  // lexDialogShared. It does not touch dialogActive, which belongs to the outermost run.
  const INT_PTR result = DialogBoxParamA(
      TemplateModule(g_params->templateInstance,
                     g_params->newDictionaryTemplate),
      TemplateName(g_params->newDictionaryTemplate, "NewLexDlg"), dialog,
      NewLexDialogProc, 0);
  // A negative result includes the -1 of a dialog that could not be created; newPath and
  // newLanguage are not read then.
  if (result < 0) return;
  char path[kLexPathSize];
  Str_Copy(path, sizeof path, lexDialogShared.newPath);
  // Creating the file is not enough: the lexicon must also be found open in the session before it
  // is listed.
  if (VELTU_CreateUserLexFile(Ctx(), path, lexDialogShared.newLanguage) < 0 ||
      VELTU_FindUserLex(Ctx(), path) < 0) {
    ShowDictMessage(dialog, "ErrorCreatingLexStr", "Can't create dictionary %s",
                    kEditDictionary, path);
    return;
  }
  SaveFilesAndRefill(dialog, AddFileItem(dialog, path));
}

void OnExport(HWND dialog) {
  char path[kLexPathSize] = "";
  if (!ChooseFile(dialog, true, "ExportFileStr", "Export Dictionary",
                  "ImportFileFilterStr", kTextFilter, "txt", path)) {
    return;
  }
  // Text mode, so each "\n" is written as a carriage return and line feed.
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) {
    ShowDictMessage(dialog, "ErrorOpeningFileStr", "Can't open %s",
                    kEditDictionary, path);
    return;
  }
  ShowBusyCursor(true);
  int16_t language = 0;
  const std::string listing = FetchListing(dialog, &language);
  // The listing is a run of NUL-terminated entries closed by an empty one. With "cat\0dog\0\0",
  // entries are written at 0 and 4, and the NUL at 8 ends the loop. The size test also ends it
  // when the closing empty entry is absent.
  for (size_t at = 0; at < listing.size() && listing[at] != '\0';) {
    const char* entry = listing.c_str() + at;
    std::fprintf(file, "%s\n", entry);
    at += std::strlen(entry) + 1;
  }
  std::fclose(file);
  ShowBusyCursor(false);
}

void OnImport(HWND dialog) {
  char path[kLexPathSize] = "";
  if (!ChooseFile(dialog, false, "ImportFileStr", "Import Dictionary",
                  "ImportFileFilterStr", kTextFilter, "txt", path)) {
    UpdateDictButtons(dialog);
    return;
  }
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) {
    ShowDictMessage(dialog, "ErrorOpeningFileStr", "Can't open %s",
                    kEditDictionary, path);
    return;
  }
  ShowBusyCursor(true);
  const int16_t sid = VELTU_GetSid(Ctx());
  // Looked up once, since the selected file stays the same for the whole import.
  const int16_t lex = SelectedLexId(dialog);
  char word[81];
  while (ReadImportWord(file, word) >= 0) {
    const int16_t rc = VELT_AddToLex(sid, lex, word, 'i', "");
    // The first failure ends the import with a single message. Words added before it stay in the
    // lexicon, which is why the list is refilled below in either case.
    if (rc < 0) {
      ReportAddFailure(dialog, rc, kEditDictionary);
      break;
    }
  }
  std::fclose(file);
  ShowBusyCursor(false);
  FillWordsList(dialog);
  UpdateDictButtons(dialog);
}

BOOL OnInitDialog(HWND dialog, DictionariesDialogParams* params) {
  // Must come first, because FillFilesList and FillWordsList reach the checker through Ctx().
  g_params = params;
  SendItem(dialog, IDC_DICT_ACTION, CB_RESETCONTENT);
  for (int i = 0; i < kActionCount; ++i) {
    char text[kUiTextSize];
    StringTable_Lookup(kActionTexts[i].key, kActionTexts[i].english, text,
                       sizeof text);
    // Must be filled before the first SelectAction, which translates a letter through this table.
    g_action_items[i] =
        static_cast<int>(SendItem(dialog, IDC_DICT_ACTION, CB_ADDSTRING, 0,
                                  reinterpret_cast<LPARAM>(text)));
  }
  SelectAction(dialog, 'i');
  lexDialogShared.font = MakeNormalWeightFont(dialog);
  // Files before words: FillFilesList selects the first file, and FillWordsList reads that
  // selection.
  FillFilesList(dialog);
  FillWordsList(dialog);
  lexDialogShared.brush = MakeFaceBrush();
  UpdateDictButtons(dialog);
  // TRUE lets the system give the focus to the first control that can take it.
  return TRUE;
}

// Releases what OnInitDialog created. The handles are set to null once deleted, so a later colour
// message finds no brush and gets default handling. The paths must be freed while the file list
// still exists, hence before EndDialog.
void CloseDictionaries(HWND dialog) {
  if (lexDialogShared.brush != nullptr) DeleteObject(lexDialogShared.brush);
  lexDialogShared.brush = nullptr;
  if (lexDialogShared.font != nullptr) DeleteObject(lexDialogShared.font);
  lexDialogShared.font = nullptr;
  FreeFilesList(dialog);
  EndDialog(dialog, 0);
}

void OnCommand(HWND dialog, int id, int code) {
  switch (id) {
    case IDC_DICT_WORDS:
      if (code == CBN_SELCHANGE) ShowLexEntry(dialog);
      // Typing changes no list selection, so the edit notification is needed to enable the add
      // button as soon as there is text.
      if (code == CBN_EDITCHANGE || code == CBN_SELENDOK) {
        UpdateDictButtons(dialog);
      }
      break;
    case IDC_DICT_FILES:
      if (code == CBN_SELCHANGE) FillWordsList(dialog);
      break;
    case IDC_DICT_ADD_FILE:
      OnAddFile(dialog);
      break;
    case IDC_DICT_REMOVE_FILE:
      OnRemoveFile(dialog);
      break;
    case IDC_DICT_ADD_WORD:
      OnAddWord(dialog);
      break;
    case IDC_DICT_DELETE_WORD:
      OnDeleteWord(dialog);
      break;
    case IDC_DICT_NEW_FILE:
      OnNewFile(dialog);
      break;
    case IDC_DICT_IMPORT:
      OnImport(dialog);
      break;
    case IDC_DICT_EXPORT:
      OnExport(dialog);
      break;
    case IDC_VELT_HELP:
      OpenHelp(dialog, VELT_HELP_DICTIONARIES);
      break;
    case IDC_VELT_CANCEL:
      CloseDictionaries(dialog);
      break;
    default:
      break;
  }
}

}  // namespace

INT_PTR CALLBACK DictionariesDialogProc(HWND dialog, UINT message,
                                        WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog,
                          reinterpret_cast<DictionariesDialogParams*>(lparam));
    case WM_COMMAND:
      // Controls can send notifications before WM_INITDIALOG has supplied the record, and the
      // handlers would then dereference null through Ctx().
      if (g_params == nullptr) return FALSE;
      OnCommand(dialog, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // Colour messages can arrive before OnInitDialog has made the brush or after it was deleted;
      // FALSE then leaves the colours to the system.
      if (lexDialogShared.brush == nullptr) return FALSE;
      return ColorBackground(reinterpret_cast<HDC>(wparam),
                             lexDialogShared.brush);
    default:
      return FALSE;
  }
}

// The nested run, which leaves dialogActive alone: the outer dialog has set it and is still open,
// so clearing it at the end, as RunTopDialog does, would let a second top-level dialog start. The
// previous g_params is put back because OnInitDialog overwrites it.
INT_PTR RunDictionariesDialog(HWND owner, HINSTANCE module, const char* name,
                              DictionariesDialogParams* params) {
  DictionariesDialogParams* outer = g_params;
  const INT_PTR result =
      DialogBoxParamA(module, name, owner, DictionariesDialogProc,
                      reinterpret_cast<LPARAM>(params));
  g_params = outer;
  return result;
}

}  // namespace velt

// For hosts that run this procedure on a dialog of their own: the lparam of WM_INITDIALOG must be
// the address of a DictionariesDialogParams that stays valid until the dialog closes.
extern "C" VELT_API intptr_t VELT_CALL EditLexDlgProc(VELT_Window dialog,
                                                      uint32_t message,
                                                      uintptr_t wparam,
                                                      intptr_t lparam) {
  return velt::DictionariesDialogProc(static_cast<HWND>(dialog), message,
                                      wparam, lparam);
}
