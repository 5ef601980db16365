// The interactive checker's screen and keys. The walk, the decisions and
// undo are the shared checking layer's and the dialog logic's (the same
// VELTU_ sequence as the check-spelling dialog); this file only shows the
// problem, reads the key and writes the finished file back.
#include "interactive_check.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "cli_options.h"
#include "config/check_context.h"
#include "config/check_dialog_logic.h"
#include "config/settings.h"
#include "cp1252.h"
#include "file_writer.h"
#include "problem_counter.h"
#include "speller.h"
#include "terminal_ui.h"
#include "velt.h"
#include "velt_config.h"
#include "velt_rank.h"
#include "working_text.h"

namespace velt_tool {
namespace {

// How long ReadKey waits before it returns kKeyNone. It also bounds how late the checker notices a
// stop signal while no key comes, since CheckFile and OptionsScreen look for one on each pass of
// their loops.
constexpr int kPollMs = 100;
// The time handed to the counter after each empty poll. It stays short because a key pressed
// during the slice is read only when the slice is over.
constexpr int kCountSliceMs = 30;
// One suggestion for each digit key, 1 to 9 and then 0. MoreSuggestions also sizes its list buffer
// from this number.
constexpr int kShownSuggestions = 10;
// The smallest screen the layout fits: the title, a line of text, the
// problem, its suggestions, the message and two rows of keys.
constexpr int kMinCols = 40;
constexpr int kMinRows = 8;
// Counted in Windows-1252 bytes, so PromptChange compares it with the converted text and not with
// the UTF-8 that was typed.
constexpr int kMaxReplacement = 63;  // what the layer's other word holds
constexpr size_t kMaxFileBytes = size_t{1} << 30;

void PrintHelp() {
  std::printf(
      "usage: velt check -i [--encoding utf-8|cp1252] [--no-backup] "
      "[--exact-order] FILE...\n"
      "Checks each FILE interactively in the terminal with the profile's\n"
      "dictionaries and options, and writes it back when you finish it\n"
      "(FILE.bak keeps the old text unless --no-backup). Suggestions are\n"
      "ranked (typing errors and common words first) unless --exact-order\n"
      "asks for the engine's own order.\n\n"
      "Keys: 1-9, 0 use that suggestion; Space, i ignore; I ignore all;\n"
      "a add to the user dictionary (Tab picks another); r change; R change\n"
      "all; d delete; u undo; m more suggestions; o options; ? help;\n"
      "x save and exit; q quit (asks before dropping changes).\n");
}

// Messages the library would show in a box (a dictionary that did not
// open); the checker shows them on its message line.
std::vector<std::string>* g_library_messages = nullptr;

// The handler is a plain function with no place for a context pointer, so the messages reach their
// list through the global. While no list is set, or when the text is null, the message is dropped.
void VELT_CALL CollectLibraryMessage(const char* text) {
  if (g_library_messages != nullptr && text != nullptr) {
    g_library_messages->emplace_back(text);
  }
}

// With no slash the whole path is the name; a path that ends in a slash gives an empty one.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An empty prefix would match every text, so SelectDictionary returns before it gets here with
// one. The casts to unsigned char matter: std::tolower is undefined for negative values, which
// plain char can give for accented letters.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[i]);
    const auto b = static_cast<unsigned char>(prefix[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

// The terminal name of a problem, from the dialog's label for it.
std::string KindName(uint16_t result) {
  const velt::ProblemView view = velt::ClassifyProblem(result);
  auto is = [&](const velt::UiText& text) {
    // Labels are matched by the content of their keys, not by address, and a view without a label
    // matches none of them.
    return view.labelKey != nullptr &&
           std::strcmp(view.labelKey, text.key) == 0;
  };
  if (is(velt::kMisspelledWordText)) return "Misspelled";
  if (is(velt::kConsiderReplacingText)) return "Conditional change";
  if (is(velt::kDoubledWordText)) return "Doubled word";
  if (is(velt::kCapitalizationText)) return "Capitalisation";
  // Results without one of the four labels fall back to ProblemKind with its first letter raised;
  // the test below keeps an empty name from being indexed.
  std::string kind = ProblemKind(static_cast<int16_t>(result));
  if (!kind.empty()) kind[0] = static_cast<char>(std::toupper(kind[0]));
  return kind;
}

// The options the options dialog offers, in its order, with its profile keys.
struct OptionRow {
  const char* label;
  const char* key;
  // VELT_OPT_CASE_SENSITIVE is a special case as well: OptionsScreen reads and sets it through its
  // own pair of calls, not through the option bits.
  uint32_t bit;  // 0: the context's AutoCorrect
};
// A row's place is its key in OptionsScreen: the eleven rows take a to k and the speed line takes
// the next letter, l. There is room for 15 rows at most, because with 16 the speed key would
// become q, which cancels the screen. The key strings are profile entries, so renaming one loses
// the setting stored under it.
constexpr OptionRow kOptionRows[] = {
    {"Ignore capitalized words (e.g., Canada)", "IgnoreCappedWords",
     VELT_OPT_IGNORE_CAPPED_WORDS},
    {"Ignore all-caps words (e.g., ASAP)", "IgnoreAllCapsWords",
     VELT_OPT_IGNORE_ALL_CAPS_WORDS},
    {"Ignore words with numbers (e.g., Win95)", "IgnoreMixedDigits",
     VELT_OPT_IGNORE_MIXED_DIGITS},
    {"Ignore words with mixed case (e.g., SuperBase)", "IgnoreMixedCase",
     VELT_OPT_IGNORE_MIXED_CASE},
    {"Ignore domain names (e.g., xyz.com)", "IgnoreDomainNames",
     VELT_OPT_IGNORE_DOMAIN_NAMES},
    {"Report doubled words (e.g., the the)", "ReportDoubledWords",
     VELT_OPT_REPORT_DOUBLED_WORDS},
    {"Case sensitive", "CaseSensitive", VELT_OPT_CASE_SENSITIVE},
    {"Phonetic suggestions", "PhoneticSuggestions",
     VELT_OPT_PHONETIC_SUGGESTIONS},
    {"Typographical suggestions", "TypographicalSuggestions",
     VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS},
    {"Suggest split words", "SuggestSplitWords", VELT_OPT_SUGGEST_SPLIT_WORDS},
    {"Auto correct", "AutoCorrect", 0},
};

// One cell of the context pane.
struct Cell {
  char32_t c;
  bool problem;
};

using velt::CheckContext;
using velt::ProblemView;

// What a key asks the file loop to do next; kBack: undo in an earlier file.
enum class Next { kStay, kWalk, kExit, kQuit, kBack };

// A file the session has left: what it takes to go back into it.
struct FileHistory {
  // False for a file not yet visited, one whose changes were dropped, or one that is open now.
  // LoadFile reads such a file from disk, and Undo passes over it.
  bool kept = false;
  std::string original;  // the bytes as first read, for the backup
  std::string text;      // the working text as left
  std::vector<std::string> kept_chars;
  FileState state;  // the file as last read or written
  std::vector<velt::UndoRecord> undo;
  bool rewrite = false;  // the disk does not hold the text
};

// Runs the session over all files on one shared context, which holds the working text, the cursor
// and the undo table of the open file only. What the other files need is parked in history_. The
// object hands itself to the walk and to the Apply calls as their TextMirror, so it hears of
// changes to the text.
class InteractiveChecker : public velt::TextMirror {
 public:
  InteractiveChecker(CheckContext* ctx, Encoding encoding, bool backup)
      : ctx_(ctx), encoding_(encoding), backup_(backup) {}
  // Closes only what UseRanking opened; 0 means that no frequency file is open.
  ~InteractiveChecker() override {
    if (frequencies_ > 0) VELTX_RankCloseFrequencies(frequencies_);
  }
  // The suggestions come ranked (with the word frequencies beside the first
  // main dictionary that has them) unless exact is set: then in the
  // engine's own order, as the dialogs show them.
  void UseRanking(bool exact);

  bool Open(std::string* error) { return term_.Open(error); }
  void Close() { term_.Close(); }
  // The screen has a single message line, so only the last of the start messages is shown.
  void AddStartMessages(const std::vector<std::string>& messages) {
    if (!messages.empty()) SetMessage(messages.back(), Style::kError);
  }
  void SelectDictionary(const std::string& last_selected);
  std::string SelectedDictionaryName() const;

  // Checks the files in order; the process exit status.
  int Run(const std::vector<std::string>& files);

  // TextMirror: every change of the working text.
  void Show(uint32_t, uint32_t) override {}
  // The counter was started on the text as it stood, so its count no longer holds once a word is
  // replaced. ShowProblem starts it afresh at the next problem.
  void Replace(uint32_t, uint32_t, const char*) override { counter_.Stop(); }

 private:
  // How CheckFile left a file. After kDone and kFailed Run goes on to the next file, kBack sends
  // it to an earlier one, and kExit and kQuit end the session.
  enum class FileOutcome { kDone, kExit, kQuit, kFailed, kBack };

  FileOutcome CheckFile(const std::string& path);
  bool LoadFile(const std::string& path, std::string* error);
  bool ReopenFile(const std::string& path, std::string* error);
  void KeepHistory();
  void ShowProblem(uint16_t result);
  Next HandleKey(int key);
  Next HandleEndKey(int key);
  Next ChangeTo(const std::string& replacement_cp1252, bool all);
  Next PromptChange(bool all);
  Next Add();
  Next Undo();
  Next QuitAsked();
  void MoreSuggestions();
  void OptionsScreen();
  void HelpScreen();
  // Writes the file; false when the user chose to keep checking instead.
  // *discarded is set when the file itself was left as it was (the user
  // dropped the changes or wrote them to another file).
  bool SaveFile(bool* discarded);
  // The change count alone is not enough after going back. A file saved with one change reopens
  // with count 1, and undoing that change can bring the count to 0 while the disk still holds the
  // changed text; rewrite_ covers that case.
  bool Modified() const {
    return velt::VELTU_GetChangeCount(ctx_) != 0 || rewrite_;
  }

  void Draw();
  void DrawContext(int top, int height);
  void DrawPanel(int top);
  // The key list on key_rows_ rows from row; returns the rows it needs.
  int DrawKeys(int row, bool draw = true);
  // The line just above the keys, which the message and the questions share. Rows count from 0: on
  // 24 rows with two rows of keys it is row 21. It depends on key_rows_, which Draw sets.
  int PromptRow() const { return term_.rows() - 1 - key_rows_; }
  // A message stays until the next one or the next key, as CheckFile clears it before it handles a
  // key. That is how a message set while one file is left can still be read on the next file's
  // screen.
  void SetMessage(std::string text, Style style = Style::kNormal) {
    message_ = std::move(text);
    message_style_ = style;
  }
  // Counts on while no key comes; true when the count on screen changed.
  bool Idle();
  void RestartCount();
  // The terminal's text is Unicode whatever the file's encoding is.
  static std::string Utf8(std::string_view cp1252) {
    return Cp1252ToUtf8(cp1252);
  }

  Terminal term_;
  // Borrowed from the caller, not freed here.
  CheckContext* ctx_;
  bool ranked_ = true;
  int16_t frequencies_ = 0;  // 0: ranking without word frequencies
  Encoding encoding_;
  bool backup_;
  ProblemCounter counter_;

  std::string path_;
  std::string original_;  // the file's bytes as read
  // The characters Windows-1252 cannot hold, in text order. The first kUnmappable byte in the
  // working text stands for entry 0, the second for entry 1, and so on. Drawing relies on this
  // pairing and saving passes the list on with the text, so no edit may bring in a kUnmappable
  // byte of its own.
  std::vector<std::string> kept_;
  // The disk file's state when it was last read or written; SaveFile compares it with the present
  // state to notice that another program changed the file.
  FileState state_;
  size_t file_number_ = 0;
  size_t file_total_ = 0;
  // Each file's state when the session left it; undo goes back into them.
  std::vector<FileHistory> history_;
  bool rewrite_ = false;  // reopened: written when finished, even unchanged
  size_t back_to_ = 0;    // the file a kBack goes to (its index)
  // Set by Run and taken by the next CheckFile, which then performs the undo that the later file
  // asked for.
  bool going_back_ = false;

  bool at_end_ = false;  // every problem handled, the save is pending
  uint16_t result_ = 0;
  // Kept in the encoding of the working text so that ChangeTo can use an entry as it is; DrawPanel
  // converts each to UTF-8 for the screen.
  std::vector<std::string> suggestions_;  // Windows-1252
  // Index into the context's user dictionaries. It may be 0 when there are none, so the code that
  // uses it checks the looked-up record for null.
  int dictionary_ = 0;
  std::string message_;
  Style message_style_ = Style::kNormal;
  int key_rows_ = 1;
  // Worked out anew by each Draw and read by DrawPanel. The rows used there must match the sum in
  // Draw, or the panel runs into the message line.
  struct Layout {
    int suggestionRows = 2;
    bool dictionaryRow = true;
  } layout_;
};

// Picks the first user dictionary whose file name begins with the stored name, ignoring case.
// Without a stored name or a match the first dictionary stays selected.
void InteractiveChecker::SelectDictionary(const std::string& last_selected) {
  dictionary_ = 0;
  if (last_selected.empty()) return;
  for (int16_t i = 0; i < velt::VELTU_GetUserLexCount(ctx_); ++i) {
    const velt::LexFileRecord* lex = velt::VELTU_GetUserLex(ctx_, i);
    if (lex != nullptr &&
        StartsWithNoCase(FileNameOf(lex->path), last_selected)) {
      dictionary_ = i;
      return;
    }
  }
}

std::string InteractiveChecker::SelectedDictionaryName() const {
  const velt::LexFileRecord* lex =
      velt::VELTU_GetUserLex(ctx_, static_cast<int16_t>(dictionary_));
  return lex != nullptr ? FileNameOf(lex->path) : std::string();
}

// The loop has no step of its own because undo can send it back. Say a change was saved in file 1
// and u is pressed in file 2 with nothing left to undo there: k becomes 0, file 1 is reopened and
// undone, and when it is done k moves on to file 2, which resumes from its history.
int InteractiveChecker::Run(const std::vector<std::string>& files) {
  file_total_ = files.size();
  // One entry for each file, at the same index. file_number_ counts from 1, hence the file_number_
  // - 1 wherever the history is used.
  history_.assign(files.size(), FileHistory());
  int status = 0;
  for (size_t k = 0; k < files.size();) {
    file_number_ = k + 1;
    const FileOutcome outcome = CheckFile(files[k]);
    // A file that fails does not end the session, but the status stays 2 whatever the later files
    // give.
    if (outcome == FileOutcome::kFailed) status = 2;
    if (outcome == FileOutcome::kExit || outcome == FileOutcome::kQuit) break;
    // A signal may come while a finished file is being written, when CheckFile still returns
    // kDone; the next file must not be opened then.
    if (PendingStopSignal() != 0) break;
    if (outcome == FileOutcome::kBack) {
      k = back_to_;
      going_back_ = true;
    } else {
      ++k;
    }
  }
  return status;
}

// Needs file_number_ set by Run, since it decides by the history entry whether to read the disk or
// go back to the kept text. A file already visited is not read again, so changes made to it on
// disk meanwhile come to light only when it is saved.
bool InteractiveChecker::LoadFile(const std::string& path, std::string* error) {
  rewrite_ = false;
  if (history_[file_number_ - 1].kept) return ReopenFile(path, error);
  if (!ReadFile(path, &original_, error)) return false;
  // Exactly 1 GiB still passes.
  if (original_.size() > kMaxFileBytes) {
    *error = path + ": file too large (over 1 GiB)";
    return false;
  }
  state_ = ReadFileState(path);
  // Splits the bytes into Windows-1252 working text and the characters that do not fit in it. The
  // two belong together until EncodeFileText joins them again.
  WorkingText work = DecodeFileText(original_, encoding_);
  kept_ = std::move(work.kept);
  // Both signs of failure are checked, the call's result and a context left without a text block,
  // before anything reads the text.
  if (velt::VELTU_SetText(ctx_, work.text.c_str()) != 0 || ctx_->blockId < 0) {
    *error = path + ": out of memory for the working text";
    return false;
  }
  path_ = path;
  return true;
}

// The file's working text as the session left it, with its undo records, so
// that undo goes on where it stopped; the backup keeps the first bytes read.
bool InteractiveChecker::ReopenFile(const std::string& path,
                                    std::string* error) {
  FileHistory& history = history_[file_number_ - 1];
  original_ = history.original;
  kept_ = history.kept_chars;
  state_ = history.state;
  rewrite_ = history.rewrite;
  if (velt::VELTU_SetText(ctx_, history.text.c_str()) != 0 ||
      ctx_->blockId < 0) {
    *error = path + ": out of memory for the working text";
    return false;
  }
  // The records go back in the order KeepHistory took them from the table, so the newest change is
  // again the last one and the first to be undone.
  for (const velt::UndoRecord& record : history.undo) {
    if (velt::SlotTable_Append(&ctx_->undoTable, &record) < 0) {
      *error = path + ": out of memory for the undo records";
      return false;
    }
  }
  // The layer counts the changes its undo takes back.
  ctx_->changeCount = static_cast<uint32_t>(history.undo.size());
  // The live state is now in the context and the members, so the parked copy is dropped.
  // KeepHistory fills the entry again when the file is left; if the changes are discarded it stays
  // empty, and a later visit reads the disk.
  history = FileHistory();
  path_ = path;
  return true;
}

// Keeps what going back into the current file needs.
void InteractiveChecker::KeepHistory() {
  // Everything is copied, because the context serves one file at a time and loading the next file
  // replaces its text.
  FileHistory& history = history_[file_number_ - 1];
  history.kept = true;
  history.original = original_;
  history.text = velt::VELTU_GetText(ctx_);
  history.kept_chars = kept_;
  history.state = state_;
  history.rewrite = rewrite_;
  history.undo.clear();
  for (int32_t i = 0; i < ctx_->undoTable.count; ++i) {
    history.undo.push_back(*static_cast<const velt::UndoRecord*>(
        velt::SlotTable_At(&ctx_->undoTable, i)));
  }
}

// The main loop for one file. Each pass looks for a stop signal, walks on if the last key asked
// for it, draws if something changed, and then waits for one key. The handlers only return a Next;
// saving, quitting and changing files are carried out here.
InteractiveChecker::FileOutcome InteractiveChecker::CheckFile(
    const std::string& path) {
  // Taken and cleared before loading, so that a load that fails does not leave the flag set for
  // the next file.
  const bool back = going_back_;
  going_back_ = false;
  std::string error;
  if (!LoadFile(path, &error)) {
    SetMessage(error, Style::kError);
    return FileOutcome::kFailed;
  }
  at_end_ = false;
  Next next = Next::kWalk;
  if (back) {
    // In the later file Undo could only choose this file, as its records were not in the context
    // then. They are now, so the undo itself happens here.
    velt::ApplyUndo(ctx_, this);
    // The version on disk may already include the change just undone, so the file must be written
    // even if the change count comes back to 0.
    rewrite_ = true;
    SetMessage("Back in " + FileNameOf(path_) +
               "; undone: " + Utf8(velt::VELTU_GetUndoRestored(ctx_)));
  }
  bool redraw = true;
  for (;;) {
    // Leaves without asking and without writing, so the file on disk stays as it is.
    if (PendingStopSignal() != 0) return FileOutcome::kQuit;
    if (next == Next::kWalk) {
      // The walk can change the text itself, which is why it has a failure outcome for changes, so
      // the count is stopped before it starts.
      counter_.Stop();
      const velt::WalkResult walk = velt::WalkToNextProblem(ctx_, this);
      if (walk.outcome == velt::WalkOutcome::kChangeFailed) {
        SetMessage("Can't replace word; probably out of space (left as it is)",
                   Style::kError);
        // Steps past the word that could not be changed. Without this the walk, which is asked for
        // again at once, would meet the same word and fail without end.
        velt::VELTU_Skip(ctx_);
        continue;
      }
      if (walk.outcome == velt::WalkOutcome::kEnd) {
        at_end_ = true;
        bool discarded = false;
        // An unchanged file is not written at all, so it gets no backup either. SaveFile returns
        // false only when the user is to stay in the file.
        if (!Modified() || SaveFile(&discarded)) {
          if (discarded) {
            // The changes were dropped or went to another file, so undo must not lead back into
            // them; an empty entry makes a later visit read the disk.
            history_[file_number_ - 1] = FileHistory();
          } else {
            rewrite_ = false;  // the disk holds the text now
            KeepHistory();
          }
          return FileOutcome::kDone;
        }
        // at_end_ is still true, so the following keys go to HandleEndKey, where x tries the save
        // again and u takes a change back.
        next = Next::kStay;  // the user keeps the work on screen
        continue;
      }
      at_end_ = false;
      ShowProblem(walk.result);
      next = Next::kStay;
    }
    // The screen is drawn again only when something on it changed: a key,
    // a resize, or the count of problems left.
    if (redraw) Draw();
    // Drawing is the normal case; only an idle poll that leaves the count as it was turns it off
    // for the next pass.
    redraw = true;
    const int key = term_.ReadKey(kPollMs);
    if (key == kKeyNone) {
      redraw = Idle();
      continue;
    }
    if (key == kKeyResize || key == 12) {  // Ctrl-L redraws too
      term_.Clear();
      continue;
    }
    // Cleared before the handler runs, so that a message set by the handler survives into the next
    // drawing.
    SetMessage("");
    next = at_end_ ? HandleEndKey(key) : HandleKey(key);
    if (next == Next::kExit) {
      bool discarded = false;
      // Reached by x and by answering yes to the quit question. When SaveFile returns false the
      // session goes on with this file.
      if (!Modified() || SaveFile(&discarded)) return FileOutcome::kExit;
      next = Next::kStay;
    } else if (next == Next::kQuit) {
      return FileOutcome::kQuit;
    } else if (next == Next::kBack) {
      KeepHistory();  // a reopened file must still be written
      return FileOutcome::kBack;
    }
  }
}

// Prepares a problem for the screen: its suggestions by the source its kind names, then the count
// of those after it. A kind with neither source leaves the list empty, and DrawPanel prints a hint
// in its place.
void InteractiveChecker::ShowProblem(uint16_t result) {
  result_ = result;
  suggestions_.clear();
  // As the dialog's word box does for each new word: the search starts
  // again at the first depth.
  velt::VELTU_SetSuggestDepth(ctx_, velt::VELTU_GetMinSuggestDepth(ctx_));
  const ProblemView view = velt::ClassifyProblem(result);
  if (view.suggestions == velt::SuggestionSource::kComputed) {
    MoreSuggestions();
  } else if (view.suggestions == velt::SuggestionSource::kOtherWord) {
    suggestions_.emplace_back(velt::VELTU_GetOtherWord(ctx_));
  }
  RestartCount();
}

// Goes through the loaded lexicons in order and stops at the first whose frequency file can be
// opened. For the list "a,b" the names are cut at 0 and 2, and start then becomes 4, past the end.
// With no file found frequencies_ stays 0 and the ranking works without frequencies.
void InteractiveChecker::UseRanking(bool exact) {
  ranked_ = !exact;
  if (!ranked_) return;
  char lists[1024] = "";
  VELTX_GetLoadedLexFiles(1, lists, sizeof lists);
  const std::string all = lists;
  size_t start = 0;
  while (start <= all.size() && frequencies_ <= 0) {
    size_t comma = all.find(',', start);
    if (comma == std::string::npos) comma = all.size();
    const std::string lexicon = all.substr(start, comma - start);
    char path[1024];
    if (!lexicon.empty() &&
        VELTX_RankFrequencyPath(lexicon.c_str(), path, sizeof path) == 0) {
      // A trial open, so that a lexicon without a readable frequency file beside it is passed over
      // and the next one is tried.
      if (std::FILE* probe = std::fopen(path, "rb")) {
        std::fclose(probe);
        const int16_t id = VELTX_RankOpenFrequencies(path);
        frequencies_ = id > 0 ? id : 0;
      }
    }
    start = comma + 1;
  }
}

// Fills suggestions_ anew at the current depth and leaves the depth raised for the next call, so
// the m key simply calls it again. If the ranked search reports an error, the engine's own search
// is used instead.
void InteractiveChecker::MoreSuggestions() {
  const char* word = velt::VELTU_GetProblemWord(ctx_);
  if (ranked_) {
    // The same growing depth as the layer's own search for the word.
    const int16_t depth = velt::VELTU_GetSuggestDepth(ctx_);
    // Room for ten words of 63 characters, each with its NUL, and one byte more: 641 in all.
    char list[kShownSuggestions * 64 + 1];
    const int16_t count =
        VELTX_RankSuggest(velt::VELTU_GetSid(ctx_), frequencies_, word, depth,
                          list, sizeof list, kShownSuggestions, 0);
    if (count >= 0) {
      suggestions_.clear();
      // The words lie one after another, each ended by a NUL. With "the" and "then" in the list, p
      // moves 4 bytes past the first and 5 past the second; an empty word ends the loop early.
      const char* p = list;
      for (int16_t i = 0; i < count && *p != '\0'; ++i) {
        suggestions_.emplace_back(p);
        p += std::strlen(p) + 1;
      }
      // The layer is told the next depth by hand, since its own search did not run: after a search
      // at 50 the next press of m searches at 60.
      velt::VELTU_SetSuggestDepth(ctx_, static_cast<int16_t>(depth + 10));
      return;
    }
  }
  velt::VELTU_Suggest(ctx_, word);
  suggestions_.clear();
  const int16_t count = velt::VELTU_GetSuggestionCount(ctx_);
  for (int16_t i = 0; i < count; ++i) {
    const velt::SuggestionRecord* s = velt::VELTU_GetSuggestion(ctx_, i);
    if (s != nullptr) suggestions_.emplace_back(s->word);
  }
}

// Counts only what follows the word on screen, which is why Draw adds one to the count. With a
// text of 20 bytes, the cursor at 12 and a word of 5, the counter gets the last 3 bytes. The min
// keeps the start within the text.
void InteractiveChecker::RestartCount() {
  counter_.Stop();
  const char* text = velt::VELTU_GetText(ctx_);
  const size_t length = std::strlen(text);
  const size_t cursor = static_cast<size_t>(velt::VELTU_GetCursor(ctx_));
  const size_t after =
      std::min(length, cursor + std::strlen(velt::VELTU_GetProblemWord(ctx_)));
  counter_.Start(velt::VELTU_GetSid(ctx_),
                 std::string_view(text + after, length - after),
                 velt::VELTU_GetAutoCorrect(ctx_) != 0);
}

bool InteractiveChecker::Idle() {
  if (at_end_ || !counter_.running()) return false;
  const int64_t before = counter_.count();
  const bool complete = counter_.Step(kCountSliceMs);
  // Completion is reported even when the number stays the same, because the title then loses its
  // plus sign.
  return complete || counter_.count() != before;
}

Next InteractiveChecker::HandleKey(int key) {
  const std::string word = velt::VELTU_GetProblemWord(ctx_);
  if (key >= '0' && key <= '9') {
    // The keys follow their order on the keyboard: 1 gives index 0, 9 gives 8, and 0 gives 9, the
    // tenth.
    const size_t index = key == '0' ? 9 : static_cast<size_t>(key - '1');
    if (index >= suggestions_.size()) {
      SetMessage("No suggestion " + std::string(1, static_cast<char>(key)),
                 Style::kError);
      return Next::kStay;
    }
    return ChangeTo(suggestions_[index], false);
  }
  switch (key) {
    case ' ':
    case 'i':
      velt::VELTU_Skip(ctx_);
      return Next::kWalk;
    case 'I':
      velt::VELTU_IgnoreAll(ctx_);
      return Next::kWalk;
    case 'a':
      return Add();
    case kKeyTab: {
      const int count = velt::VELTU_GetUserLexCount(ctx_);
      // Guards the remainder below from a division by zero. With three dictionaries the selection
      // goes 0, 1, 2 and back to 0.
      if (count == 0) {
        SetMessage("The profile names no user dictionary (velt dict edit)",
                   Style::kError);
      } else {
        dictionary_ = (dictionary_ + 1) % count;
      }
      return Next::kStay;
    }
    case 'r':
      return PromptChange(false);
    case 'R':
      return PromptChange(true);
    case 'd':
      if (!velt::ApplyDelete(ctx_, this)) {
        SetMessage("Can't delete the word; probably out of space",
                   Style::kError);
        return Next::kStay;
      }
      return Next::kWalk;
    case 'u':
      return Undo();
    case 'm':
      // Each search leaves the depth raised, so repeated presses get here in the end; the check
      // stops them before another search.
      if (velt::VELTU_GetSuggestDepth(ctx_) >= 100) {
        SetMessage("The search is already at its deepest");
        return Next::kStay;
      }
      {
        // Read before the search, which moves the depth on; the message is to name the depth that
        // was used.
        const int depth = velt::VELTU_GetSuggestDepth(ctx_);
        MoreSuggestions();
        SetMessage("Searched at depth " + std::to_string(depth));
      }
      return Next::kStay;
    case 'o':
      OptionsScreen();
      return Next::kStay;
    case '?':
    case 'h':
      HelpScreen();
      return Next::kStay;
    case 'x':
      return Next::kExit;
    case 'q':
    case 'Q':
      return QuitAsked();
    default:
      SetMessage("Unknown key; ? shows the keys", Style::kError);
      return Next::kStay;
  }
}

// After the last problem there is no word to act on, so only undo, save, quit and help are left.
// Undo asks for a walk, and if that finds a problem again CheckFile clears at_end_ and the full
// set of keys returns.
Next InteractiveChecker::HandleEndKey(int key) {
  switch (key) {
    case 'u':
      return Undo();
    case 'x':
      return Next::kExit;
    case 'q':
    case 'Q':
      return QuitAsked();
    case '?':
    case 'h':
      HelpScreen();
      return Next::kStay;
    default:
      SetMessage("Every problem is handled: x saves, u undoes, q quits",
                 Style::kError);
      return Next::kStay;
  }
}

Next InteractiveChecker::ChangeTo(const std::string& replacement, bool all) {
  // The word itself back would stop again at once, as a change of nothing.
  if (replacement == velt::VELTU_GetProblemWord(ctx_)) {
    SetMessage("That is the word as it is; Space leaves it", Style::kError);
    return Next::kStay;
  }
  // On failure the problem stays up with its suggestions, so the user can choose something else;
  // only a change that worked moves the walk on.
  if (!velt::ApplyChange(ctx_, replacement.c_str(), all, this)) {
    SetMessage("Can't replace word; probably out of space", Style::kError);
    return Next::kStay;
  }
  return Next::kWalk;
}

// The line starts with the word itself for editing, or for change all with the first suggestion if
// there is one. Text is edited as UTF-8 and must pass every check below before it is handed to
// ChangeTo as Windows-1252.
Next InteractiveChecker::PromptChange(bool all) {
  const int row = PromptRow();
  std::string text = Utf8(velt::VELTU_GetProblemWord(ctx_));
  if (all && !suggestions_.empty()) text = Utf8(suggestions_[0]);
  if (!term_.EditLine(row, all ? "Change all to: " : "Change to: ", &text)) {
    SetMessage("Change cancelled");
    return Next::kStay;
  }
  if (text.empty()) {
    // An emptied replacement deletes the word, as the dialog's empty box.
    if (!velt::ApplyDelete(ctx_, this)) {
      SetMessage("Can't delete the word; probably out of space", Style::kError);
      return Next::kStay;
    }
    return Next::kWalk;
  }
  // Checked on the UTF-8 text, before the conversion could put kUnmappable in place of a character
  // that does not fit.
  if (!IsCp1252Representable(text)) {
    SetMessage(
        "The replacement has characters outside Windows-1252, "
        "which the checker cannot hold",
        Style::kError);
    return Next::kStay;
  }
  const std::string cp1252 = Utf8ToCp1252(text);
  // Measured after the conversion, where each character takes one byte: "café" is 5 bytes as UTF-8
  // but 4 here.
  if (cp1252.size() > static_cast<size_t>(kMaxReplacement)) {
    SetMessage("A replacement has at most 63 characters", Style::kError);
    return Next::kStay;
  }
  // A kUnmappable byte would be taken for one of the kept characters and shift the pairing with
  // kept_, and a NUL would end the replacement early when it is passed on as a C string.
  if (cp1252.find(kUnmappable) != std::string::npos ||
      cp1252.find('\0') != std::string::npos) {
    SetMessage("The replacement has a character the checker cannot hold",
               Style::kError);
    return Next::kStay;
  }
  return ChangeTo(cp1252, all);
}

Next InteractiveChecker::Add() {
  const velt::LexFileRecord* lex =
      velt::VELTU_GetUserLex(ctx_, static_cast<int16_t>(dictionary_));
  if (lex == nullptr) {
    SetMessage("The profile names no user dictionary (velt dict edit)",
               Style::kError);
    return Next::kStay;
  }
  // Copied before the call, so the messages below do not depend on the record after the dictionary
  // was written to.
  const std::string path = lex->path;
  if (velt::VELTU_AddWordToFile(ctx_, path.c_str(),
                                velt::VELTU_GetProblemWord(ctx_),
                                VELT_ACTION_IGNORE, "") < 0) {
    SetMessage("Can't add word to user dictionary " + FileNameOf(path),
               Style::kError);
  } else {
    SetMessage("Added " + Utf8(velt::VELTU_GetProblemWord(ctx_)) + " to " +
               FileNameOf(path));
  }
  // The word is passed whether or not the add worked; a failure message stays on screen beside the
  // next problem.
  velt::VELTU_Skip(ctx_);
  return Next::kWalk;
}

// Takes back the last change in this file. When there is none left it only picks the file to go
// back to, and CheckFile does the undo after Run has reopened it.
Next InteractiveChecker::Undo() {
  if (velt::VELTU_CanUndo(ctx_) == 0) {
    // Back into the nearest earlier file with a change to undo.
    for (size_t k = file_number_ - 1; k-- > 0;) {
      // From the third file this looks at index 1, then 0. Files that failed, were discarded or
      // had no changes are passed over.
      if (history_[k].kept && !history_[k].undo.empty()) {
        back_to_ = k;
        return Next::kBack;
      }
    }
    SetMessage("Nothing to undo", Style::kError);
    return Next::kStay;
  }
  velt::ApplyUndo(ctx_, this);
  SetMessage("Undone: " + Utf8(velt::VELTU_GetUndoRestored(ctx_)));
  return Next::kWalk;
}

Next InteractiveChecker::QuitAsked() {
  if (!Modified()) return Next::kQuit;
  const int answer = term_.Ask(
      PromptRow(),
      "Save the changes to " + FileNameOf(path_) + "? (y)es (n)o (c)ancel ",
      "ync", 'c');
  // An answer of 0, which is none of the offered letters, counts as no here, so the session ends
  // without a save.
  if (answer == 'n' || answer == 0) return Next::kQuit;
  // Yes takes the same way as the x key, so a save that fails brings the user back to the file
  // instead of losing the changes.
  if (answer == 'y') return Next::kExit;
  return Next::kStay;
}

// The text is encoded first, then the file is compared with its last known state, and only then is
// it written. True means the caller may leave the file, which includes the case that the changes
// were dropped, so the caller must look at *discarded before it treats the disk as up to date.
bool InteractiveChecker::SaveFile(bool* discarded) {
  *discarded = false;
  std::string bytes;
  std::string error;
  if (!EncodeFileText(velt::VELTU_GetText(ctx_), kept_, encoding_, &bytes,
                      &error)) {
    // Cannot happen while words are the only thing changed; refuse rather
    // than write a damaged file.
    SetMessage(path_ + " not saved: " + error, Style::kError);
    return false;
  }
  const int row = PromptRow();
  // A file that is gone or cannot be read fails in the save below, with
  // its reason; one that another program changed is overwritten only when
  // the user says so.
  const FileState now = ReadFileState(path_);
  // A file whose state cannot be read skips the question.
  if (now.known && !SameFileState(now, state_)) {
    Draw();
    const int answer = term_.Ask(row,
                                 FileNameOf(path_) +
                                     " changed on disk since it was read. "
                                     "Overwrite it? (y)es (n)o ",
                                 "yn", 'n');
    if (answer != 'y') {
      SetMessage("Not saved; x saves, q quits", Style::kError);
      return false;
    }
  }
  for (;;) {
    // The backup is given the bytes first read in this session, so going back and saving a second
    // time still offers the oldest text for it.
    if (SaveFileSafely(path_, bytes, original_, backup_, &error)) {
      // Taken again after the write; otherwise a second save, after going back into the file,
      // would mistake our own write for another program's.
      state_ = ReadFileState(path_);
      return true;
    }
    SetMessage("Cannot save: " + error, Style::kError);
    Draw();
    // The reason stays in sight above the question.
    term_.ClearRow(row - 1);
    term_.Draw(row - 1, 0, message_, Style::kError);
    const int answer = term_.Ask(
        row,
        "(r)etry  (w)rite to another file  (k)eep checking  (d)iscard "
        "changes ",
        "rwkd", 'k');
    // No answer counts as keep, so the changes are not lost by default. A retry matches none of
    // these tests and simply goes round the loop again.
    if (answer == 0 || answer == 'k') return false;
    if (answer == 'd') {
      *discarded = true;
      return true;
    }
    if (answer == 'w') {
      std::string other = path_ + ".velt";
      if (!term_.EditLine(row, "Write to: ", &other) || other.empty()) {
        continue;
      }
      // Append mode creates a missing file and leaves the content of an existing one alone, so the
      // trial cannot damage what is there.
      FILE* probe = std::fopen(other.c_str(), "ab");
      if (probe == nullptr) {
        SetMessage("Cannot create " + other, Style::kError);
        continue;
      }
      std::fclose(probe);
      // No backup is asked for here, so there are no original bytes to pass.
      if (SaveFileSafely(other, bytes, std::string(), false, &error)) {
        SetMessage("Written to " + other);
        *discarded = true;  // the file itself keeps its old text
        return true;
      }
    }
  }
}

// Works on copies of the settings: nothing reaches the context or the profile until Enter, so Esc
// only has to leave the loop.
void InteractiveChecker::OptionsScreen() {
  const int count = static_cast<int>(std::size(kOptionRows));
  std::vector<int16_t> values(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    const OptionRow& row = kOptionRows[k];
    values[static_cast<size_t>(k)] =
        row.bit == 0 ? (velt::VELTU_GetAutoCorrect(ctx_) != 0 ? 1 : 0)
        : row.bit == VELT_OPT_CASE_SENSITIVE
            ? velt::VELTU_GetCaseSensitive(ctx_)
            : velt::VELTU_GetOptionBit(ctx_, row.bit);
  }
  // The dialog's three speed buttons: the first search's depth.
  static const char* const kSpeeds[] = {"fast but less accurate", "normal",
                                        "slow but thorough"};
  int speed = velt::SpeedButtonForDepth(velt::VELTU_GetMinSuggestDepth(ctx_));
  // The letter after the last row, here l for eleven rows, so it cannot fall in the range that
  // toggles a row.
  const char speed_key = static_cast<char>('a' + count);
  for (;;) {
    term_.Clear();
    term_.ClearRow(0);
    term_.Draw(0, 0, std::string(static_cast<size_t>(term_.cols()), ' '),
               Style::kTitle);
    term_.Draw(0, 1, "Options", Style::kTitle);
    // The last screen row belongs to the key help. All eleven rows fit from 14 screen rows up, and
    // the speed line from 16.
    for (int k = 0; k < count && k + 2 < term_.rows() - 1; ++k) {
      const std::string line = std::string("  ") + static_cast<char>('a' + k) +
                               "  [" +
                               (values[static_cast<size_t>(k)] ? "x" : " ") +
                               "] " + kOptionRows[k].label;
      term_.Draw(k + 2, 0, line, Style::kNormal);
    }
    if (count + 3 < term_.rows() - 1) {
      term_.Draw(
          count + 3, 0,
          std::string("  ") + speed_key + "  Suggestions: " + kSpeeds[speed],
          Style::kNormal);
    }
    term_.Draw(term_.rows() - 1, 0,
               std::string("a-") + speed_key +
                   " change   Enter: OK (saved to the profile)   Esc: cancel",
               Style::kKey);
    term_.Refresh();
    const int key = term_.ReadKey(kPollMs);
    // Returns to CheckFile, whose next pass sees the same signal and leaves the file unwritten.
    if (PendingStopSignal() != 0) return;
    if (key == kKeyEscape || key == 'q') {
      SetMessage("Options unchanged");
      break;
    }
    if (key == kKeyEnter) {
      for (int k = 0; k < count; ++k) {
        const OptionRow& row = kOptionRows[k];
        const int16_t v = values[static_cast<size_t>(k)];
        if (row.bit == 0) {
          velt::VELTU_SetAutoCorrect(ctx_, v);
        } else if (row.bit == VELT_OPT_CASE_SENSITIVE) {
          velt::VELTU_SetCaseSensitive(ctx_, v);
        } else {
          velt::VELTU_SetOptionBit(ctx_, row.bit, v);
        }
        // Goes into the profile as well as the context, so the choice also holds for later runs.
        VELTX_WriteProfileInt(row.key, v);
      }
      const int16_t depth = velt::DepthForSpeedButton(speed);
      velt::VELTU_SetMinSuggestDepth(ctx_, depth);
      VELTX_WriteProfileInt("MinSuggestDepth", depth);
      SetMessage("Options saved; they apply from the next word");
      // The count was begun under the old options and may include problems the new ones ignore, or
      // miss some they report.
      RestartCount();
      break;
    }
    // Goes round the three speeds; after 2 comes 0.
    if (key == speed_key) speed = (speed + 1) % 3;
    if (key >= 'a' && key < 'a' + count) {
      int16_t& v = values[static_cast<size_t>(key - 'a')];
      v = static_cast<int16_t>(v ? 0 : 1);
    }
  }
  term_.Clear();
}

// The keys described here are those of HandleKey. A key added or changed there must also be
// changed here, in the key lists of DrawKeys and in PrintHelp.
void InteractiveChecker::HelpScreen() {
  static const char* const kLines[] = {
      "velt check -i: keys",
      "",
      "  1-9, 0     change the word to that suggestion (0 is the tenth)",
      "  Space, i   ignore this occurrence",
      "  I          ignore every occurrence (for this run)",
      "  a          add the word to the selected user dictionary",
      "  Tab        select the next user dictionary",
      "  r          change: type the replacement (Enter confirms, Esc "
      "cancels)",
      "  R          change every occurrence",
      "  d          delete the word (and the space before it)",
      "  u          undo the last change; again for the one before",
      "  m          more suggestions (a deeper search)",
      "  o          options (saved to the profile)",
      "  x          save and exit",
      "  q          quit (asks whether to save a changed file)",
      "  Ctrl-L     redraw        Ctrl-Z  suspend",
      "",
      "Each file is written when you finish it; FILE.bak keeps the old",
      "text unless --no-backup. Ctrl-C leaves the file as it was.",
      "",
      "Press any key to go back."};
  term_.ShowPage(kLines, std::size(kLines));
}

void InteractiveChecker::Draw() {
  if (term_.TooSmall(kMinCols, kMinRows)) return;
  const int rows = term_.rows();
  const int cols = term_.cols();
  term_.Clear();
  // Title: file, position, problems left.
  const char* text = velt::VELTU_GetText(ctx_);
  // At the end the position shown is the end of the text, not the context's cursor.
  const size_t cursor = at_end_
                            ? std::strlen(text)
                            : static_cast<size_t>(velt::VELTU_GetCursor(ctx_));
  const size_t line =
      1 + static_cast<size_t>(std::count(text, text + cursor, '\n'));
  size_t line_start = cursor;
  while (line_start > 0 && text[line_start - 1] != '\n') --line_start;
  std::string title = " " + path_;
  if (file_total_ > 1) {
    title += " (" + std::to_string(file_number_) + "/" +
             std::to_string(file_total_) + ")";
  }
  title += "  line " + std::to_string(line) + ", column " +
           std::to_string(cursor - line_start + 1);
  if (at_end_) {
    title += "  no problems left";
  } else if (counter_.complete()) {
    // One is added for the problem on screen, which the counter leaves out. Until the count is
    // complete the number is only a lower bound, marked with a plus.
    title += "  " + std::to_string(counter_.count() + 1) + " left";
  } else {
    title += "  " + std::to_string(counter_.count() + 1) + "+ left";
  }
  if (Modified()) title += "  [changed]";
  term_.Draw(0, 0, std::string(static_cast<size_t>(cols), ' '), Style::kTitle);
  term_.Draw(0, 0, title, Style::kTitle);

  // Below the text: a rule, the problem, its suggestions, the dictionary
  // for Add, the message line and the keys; the text gets the rest.
  key_rows_ = 2;
  // DrawKeys passes key_rows_ on as the limit, so it is set to 2 before measuring; the value of
  // the last drawing could be 1.
  key_rows_ = std::min(2, DrawKeys(0, false));
  layout_.suggestionRows = rows >= 20 ? 2 : 1;
  layout_.dictionaryRow = rows >= 14;
  // The 3 stands for the rule, the problem and the message line. On 24 rows with two rows of keys
  // the panel takes 3 + 2 + 1 + 2 = 8 rows and the text 15. On the smallest screen of 8 rows it
  // takes 3 + 1 + 0 + 2 = 6, which leaves one row of text.
  const int panel =
      3 + layout_.suggestionRows + (layout_.dictionaryRow ? 1 : 0) + key_rows_;
  const int context_height = std::max(1, rows - 1 - panel);
  DrawContext(1, context_height);
  DrawPanel(1 + context_height);
  term_.Refresh();
}

// Cuts a window out of the text, lays it out in screen rows while noting the row where the word
// begins, and then draws the height rows around that one. The layout comes first because wrapping
// decides which row the word is on.
void InteractiveChecker::DrawContext(int top, int height) {
  const int cols = term_.cols();
  const char* text = velt::VELTU_GetText(ctx_);
  const size_t length = std::strlen(text);
  const size_t cursor =
      at_end_ ? length : static_cast<size_t>(velt::VELTU_GetCursor(ctx_));
  const size_t word_length =
      at_end_ ? 0 : std::strlen(velt::VELTU_GetProblemWord(ctx_));
  // A window of whole lines around the word, bounded in bytes so that a
  // file of one huge line costs no more than a screenful.
  const size_t budget = static_cast<size_t>(cols) * static_cast<size_t>(height);
  size_t start = cursor;
  int lines_back = 0;
  while (start > 0 && cursor - start < budget) {
    // The newline is tested before stepping over it, so the window begins with the first character
    // of a line unless the budget ran out in the middle of one.
    if (text[start - 1] == '\n' && ++lines_back > height) break;
    --start;
  }
  // Starts behind the word, so the whole word is in the window even when the budget is small.
  size_t end = std::min(length, cursor + word_length);
  int lines_forward = 0;
  while (end < length && end - cursor < budget) {
    if (text[end] == '\n' && ++lines_forward > height) break;
    ++end;
  }
  size_t kept_index = 0;
  if (!kept_.empty()) {
    // Skips the entries that belong to kUnmappable bytes before the window. With two of them
    // ahead, the first one inside takes entry 2.
    kept_index =
        static_cast<size_t>(std::count(text, text + start, kUnmappable));
  }
  // Lay the window out in screen rows, wrapping long lines.
  std::vector<std::vector<Cell>> screen_rows(1);
  int col = 0;
  int problem_row = 0;
  for (size_t k = start; k < end; ++k) {
    const char byte = text[k];
    if (byte == '\n') {
      screen_rows.emplace_back();
      col = 0;
      continue;
    }
    // The CR of a CR LF pair is not drawn. A lone CR goes on and is shown as a replacement
    // character below.
    if (byte == '\r' && k + 1 < length && text[k + 1] == '\n') continue;
    const bool problem = !at_end_ && k >= cursor && k < cursor + word_length;
    if (k == cursor) problem_row = static_cast<int>(screen_rows.size()) - 1;
    if (byte == '\t') {
      // The next multiple of 8: from column 10 the tab fills up to 16. It stops at the screen edge
      // and does not wrap.
      const int next = (col / 8 + 1) * 8;
      while (col < next && col < cols) {
        screen_rows.back().push_back({U' ', problem});
        ++col;
      }
      continue;
    }
    const std::string* kept = nullptr;
    if (byte == kUnmappable && kept_index < kept_.size()) {
      kept = &kept_[kept_index++];
    }
    char32_t c = DisplayChar(byte, kept);
    // Control characters become U+FFFD, so that they are visible and never reach the terminal as
    // commands.
    if (c < 0x20 || c == 0x7F) c = 0xFFFD;
    int width = CharWidth(c);
    if (width < 0) width = 1;
    // A wide character that does not fit in the last column moves to the next row whole. If it is
    // the first of the word, the noted row has to move with it.
    if (col + width > cols) {
      screen_rows.emplace_back();
      col = 0;
      if (k == cursor) problem_row = static_cast<int>(screen_rows.size()) - 1;
    }
    screen_rows.back().push_back({c, problem});
    col += width;
  }
  // At the end the cursor lies behind the last byte, so the loop never meets it.
  if (at_end_) problem_row = static_cast<int>(screen_rows.size()) - 1;
  const int total = static_cast<int>(screen_rows.size());
  // Puts the word's row in the middle, then keeps the window inside the text. With 40 rows, a
  // height of 15 and the word on row 38 this gives 31, cut to 25 so that the last row is at the
  // bottom. The lower bound must come last, as a text shorter than the pane makes total - height
  // negative.
  int first = problem_row - (height - 1) / 2;
  first = std::min(first, total - height);
  first = std::max(first, 0);
  for (int r = 0; r < height && first + r < total; ++r) {
    int c = 0;
    for (const Cell& cell : screen_rows[static_cast<size_t>(first + r)]) {
      c += term_.DrawChar(top + r, c, cell.c,
                          cell.problem ? Style::kProblem : Style::kNormal);
    }
  }
}

void InteractiveChecker::DrawPanel(int top) {
  const int cols = term_.cols();
  term_.Draw(top, 0, std::string(static_cast<size_t>(cols), '-'), Style::kDim);
  int row = top + 1;
  if (at_end_) {
    term_.Draw(row, 0,
               "End of " + FileNameOf(path_) + ": every problem is handled.",
               Style::kKey);
  } else {
    const std::string word = Utf8(velt::VELTU_GetProblemWord(ctx_));
    int col = term_.Draw(row, 0, KindName(result_) + ": ", Style::kKey);
    term_.Draw(row, col, word, Style::kProblem);
    ++row;
    // Numbered suggestions, as many to a row as fit.
    if (suggestions_.empty()) {
      // A doubled word is answered by deleting it, so the hint names that key and not the deeper
      // search.
      term_.Draw(row, 2,
                 result_ == VELT_RESULT_DOUBLED_WORD
                     ? "(d deletes the repeated word)"
                     : "(no suggestions; m searches deeper)",
                 Style::kDim);
    } else {
      int r = 0;
      col = 0;
      const size_t shown =
          std::min(suggestions_.size(), static_cast<size_t>(kShownSuggestions));
      for (size_t k = 0; k < shown; ++k) {
        const std::string item =
            std::to_string((k + 1) % 10) + " " + Utf8(suggestions_[k]);
        // Counts characters, not UTF-8 bytes, and adds three columns of gap. "1 hello" takes 7 + 3
        // = 10, so eight such items fill an 80-column row.
        const int width = static_cast<int>(DecodeUtf8(item).size()) + 3;
        // An item wider than the screen is still drawn when it is the first in its row; the limit
        // passed to Draw below cuts it at the edge.
        if (col > 0 && col + width > cols) {
          if (++r >= layout_.suggestionRows) break;
          col = 0;
        }
        const int used =
            term_.Draw(row + r, col, item.substr(0, 1), Style::kKey);
        term_.Draw(row + r, col + used, item.substr(1), Style::kNormal,
                   cols - col - used);
        col += width;
      }
    }
    // Moves on by the rows reserved, not those used, so the dictionary line stays in place
    // whatever the number of suggestions.
    row += layout_.suggestionRows;
    if (layout_.dictionaryRow) {
      const std::string dictionary = SelectedDictionaryName();
      const int count = velt::VELTU_GetUserLexCount(ctx_);
      std::string line = "Add to: ";
      if (dictionary.empty()) {
        line += "(no user dictionary)";
      } else {
        line += dictionary;
        if (count > 1) {
          line += "  (Tab: next of " + std::to_string(count) + ")";
        }
      }
      term_.Draw(row, 0, line, Style::kDim);
    }
  }
  if (!message_.empty()) {
    term_.Draw(PromptRow(), 0, message_, message_style_);
  }
  DrawKeys(term_.rows() - key_rows_);
}

// Chooses the list that fits the state, so the keys shown match the handler CheckFile will call.
// With draw false it is used only to learn how many rows the list needs.
int InteractiveChecker::DrawKeys(int row, bool draw) {
  static constexpr KeyHelp kProblemKeys[] = {
      {"?", "help"},       {"1-0", "use"},      {"Spc/i", "ignore"},
      {"I", "ignore all"}, {"a", "add"},        {"Tab", "dictionary"},
      {"r", "change"},     {"R", "change all"}, {"d", "delete"},
      {"u", "undo"},       {"m", "more"},       {"o", "options"},
      {"x", "save+exit"},  {"q", "quit"}};
  static constexpr KeyHelp kEndKeys[] = {
      {"?", "help"}, {"u", "undo"}, {"x", "save+exit"}, {"q", "quit"}};
  const KeyHelp* keys = at_end_ ? kEndKeys : kProblemKeys;
  const size_t count = at_end_ ? std::size(kEndKeys) : std::size(kProblemKeys);
  return term_.DrawKeys(row, keys, count, key_rows_, draw);
}

}  // namespace

// Looks only for the switch, so that the caller can choose this mode before the arguments are
// parsed. After "--" everything is a file name, even "-i".
bool WantsInteractiveCheck(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-i" || arg == "--interactive") return true;
    if (arg == "--") break;
  }
  return false;
}

// Works in two stages. First the arguments, the files and the dictionaries are checked, with
// errors going to stderr and status 2; only then is the terminal taken over. An error found early
// thus never appears on a half-drawn screen.
int RunInteractiveCheck(const char* argv0, int argc, char** argv) {
  Encoding encoding = Encoding::kUtf8;
  bool backup = true;
  bool exact_order = false;
  std::vector<std::string> files;
  bool only_files = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (only_files) {
      files.push_back(arg);
      continue;
    }
    if (arg == "-i" || arg == "--interactive") continue;
    if (arg == "--") {
      only_files = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      PrintHelp();
      return 0;
    }
    if (arg == "--no-backup") {
      backup = false;
      continue;
    }
    if (arg == "--exact-order") {
      exact_order = true;
      continue;
    }
    if (arg == "--encoding" || arg.rfind("--encoding=", 0) == 0) {
      CommonOptions options;
      // Gets the address of i so that it can step over a value given as a separate argument.
      if (ParseCommonOption("check", argc, argv, &i, &options) < 0) return 2;
      encoding = options.encoding;
      continue;
    }
    if (arg == "--lang" || arg.rfind("--lang=", 0) == 0) {
      std::fprintf(stderr,
                   "velt check: -i checks in the profile's language; choose "
                   "it with 'velt lang'\n");
      return 2;
    }
    // A lone "-" is let through here and refused below with a message of its own.
    if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr,
                   "velt check: '%s' does not go with -i (the interactive "
                   "checker uses the profile's dictionaries and options; see "
                   "velt check -i --help)\n",
                   arg.c_str());
      return 2;
    }
    files.push_back(arg);
  }
  if (files.empty()) {
    std::fprintf(stderr, "velt check: -i needs at least one FILE\n");
    return 2;
  }
  for (const auto& file : files) {
    if (file == "-") {
      std::fprintf(stderr, "velt check: -i checks files, not standard input\n");
      return 2;
    }
    // All files are tried before the session starts, so a mistyped name is reported at once and
    // not after the files before it have been checked.
    std::FILE* probe = std::fopen(file.c_str(), "rb");
    if (probe == nullptr) {
      std::fprintf(stderr, "velt check: %s: %s\n", file.c_str(),
                   std::strerror(errno));
      return 2;
    }
    std::fclose(probe);
  }

  std::vector<std::string> library_messages;
  g_library_messages = &library_messages;
  // Set before the settings are loaded, since loading can open dictionaries and the messages about
  // those that fail are wanted on the checker's message line.
  VELTX_SetMessageHandler(CollectLibraryMessage);
  velt::LoadSettings();
  CheckContext* ctx = &velt::sharedContext;
  if (ctx->sessionId < 0) {
    std::fprintf(stderr, "velt check: the checking session did not open\n");
    return 2;
  }
  // A profile without a main dictionary would leave nothing to check against, so the built-in one
  // is looked for and must open.
  if (ctx->mainLexFiles[0] == '\0') {
    const std::string builtin = FindDefaultDictionary(argv0);
    if (builtin.empty()) {
      std::fprintf(stderr,
                   "velt check: the profile names no main dictionary and the "
                   "built-in veltam2.clx was not found (set "
                   "VELT_DICTIONARY)\n");
      return 2;
    }
    velt::VELTU_SetMainLexFiles(ctx, builtin.c_str());
    if (velt::VELTU_FindMainLex(ctx, builtin.c_str()) < 0) {
      std::fprintf(stderr, "velt check: cannot open %s\n", builtin.c_str());
      return 2;
    }
  }

  InstallStopSignals();
  InteractiveChecker checker(ctx, encoding, backup);
  // Comes after the fallback above, because it searches the lexicons that are loaded by now.
  checker.UseRanking(exact_order);
  std::string error;
  if (!checker.Open(&error)) {
    std::fprintf(stderr,
                 "velt check: -i is interactive: %s; use 'velt check FILE' "
                 "for a report\n",
                 error.c_str());
    return 2;
  }
  char last[516] = "";
  VELTX_ReadProfileString("LastSelectedLex", "", last, sizeof last);
  checker.SelectDictionary(last);
  checker.AddStartMessages(library_messages);
  const int status = checker.Run(files);
  // The terminal is given back before anything more is printed, so the message about an
  // interruption lands on the normal screen.
  checker.Close();
  g_library_messages = nullptr;
  VELTX_SetMessageHandler(nullptr);
  // Handled before the selected dictionary is stored.
  if (const int signal_number = PendingStopSignal(); signal_number != 0) {
    std::fprintf(stderr,
                 "velt check: interrupted; files not yet finished were left "
                 "as they were\n");
    DieOfSignal(signal_number);
  }
  const std::string dictionary = checker.SelectedDictionaryName();
  // With no user dictionary there is no name, and the one stored earlier is left alone. The name
  // written is the bare file name, the form SelectDictionary compares on the next run.
  if (!dictionary.empty()) {
    VELTX_WriteProfileString("LastSelectedLex", dictionary.c_str());
  }
  return status;
}

}  // namespace velt_tool
