// The dictionaries screen: the user dictionaries of the shared session, the
// words of the selected one with their actions and other words, and one key
// per action of the dictionaries dialog. Tables and rules (actions,
// languages, listings, the Import reader, the saved file list) are the
// dialog logic's; words are saved by the library at each change.
#include "dict_editor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "cli_options.h"
#include "config/check_context.h"
#include "config/lexicon_dialog_logic.h"
#include "config/settings.h"
#include "cp1252.h"
#include "file_writer.h"
#include "terminal_ui.h"
#include "velt.h"
#include "velt_config.h"
#include "working_text.h"

namespace velt_tool {
namespace {

// Upper bound on one wait for a key. Run() looks for a stop signal after each wait, so with no key
// pressed a signal is noticed within about this time.
constexpr int kPollMs = 100;
// The size counts the closing NUL, so 63 bytes of Windows-1252 text fit. AskWord() enforces this
// limit, and the buffers passed to VELT_FindLexWord have this size.
constexpr int kWordSize = 64;  // words and other words of a lexicon
// The smallest screen the layout fits: title, files, header, a word, the
// message and two rows of keys.
constexpr int kMinCols = 40;
// With two rows of keys, 8 rows put the prompt on row 5 and leave rows 3 and 4 for words.
constexpr int kMinRows = 8;

void PrintHelp() {
  std::printf(
      "usage: velt dict edit [--encoding utf-8|cp1252] [FILE.tlx]\n"
      "Edits the profile's user dictionaries in the terminal (FILE selects\n"
      "one, or opens one the profile does not list): list and search the\n"
      "words, add a word with its action and other word, change an entry,\n"
      "delete, import a word list, export, add, create and remove\n"
      "dictionaries. Each change is saved at once; the list of files goes\n"
      "to the profile (UserLexFiles). --encoding is that of Import and\n"
      "Export files.\n");
}

// Gives the part after the last '/': "/home/dicts/my.tlx" becomes "my.tlx". A path without a slash
// comes back whole, and one that ends in a slash gives an empty name.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Works byte by byte, so the text keeps its length. The cast to unsigned char is needed because
// std::tolower is undefined for negative values other than EOF, and Windows-1252 letters above
// 0x7F are negative where char is signed.
std::string Lower(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// The list's short name of an action; the action question shows the
// dialog's full texts.
std::string ActionName(char letter) {
  // A letter outside the six cases is shown as itself, so the list still displays an entry whose
  // action this table does not name.
  switch (letter) {
    case VELT_ACTION_AUTO_CHANGE:
      return "change (other's case)";
    case VELT_ACTION_AUTO_CHANGE_KEEP_CASE:
      return "change (word's case)";
    case VELT_ACTION_CONDITIONAL_CHANGE:
      return "consider (other's case)";
    case VELT_ACTION_CONDITIONAL_CHANGE_KEEP_CASE:
      return "consider (word's case)";
    case VELT_ACTION_IGNORE:
      return "ignore";
    case VELT_ACTION_EXCLUDE:
      return "exclude";
    default:
      return std::string(1, letter);
  }
}

// The entries of a lexicon listing ("word<TAB><action><other>"), whole.
std::string FetchListing(int16_t session, int16_t lex) {
  // The library is asked twice: first for the size, then for the bytes. The result can hold NUL
  // bytes between entries, so callers must go by its size() and not treat it as a C string. A
  // failed call and an empty lexicon both give an empty string.
  int32_t size = 0;
  if (VELT_GetLexInfo(session, lex, &size, nullptr, nullptr) != 0 ||
      size <= 0) {
    return std::string();
  }
  std::string listing(static_cast<size_t>(size), '\0');
  if (VELT_GetLex(session, lex, listing.data(), size) < 0) return std::string();
  return listing;
}

// Holds the screen state around the dictionaries of the shared context. SelectFile() may come
// first, then Open(), Run() and Close(). Words are cached in words_ and must be refreshed with
// Reload() after a change to the lexicon or to file_. Actions and other words are not cached:
// Draw() and ChangeEntry() read them from the library when needed.
class DictEditor {
 public:
  DictEditor(velt::CheckContext* ctx, Encoding encoding)
      : ctx_(ctx), encoding_(encoding) {}

  bool Open(std::string* error) { return term_.Open(error); }
  void Close() { term_.Close(); }
  // Selects the dictionary named on the command line, opening it for this
  // run when the profile does not list it. False with *error.
  bool SelectFile(const std::string& path, std::string* error);
  void Run();

 private:
  int16_t Session() const { return velt::VELTU_GetSid(ctx_); }
  int FileCount() const { return velt::VELTU_GetUserLexCount(ctx_); }
  // An index without a record gives an empty path instead of dereferencing null.
  std::string PathAt(int index) const {
    const velt::LexFileRecord* lex =
        velt::VELTU_GetUserLex(ctx_, static_cast<int16_t>(index));
    return lex != nullptr ? lex->path : std::string();
  }
  std::string SelectedPath() const { return PathAt(file_); }
  // Looks the library's id up from the path at each call, so no id is kept while files are added
  // and removed. Returns -1 when file_ is outside the list; callers take a negative value as "no
  // dictionary".
  int16_t SelectedLex() const {
    if (file_ < 0 || file_ >= FileCount()) return -1;
    return velt::VELTU_FindUserLex(ctx_, SelectedPath().c_str());
  }
  // The row just above the keys, shared by messages and prompts. With 24 rows and two rows of keys
  // it is row 21, the keys take rows 22 and 23, and the words get rows 3 to 20.
  int PromptRow() const { return term_.rows() - 1 - key_rows_; }
  int ListTop() const { return 3; }
  // Kept at 1 or more so that a page step still moves and the scroll arithmetic in Draw() has a
  // row to work with, even on a screen too small for the layout.
  int ListHeight() const { return std::max(1, PromptRow() - ListTop()); }

  void Reload();
  void Draw();
  int DrawKeys(int row, bool draw);
  bool HandleKey(int key);
  void Move(int delta);
  void SetMessage(std::string text, Style style = Style::kNormal) {
    message_ = std::move(text);
    message_style_ = style;
  }
  // A line typed by the user, in the engine's encoding; false when
  // cancelled or not representable (with a message).
  bool AskWord(const std::string& prompt, std::string* word, bool allow_empty);
  bool AskPath(const std::string& prompt, std::string* path);
  // One of the six action letters; false when cancelled.
  bool AskAction(char current, char* letter);
  void ReportAddError(int16_t rc);

  void AddWord();
  void ChangeEntry(bool action);
  void DeleteWord();
  void Search(bool again);
  void Import();
  void Export();
  void AddFile();
  void NewFile();
  void RemoveFile();
  void SaveList();
  void HelpScreen();

  Terminal term_;
  // Not owned; it must outlive the editor. RunDictEdit() passes the address of the shared context.
  velt::CheckContext* ctx_;
  Encoding encoding_;
  // While this is set, SaveList() takes the file out of the list for the time of the save. Clear
  // it before SaveList() when the file is to be saved with the others or has been removed.
  std::string extra_;  // opened for this run, not in the profile's list
  // Index into the context's list, not a library id. Adding or removing files can shift it, so the
  // code that does so finds the file again by path or sets the index anew.
  int file_ = 0;
  std::vector<std::string> words_;  // Windows-1252, listing order
  // Index into words_, kept within it by Reload() and Move(); it is 0 when there are no words.
  int selected_ = 0;
  // Index of the word on the first list row. Draw() alone adjusts it, so other methods change just
  // selected_ and leave the scrolling to the next redraw.
  int top_ = 0;
  // The last search text in Windows-1252, kept so that n can repeat it and / can offer it for
  // editing.
  std::string search_;
  std::string message_;
  Style message_style_ = Style::kNormal;
  // Set by Draw(). PromptRow() depends on it, and through that the height of the list and the
  // place of each prompt.
  int key_rows_ = 1;
};

bool DictEditor::SelectFile(const std::string& name, std::string* error) {
  std::error_code ec;
  // The path is made absolute before it is compared, since a relative name would not match the
  // same file listed by its full path.
  const std::string path = std::filesystem::absolute(name, ec).string();
  if (ec || !std::filesystem::is_regular_file(path, ec)) {
    *error = name + ": no such dictionary file";
    return false;
  }
  if (velt::VELTU_FindUserLex(ctx_, path.c_str()) < 0) {
    velt::VELTU_AddUserLexFile(ctx_, path.c_str());
    const int16_t lex = velt::VELTU_FindUserLex(ctx_, path.c_str());
    int16_t format = 0;
    // The order of the tests matters: a negative id ends the condition before VELT_GetLexInfo is
    // asked about it. Format 1 is the one accepted as a user dictionary; on failure the file is
    // taken out of the context again, so the list is as it was before.
    if (lex < 0 ||
        VELT_GetLexInfo(Session(), lex, nullptr, &format, nullptr) != 0 ||
        format != 1) {
      velt::VELTU_RemoveUserLexFile(ctx_, path.c_str());
      *error = name + (lex < 0 ? ": cannot be opened as a dictionary"
                               : " is not a user dictionary (.tlx)");
      return false;
    }
    extra_ = path;
    SetMessage(FileNameOf(path) + " is not in the profile's list; F adds it");
  }
  // Finds the index for both cases, a file already listed and one just added. The words are not
  // loaded here; Run() does that with its first Reload().
  for (int i = 0; i < FileCount(); ++i) {
    if (velt::ComparePathNoCase(PathAt(i).c_str(), path.c_str()) == 0) {
      file_ = i;
    }
  }
  return true;
}

void DictEditor::Reload() {
  words_.clear();
  const int16_t lex = SelectedLex();
  if (lex >= 0) {
    const std::string listing = FetchListing(Session(), lex);
    words_ =
        velt::ListedWords(listing.data(), static_cast<int32_t>(listing.size()));
  }
  // Keeps the selection valid when the list has shrunk. With 5 words and the last selected (4),
  // deleting it leaves 4 words and the index becomes 3. The inner max gives the clamp a valid
  // range of 0 to 0 for an empty list.
  selected_ = std::clamp(selected_, 0,
                         std::max(0, static_cast<int>(words_.size()) - 1));
}

void DictEditor::Run() {
  Reload();
  bool redraw = true;
  for (;;) {
    if (redraw) Draw();
    redraw = true;
    const int key = term_.ReadKey(kPollMs);
    if (PendingStopSignal() != 0) return;
    // The wait timed out and nothing changed, so the next round skips the redraw and the screen is
    // not repainted ten times a second while idle.
    if (key == kKeyNone) {
      redraw = false;
      continue;
    }
    // 12 is Ctrl+L, the usual terminal key for a repaint. The next round draws everything, and the
    // current message stays since it is not cleared on this path.
    if (key == kKeyResize || key == 12) {
      term_.Clear();
      continue;
    }
    // Cleared before the key is handled, so a message lasts until the next key and HandleKey() can
    // set a new one. Import() also relies on an empty message at its start to tell whether an
    // error was reported.
    SetMessage("");
    if (!HandleKey(key)) return;
  }
}

void DictEditor::Move(int delta) {
  const int count = static_cast<int>(words_.size());
  if (count == 0) return;
  // The clamp lets callers pass steps that are too large: with 30 words and 28 selected, a page of
  // 10 stops at 29. End uses this too by moving a whole list length.
  selected_ = std::clamp(selected_ + delta, 0, count - 1);
}

// Returns false to leave the editor and true to go on. Failures inside an action are shown as
// messages and do not end the loop.
bool DictEditor::HandleKey(int key) {
  const int page = ListHeight();
  switch (key) {
    case kKeyUp:
    case 'k':
      Move(-1);
      break;
    case kKeyDown:
    case 'j':
      Move(1);
      break;
    case kKeyPageUp:
      Move(-page);
      break;
    case kKeyPageDown:
    case ' ':
      Move(page);
      break;
    case kKeyHome:
    case 'g':
      selected_ = 0;
      break;
    case kKeyEnd:
    case 'G':
      Move(static_cast<int>(words_.size()));
      break;
    case kKeyTab:
      // The check also guards the remainder below against division by zero when the list is empty.
      if (FileCount() > 0) {
        file_ = (file_ + 1) % FileCount();
        selected_ = 0;
        Reload();
      }
      break;
    case '/':
      Search(false);
      break;
    case 'n':
      Search(true);
      break;
    case 'a':
      AddWord();
      break;
    case 'c':
      ChangeEntry(true);
      break;
    case 'o':
      ChangeEntry(false);
      break;
    case 'd':
      DeleteWord();
      break;
    case 'i':
      Import();
      break;
    case 'e':
      Export();
      break;
    case 'F':
      AddFile();
      break;
    case 'N':
      NewFile();
      break;
    case 'X':
      RemoveFile();
      break;
    case '?':
    case 'h':
      HelpScreen();
      break;
    case 'q':
    case kKeyEscape:
      return false;
    default:
      SetMessage("Unknown key; ? shows the keys", Style::kError);
  }
  return true;
}

bool DictEditor::AskWord(const std::string& prompt, std::string* word,
                         bool allow_empty) {
  // The current value is offered for editing, converted to UTF-8 for the terminal. *word is
  // written just on success, so a caller's value is unchanged after a cancel or a refused text.
  std::string text = Cp1252ToUtf8(*word);
  if (!term_.EditLine(PromptRow(), prompt, &text)) return false;
  // Checked before the conversion, while the typed characters are still known, so that a character
  // without a Windows-1252 code is refused with a message.
  if (!IsCp1252Representable(text)) {
    SetMessage("Only characters of Windows-1252 can go into a dictionary",
               Style::kError);
    return false;
  }
  std::string converted = Utf8ToCp1252(text);
  if (converted.empty() && !allow_empty) return false;
  // The length is measured after the conversion, where a character is one byte. "é" takes two
  // bytes in UTF-8 but counts once here, so 63 accented letters pass and 64 are refused.
  if (converted.size() >= static_cast<size_t>(kWordSize)) {
    SetMessage("A word has at most 63 characters", Style::kError);
    return false;
  }
  *word = converted;
  return true;
}

bool DictEditor::AskPath(const std::string& prompt, std::string* path) {
  // An empty path counts as a cancel. The initial value of *path is the text offered for editing.
  return term_.EditLine(PromptRow(), prompt, path) && !path->empty();
}

bool DictEditor::AskAction(char current, char* letter) {
  // The six actions above the prompt, each with its letter.
  const int first = PromptRow() - velt::kActionCount;
  for (int k = 0; k < velt::kActionCount; ++k) {
    const velt::ActionText& action = velt::kActionTexts[k];
    term_.ClearRow(first + k);
    term_.Draw(first + k, 2, std::string(1, action.letter), Style::kKey);
    term_.Draw(first + k, 5, action.english,
               action.letter == current ? Style::kSelected : Style::kNormal);
  }
  std::string keys;
  for (const velt::ActionText& action : velt::kActionTexts) {
    keys.push_back(action.letter);
  }
  // Enter is added to the accepted keys and stands for the current letter, while 0 is the answer
  // for a cancel. current is a copy, so a caller may pass the same variable for it and for letter.
  const int answer = term_.Ask(
      PromptRow(),
      std::string("Action (Enter keeps ") + current + ", Esc cancels): ",
      keys + "\r", 0);
  if (answer == 0) return false;
  *letter = answer == '\r' ? current : static_cast<char>(answer);
  return true;
}

void DictEditor::ReportAddError(int16_t rc) {
  SetMessage(rc == VELT_ERR_NO_MEMORY ? "Dictionary is full" : "Can't add word",
             Style::kError);
}

void DictEditor::AddWord() {
  const int16_t lex = SelectedLex();
  if (lex < 0) {
    SetMessage("No dictionary selected (N creates one, F adds one)",
               Style::kError);
    return;
  }
  std::string word;
  if (!AskWord("Add word: ", &word, false)) return;
  // Ignore is the preselected action, so Enter at the question adds a plain word.
  char action = VELT_ACTION_IGNORE;
  Draw();
  if (!AskAction(action, &action)) return;
  std::string other;
  // Ignore and exclude have no replacement, so the question is skipped and an empty other word is
  // stored. For the four change and consider actions an empty answer is accepted too.
  if (action != VELT_ACTION_IGNORE && action != VELT_ACTION_EXCLUDE) {
    if (!AskWord("Other word: ", &other, true)) return;
  }
  const int16_t rc =
      VELT_AddToLex(Session(), lex, word.c_str(), action, other.c_str());
  if (rc < 0) {
    ReportAddError(rc);
    return;
  }
  // The new word's position depends on the library's listing order, so the list is read again and
  // the word searched for in it. If it is not listed with exactly these bytes, the selection stays
  // where Reload() left it.
  Reload();
  const auto it = std::find(words_.begin(), words_.end(), word);
  if (it != words_.end()) selected_ = static_cast<int>(it - words_.begin());
  SetMessage("Added " + Cp1252ToUtf8(word));
}

// Serves two keys: c passes true and asks for the action, then for the other word if the action
// takes one; o passes false, keeps the action and asks for the other word alone.
void DictEditor::ChangeEntry(bool action_too) {
  const int16_t lex = SelectedLex();
  if (lex < 0 || words_.empty()) return;
  // A copy is needed, since Reload() empties words_ before the word is looked up again below.
  const std::string word = words_[static_cast<size_t>(selected_)];
  char other_buffer[kWordSize] = "";
  const int16_t found = VELT_FindLexWord(Session(), lex, word.c_str(),
                                         other_buffer, sizeof other_buffer);
  // A positive result of VELT_FindLexWord is the action letter itself. When the word is not found,
  // the entry is treated as a plain ignore.
  char action = found > 0 ? static_cast<char>(found) : VELT_ACTION_IGNORE;
  std::string other = other_buffer;
  // Both questions come before the deletion below, so a cancel at either one leaves the entry
  // untouched.
  if (action_too && !AskAction(action, &action)) return;
  if (!action_too ||
      (action != VELT_ACTION_IGNORE && action != VELT_ACTION_EXCLUDE)) {
    if (!AskWord("Other word: ", &other, true)) return;
  }
  // The entry is replaced: the old one goes first, so that it cannot stay
  // beside the new one.
  velt::VELTU_DelWordFromFile(ctx_, SelectedPath().c_str(), word.c_str());
  const int16_t rc =
      VELT_AddToLex(Session(), lex, word.c_str(), action, other.c_str());
  // other_buffer and found still hold the old entry here, because the answers went into separate
  // variables; this is what makes it possible to restore it.
  if (rc < 0) {
    ReportAddError(rc);
    // Put the old entry back as it was.
    VELT_AddToLex(Session(), lex, word.c_str(),
                  found > 0 ? found : VELT_ACTION_IGNORE, other_buffer);
  }
  Reload();
  const auto it = std::find(words_.begin(), words_.end(), word);
  if (it != words_.end()) selected_ = static_cast<int>(it - words_.begin());
}

void DictEditor::DeleteWord() {
  if (SelectedLex() < 0 || words_.empty()) return;
  // Copied because the word is still needed for the message after Reload() has replaced words_.
  const std::string word = words_[static_cast<size_t>(selected_)];
  const int answer = term_.Ask(
      PromptRow(), "Delete " + Cp1252ToUtf8(word) + "? (y/n) ", "yn", 'n');
  if (answer != 'y') return;
  velt::VELTU_DelWordFromFile(ctx_, SelectedPath().c_str(), word.c_str());
  Reload();
  SetMessage("Deleted " + Cp1252ToUtf8(word));
}

void DictEditor::Search(bool again) {
  // n without an earlier search text asks for one, as / does. A cancelled prompt keeps the
  // previous text.
  if (!again || search_.empty()) {
    std::string text = Cp1252ToUtf8(search_);
    if (!term_.EditLine(PromptRow(), "Search: ", &text)) return;
    search_ = Utf8ToCp1252(text);
  }
  if (search_.empty() || words_.empty()) return;
  const std::string needle = Lower(search_);
  const size_t count = words_.size();
  // / starts at the selected word itself, so it may stay there; n starts one after it. The
  // remainder wraps the search around: with 5 words and 3 selected, n looks at 4, 0, 1, 2 and
  // finally 3, so a sole match is found again.
  const size_t start = static_cast<size_t>(selected_) + (again ? 1 : 0);
  for (size_t k = 0; k < count; ++k) {
    const size_t at = (start + k) % count;
    // Both sides are lowered and matched as a substring, so "cat" finds "Concatenate".
    if (Lower(words_[at]).find(needle) != std::string::npos) {
      selected_ = static_cast<int>(at);
      return;
    }
  }
  SetMessage("Not found: " + Cp1252ToUtf8(search_), Style::kError);
}

void DictEditor::Import() {
  const int16_t lex = SelectedLex();
  if (lex < 0) return;
  std::string path;
  if (!AskPath("Import words from: ", &path)) return;
  std::string bytes;
  std::string error;
  if (!ReadFile(path, &bytes, &error)) {
    SetMessage("Can't open " + path, Style::kError);
    return;
  }
  // The reader takes the engine's bytes: the list is converted first.
  std::FILE* file = std::tmpfile();
  if (file == nullptr) {
    SetMessage("Can't open a temporary file for the import", Style::kError);
    return;
  }
  const std::string text = ToEngine(bytes, encoding_);
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  char word[81];
  int added = 0;
  while (velt::ReadImportWord(file, word) >= 0) {
    const int16_t rc =
        VELT_AddToLex(Session(), lex, word, VELT_ACTION_IGNORE, "");
    // The first refused word ends the import, but the words before it stay, since they were saved
    // as they were added. If the third word meets a full dictionary, the first two remain and the
    // error is shown.
    if (rc < 0) {
      ReportAddError(rc);
      break;
    }
    ++added;
  }
  std::fclose(file);
  Reload();
  // An empty message means that the loop met no error, because Run() cleared it before this key.
  // Without the test the count would overwrite the error.
  if (message_.empty()) {
    SetMessage("Imported " + std::to_string(added) + " words from " + path);
  }
}

void DictEditor::Export() {
  const int16_t lex = SelectedLex();
  if (lex < 0) return;
  // The suggested name is the dictionary's with its extension replaced: "/dicts/my.tlx" gives
  // "my.txt". Having no folder, it is relative to the current one.
  std::string path = FileNameOf(SelectedPath());
  const size_t dot = path.find_last_of('.');
  path = (dot == std::string::npos ? path : path.substr(0, dot)) + ".txt";
  if (!AskPath("Export to: ", &path)) return;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    const int answer =
        term_.Ask(PromptRow(), path + " exists. Replace it? (y/n) ", "yn", 'n');
    if (answer != 'y') return;
  }
  const std::string listing = FetchListing(Session(), lex);
  std::string out;
  // Entries are separated by NUL bytes, and an empty entry or the end of the data stops the loop.
  // "ab\0cde\0\0" is cut at 2 and 6 into the lines "ab" and "cde", then the NUL at 7 ends it. A
  // last entry without a NUL is taken up to the end.
  for (size_t at = 0; at < listing.size() && listing[at] != '\0';) {
    const size_t end = listing.find('\0', at);
    const size_t stop = end == std::string::npos ? listing.size() : end;
    out.append(listing, at, stop - at);
    out.push_back('\n');
    at = stop + 1;
  }
  std::string error;
  // The lines are collected in the engine's bytes and converted once, so the file is in the
  // encoding chosen on the command line.
  if (!WriteFileSafely(path, FromEngine(out, encoding_), &error)) {
    SetMessage("Can't write " + path + ": " + error, Style::kError);
    return;
  }
  SetMessage("Exported " + std::to_string(words_.size()) + " entries to " +
             path);
}

void DictEditor::AddFile() {
  // When a file was opened for this run, its path is offered first, so F and Enter are enough to
  // put it on the list.
  std::string path = extra_;
  if (!AskPath("Add dictionary file: ", &path)) return;
  std::error_code ec;
  path = std::filesystem::absolute(path, ec).string();
  if (!extra_.empty() &&
      velt::ComparePathNoCase(path.c_str(), extra_.c_str()) == 0) {
    // The file opened for this run joins the profile's list.
    extra_.clear();
    // extra_ is already empty here, so SaveList() writes the context's list as it stands, with
    // this file in it.
    SaveList();
    SetMessage(FileNameOf(path) + " added to the profile's list");
    return;
  }
  // A listed file whose name begins like the chosen one is only selected.
  const std::string name = Lower(FileNameOf(path));
  for (int i = 0; i < FileCount(); ++i) {
    // rfind with position 0 tests for a prefix: typing "my" selects a listed "MyWords.tlx".
    // Folders are not compared, and the first match in list order wins.
    if (Lower(FileNameOf(PathAt(i))).rfind(name, 0) == 0) {
      file_ = i;
      Reload();
      return;
    }
  }
  velt::VELTU_AddUserLexFile(ctx_, path.c_str());
  const int16_t lex = velt::VELTU_FindUserLex(ctx_, path.c_str());
  // The file has to be added before it can be examined, so both failures below take it out again;
  // neither reaches SaveList(), and the profile stays unchanged.
  if (lex < 0) {
    velt::VELTU_RemoveUserLexFile(ctx_, path.c_str());
    SetMessage("Error opening dictionary file " + path, Style::kError);
    return;
  }
  int16_t format = 0;
  VELT_GetLexInfo(Session(), lex, nullptr, &format, nullptr);
  if (format != 1) {
    velt::VELTU_RemoveUserLexFile(ctx_, path.c_str());
    SetMessage(path + " is not a user dictionary", Style::kError);
    return;
  }
  // The added file is expected at the end of the list. The index is set before SaveList(), which
  // may reorder the list and then finds the selected file again by its path.
  file_ = FileCount() - 1;
  selected_ = 0;
  Reload();
  SaveList();
}

void DictEditor::NewFile() {
  std::string name;
  if (!AskPath("New dictionary file: ", &name)) return;
  std::string language = "am";
  if (!term_.EditLine(
          PromptRow(),
          "Language (two letters: am br fr ge sp ..., xx any): ", &language)) {
    return;
  }
  uint16_t id = 0;
  for (const velt::LanguageName& entry : velt::kLanguageNames) {
    // An id holds its two letters as high and low byte: 0x616D is 'a' (0x61) and 'm' (0x6D), read
    // as "am". Just the typed text is lowered, and an id of 0 is left to mean that no entry
    // matched.
    const char letters[3] = {static_cast<char>(entry.id >> 8),
                             static_cast<char>(entry.id & 0xFF), '\0'};
    if (Lower(language) == letters) id = entry.id;
  }
  if (id == 0) {
    SetMessage("Unknown language " + language, Style::kError);
    return;
  }
  // Relative names go where the profile keeps user dictionaries, or into
  // the current folder when it names none.
  std::error_code ec;
  const std::string directory =
      velt::userLexPath[0] != '\0' ? std::string(velt::userLexPath)
                                   : std::filesystem::current_path(ec).string();
  // A name without an extension gets ".tlx" (the dialog looks for a '.'
  // in the whole path, which a folder name can hold).
  if (FileNameOf(name).find('.') == std::string::npos) name += ".tlx";
  char path[velt::kLexPathSize];
  velt::ComposeNewLexPath(name.c_str(), directory.c_str(), path, sizeof path);
  const int16_t lex = VELT_CreateLex(Session(), path, static_cast<int16_t>(id));
  if (lex < 0) {
    SetMessage(std::string("Can't create dictionary ") + path, Style::kError);
    return;
  }
  // Saving the empty lexicon writes its header, so that the file keeps
  // its language when it is opened again.
  VELT_ClearLex(Session(), lex);
  VELT_CloseLex(Session(), lex);
  // From here on the file is handled like a listed one: it joins the context by path, and later
  // calls get its id through SelectedLex(), not the one returned at creation.
  velt::VELTU_AddUserLexFile(ctx_, path);
  for (int i = 0; i < FileCount(); ++i) {
    if (velt::ComparePathNoCase(PathAt(i).c_str(), path) == 0) file_ = i;
  }
  selected_ = 0;
  Reload();
  SaveList();
  SetMessage(std::string("Created ") + path + " (" +
             velt::LanguageNameOf(id).english + ")");
}

void DictEditor::RemoveFile() {
  if (file_ < 0 || file_ >= FileCount()) return;
  // A copy of the path is taken while the file is still listed; after the removal file_ may refer
  // to another file or to none.
  const std::string path = SelectedPath();
  const int answer = term_.Ask(
      PromptRow(),
      "Take " + FileNameOf(path) + " off the list (the file stays)? (y/n) ",
      "yn", 'n');
  if (answer != 'y') return;
  velt::VELTU_RemoveUserLexFile(ctx_, path.c_str());
  // Must happen before SaveList(), which would otherwise add the file back to the context after
  // saving.
  if (velt::ComparePathNoCase(path.c_str(), extra_.c_str()) == 0) {
    extra_.clear();
  }
  file_ = 0;
  selected_ = 0;
  Reload();
  SaveList();
  SetMessage(FileNameOf(path) + " taken off the list");
}

void DictEditor::SaveList() {
  if (extra_.empty()) {
    velt::SaveUserLexFiles(ctx_);
    return;
  }
  // The file opened for this run stays out of the profile.
  const std::string selected = SelectedPath();
  velt::VELTU_RemoveUserLexFile(ctx_, extra_.c_str());
  velt::SaveUserLexFiles(ctx_);
  velt::VELTU_AddUserLexFile(ctx_, extra_.c_str());
  for (int i = 0; i < FileCount(); ++i) {
    if (PathAt(i) == selected) file_ = i;
  }
}

void DictEditor::Draw() {
  if (term_.TooSmall(kMinCols, kMinRows)) return;
  const int rows = term_.rows();
  const int cols = term_.cols();
  // DrawKeys() passes key_rows_ on to the terminal, so it is raised to 2 before measuring; an
  // earlier 1 would otherwise still apply after the screen became narrower. The measuring call
  // draws nothing, and its result fixes the layout used below.
  key_rows_ = 2;
  key_rows_ = std::min(2, DrawKeys(0, false));
  term_.Clear();
  std::string title = " Dictionaries";
  const int16_t lex = SelectedLex();
  if (lex >= 0) {
    int16_t language = 0;
    VELT_GetLexInfo(Session(), lex, nullptr, nullptr, &language);
    title += "  " + FileNameOf(SelectedPath()) + "  " +
             velt::LanguageNameOf(static_cast<uint16_t>(language)).english +
             "  " + std::to_string(words_.size()) + " words";
    if (!words_.empty()) {
      title += "  (" + std::to_string(selected_ + 1) + "/" +
               std::to_string(words_.size()) + ")";
    }
  }
  // A row of spaces comes first so that the title's style covers the full width, not just the
  // text.
  term_.Draw(0, 0, std::string(static_cast<size_t>(cols), ' '), Style::kTitle);
  term_.Draw(0, 0, title, Style::kTitle);
  // The files, the selected one marked.
  int col = term_.Draw(1, 0, "Files: ", Style::kKey);
  if (FileCount() == 0) {
    term_.Draw(1, col, "(none: N creates one, F adds one)", Style::kDim);
  }
  for (int i = 0; i < FileCount() && col < cols; ++i) {
    const std::string name = FileNameOf(PathAt(i));
    col += term_.Draw(1, col, name,
                      i == file_ ? Style::kSelected : Style::kNormal) +
           2;
  }
  // Two fifths of the width each for word and action, the rest for the other word: at 80 columns
  // they start at 0, 32 and 64. Texts are cut one column short so that neighbours do not touch.
  const int word_width = std::max(12, cols * 2 / 5);
  const int action_width = std::max(12, cols * 2 / 5);
  term_.Draw(2, 0, "Word", Style::kDim);
  term_.Draw(2, word_width, "Action", Style::kDim);
  term_.Draw(2, word_width + action_width, "Other word", Style::kDim);
  const int height = ListHeight();
  // Scrolls just far enough to show the selection: with 10 rows, top_ 0 and word 24 selected, top_
  // becomes 15. The last step avoids blank rows after the list has shrunk: with 12 words left and
  // 11 selected, top_ goes to 11 and then back to 2. A list shorter than the screen gives 0.
  if (selected_ < top_) top_ = selected_;
  if (selected_ >= top_ + height) top_ = selected_ - height + 1;
  top_ = std::max(0, std::min(top_, static_cast<int>(words_.size()) - height));
  for (int r = 0; r < height; ++r) {
    const size_t index = static_cast<size_t>(top_ + r);
    if (index >= words_.size()) break;
    const std::string& word = words_[index];
    char other[kWordSize] = "";
    // Looked up for the visible rows alone, so the cost of a redraw depends on the screen height
    // and not on the size of the dictionary.
    const int16_t found =
        VELT_FindLexWord(Session(), lex, word.c_str(), other, sizeof other);
    const bool chosen = static_cast<int>(index) == selected_;
    const Style style = chosen ? Style::kSelected : Style::kNormal;
    if (chosen) {
      term_.Draw(ListTop() + r, 0, std::string(static_cast<size_t>(cols), ' '),
                 style);
    }
    term_.Draw(ListTop() + r, 0, Cp1252ToUtf8(word), style, word_width - 1);
    term_.Draw(ListTop() + r, word_width,
               found > 0 ? std::string(1, static_cast<char>(found)) + " " +
                               ActionName(static_cast<char>(found))
                         : std::string("?"),
               style, action_width - 1);
    term_.Draw(ListTop() + r, word_width + action_width, Cp1252ToUtf8(other),
               style);
  }
  if (words_.empty() && lex >= 0) {
    term_.Draw(ListTop(), 2, "(no words: a adds one, i imports a list)",
               Style::kDim);
  }
  // Drawn after the list, on the row that prompts use as well.
  if (!message_.empty()) term_.Draw(PromptRow(), 0, message_, message_style_);
  DrawKeys(rows - key_rows_, true);
  term_.Refresh();
}

// With draw false nothing is painted and the result serves Draw() as a row count; with draw true
// the same table is painted from the given row.
int DictEditor::DrawKeys(int row, bool draw) {
  static constexpr KeyHelp kKeys[] = {
      {"?", "help"},       {"a", "add"},      {"c", "action"},
      {"o", "other word"}, {"d", "delete"},   {"/", "search"},
      {"i", "import"},     {"e", "export"},   {"Tab", "next file"},
      {"F", "add file"},   {"N", "new file"}, {"X", "remove file"},
      {"q", "quit"}};
  return term_.DrawKeys(row, kKeys, std::size(kKeys), key_rows_, draw);
}

void DictEditor::HelpScreen() {
  static const char* const kLines[] = {
      "velt dict edit: keys",
      "",
      "  Up, Down, PgUp, PgDn, Home, End   move in the words (also j, k)",
      "  /          search (a part of the word, any case); n the next match",
      "  a          add a word: its action, and the other word of a change",
      "  c          change the selected entry's action",
      "  o          change the selected entry's other word",
      "  d          delete the selected word",
      "  i          import a word list (one word a line; # and ; comments)",
      "  e          export the entries (word, Tab, action, other word)",
      "  Tab        the next dictionary",
      "  F          add a dictionary file to the list",
      "  N          create a dictionary with a language",
      "  X          take the dictionary off the list (the file stays)",
      "  q, Esc     quit",
      "",
      "Words are saved at each change; the list of files goes to the",
      "profile (UserLexFiles).",
      "",
      "Press any key to go back."};
  term_.ShowPage(kLines, std::size(kLines));
}

}  // namespace

// Returns 0 after help or a normal quit and 2 when the arguments, the session, the file or the
// terminal fail. A pending stop signal is passed to DieOfSignal() instead.
int RunDictEdit(const char* argv0, int argc, char** argv) {
  (void)argv0;
  Encoding encoding = Encoding::kUtf8;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      PrintHelp();
      return 0;
    }
    if (arg == "--encoding" || arg.rfind("--encoding=", 0) == 0) {
      CommonOptions options;
      // The index is passed by address so that the parser can step over a value given as a
      // separate argument.
      if (ParseCommonOption("dict", argc, argv, &i, &options) < 0) return 2;
      encoding = options.encoding;
      continue;
    }
    // A lone "-" passes the first test and is taken as a file name; a second file name is refused
    // because one is already set.
    if ((arg.size() > 1 && arg[0] == '-') || !file.empty()) {
      std::fprintf(stderr, "velt dict edit: unexpected '%s' (see --help)\n",
                   arg.c_str());
      return 2;
    }
    file = arg;
  }
  velt::LoadSettings();
  velt::CheckContext* ctx = &velt::sharedContext;
  if (ctx->sessionId < 0) {
    std::fprintf(stderr, "velt dict edit: the session did not open\n");
    return 2;
  }
  // Installed before the terminal is opened, so that a signal during the session makes Run()
  // return and Close() is reached.
  InstallStopSignals();
  DictEditor editor(ctx, encoding);
  std::string error;
  // Done before the terminal is opened, so that the error is printed on the ordinary screen.
  if (!file.empty() && !editor.SelectFile(file, &error)) {
    std::fprintf(stderr, "velt dict edit: %s\n", error.c_str());
    return 2;
  }
  if (!editor.Open(&error)) {
    std::fprintf(stderr,
                 "velt dict edit: this is interactive: %s; 'velt dict "
                 "--help' lists the commands that are not\n",
                 error.c_str());
    return 2;
  }
  editor.Run();
  // The terminal is closed before the signal is acted on, since the process is not expected to
  // come back from DieOfSignal().
  editor.Close();
  if (const int signal_number = PendingStopSignal(); signal_number != 0) {
    DieOfSignal(signal_number);
  }
  return 0;
}

}  // namespace velt_tool
