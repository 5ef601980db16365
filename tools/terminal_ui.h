// The terminal under the interactive commands, over ncurses' wide-character
// build: screen set-up and restore, colours (none with NO_COLOR), keys with a
// short poll so that signals and idle work are noticed, text drawn by
// character width, a one-line editor and one-key questions.
#ifndef VELT_TOOLS_TERMINAL_UI_H_
#define VELT_TOOLS_TERMINAL_UI_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace velt_tool {

// What ReadKey returns besides characters.
enum KeyCode : int {
  kKeyNone = -1,  // nothing typed within the poll
  kKeyResize = 0x110000,
  kKeyUp,
  kKeyDown,
  kKeyLeft,
  kKeyRight,
  kKeyHome,
  kKeyEnd,
  kKeyPageUp,
  kKeyPageDown,
  kKeyBackspace,
  kKeyDelete,
  kKeyEnter,
  kKeyEscape,
  kKeyTab,
  kKeyOther,
};

// Drawing styles.
enum class Style { kNormal, kTitle, kProblem, kDim, kKey, kError, kSelected };

// Stops asked for by a signal (Ctrl-C, hang-up, SIGTERM): the handlers only
// note it; the command sees it at its next key poll, restores the terminal
// and ends without writing.
void InstallStopSignals();
int PendingStopSignal();
// Ends the process as the signal would have, after the terminal is restored.
[[noreturn]] void DieOfSignal(int signal_number);

// One key of a key list: the key as shown and what it does.
struct KeyHelp {
  const char* key;
  const char* what;
};

class Terminal {
 public:
  Terminal() = default;
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // False with *error when standard input or output is not a terminal or
  // the terminal cannot be set up.
  bool Open(std::string* error);
  // Restores the terminal; safe to call twice.
  void Close();

  int rows() const;
  int cols() const;
  bool colors() const { return colors_; }

  // The next key (a Unicode character or a KeyCode), kKeyNone after
  // poll_ms without input or when a stop signal is pending.
  int ReadKey(int poll_ms);

  void Clear();
  void ClearRow(int row);
  // Draws text (UTF-8) from column col on row, cut at max_cols columns;
  // returns the columns used. Wide characters take two.
  int Draw(int row, int col, std::string_view utf8, Style style,
           int max_cols = -1);
  // One character; returns its width (0 for one that cannot be shown, which
  // is drawn as '?').
  int DrawChar(int row, int col, char32_t c, Style style);
  // True, with a message drawn instead of the screen, while the terminal
  // is smaller than min_cols x min_rows.
  bool TooSmall(int min_cols, int min_rows);
  void MoveCursor(int row, int col);
  void ShowCursor(bool on);
  void Refresh();

  // Lays the keys out from row on at most max_rows rows (as many to a row
  // as fit); draws them only when draw. Returns the rows the whole list
  // needs.
  int DrawKeys(int row, const KeyHelp* keys, size_t count, int max_rows,
               bool draw);
  // Shows the lines on a clear screen (the first as a title) until a key
  // is pressed or a stop signal is pending.
  void ShowPage(const char* const* lines, size_t count);

  // Edits a line on the given row after the prompt (UTF-8); text holds the
  // initial value and receives the result. Enter confirms (true); Escape,
  // Ctrl-G or a stop signal cancels (false).
  bool EditLine(int row, std::string_view prompt, std::string* text);
  // Shows the question on the row and waits for one of the keys in accepted
  // (ASCII; '\r' stands for Enter); Escape gives escape_result. A stop
  // signal gives 0.
  int Ask(int row, std::string_view question, std::string_view accepted,
          int escape_result);

 private:
  bool open_ = false;
  bool colors_ = false;
};

// The display width of a Unicode character (1 or 2; 0 for combining marks,
// -1 for characters that cannot be shown).
int CharWidth(char32_t c);

}  // namespace velt_tool

#endif  // VELT_TOOLS_TERMINAL_UI_H_
