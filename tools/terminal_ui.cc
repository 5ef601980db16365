// ncurses keeps the terminal's modes and restores them in endwin(); it also
// handles suspend (Ctrl-Z) and window-size changes (KEY_RESIZE). Ctrl-C,
// hang-up and SIGTERM are only noted here, so that no write is ever cut in
// the middle: the command ends at its next poll.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include "terminal_ui.h"

#include <clocale>
#include <csignal>
#include <cstdlib>

#if defined(VELT_HAVE_CURSES)
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif
#include <cwchar>
#endif

#include "console.h"
#include "working_text.h"

namespace velt_tool {
namespace {

// The only state the signal handler touches, so it needs a type that can be written whole from a
// handler. Nothing here resets it: once it is set, ReadKey stops waiting and the loops of
// ShowPage, EditLine and Ask end at their next pass.
volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void NoteStopSignal(int signal_number) {
  g_stop_signal = signal_number;
}

}  // namespace

void InstallStopSignals() {
  std::signal(SIGINT, NoteStopSignal);
  std::signal(SIGTERM, NoteStopSignal);
#ifdef SIGHUP
  std::signal(SIGHUP, NoteStopSignal);
#endif
}

int PendingStopSignal() { return g_stop_signal; }

// Puts the default action back and raises the signal again, so that the parent process sees a
// death by signal and not a plain exit. The _Exit is reached only if raise returns, for instance
// with the signal blocked; SIGTERM (15) then gives status 143. No destructors run on this path, so
// the terminal has to be closed before the call.
void DieOfSignal(int signal_number) {
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
  std::_Exit(128 + signal_number);
}

#if defined(VELT_HAVE_CURSES)
namespace {

enum Pair : short {
  kPairTitle = 1,
  kPairProblem,
  kPairDim,
  kPairKey,
  kPairError,
  kPairSelected
};

// Function keys and characters share one number space in curses: KEY_UP is 259, which is also
// U+0103. Only rc tells them apart, so it is tested before ch is looked at.
int ToKey(int rc, wint_t ch) {
  if (rc == ERR) return kKeyNone;
  if (rc == KEY_CODE_YES) {
    switch (ch) {
      case KEY_RESIZE:
        return kKeyResize;
      case KEY_UP:
        return kKeyUp;
      case KEY_DOWN:
        return kKeyDown;
      case KEY_LEFT:
        return kKeyLeft;
      case KEY_RIGHT:
        return kKeyRight;
      case KEY_HOME:
        return kKeyHome;
      case KEY_END:
        return kKeyEnd;
      case KEY_PPAGE:
        return kKeyPageUp;
      case KEY_NPAGE:
        return kKeyPageDown;
      case KEY_BACKSPACE:
        return kKeyBackspace;
      case KEY_DC:
        return kKeyDelete;
      case KEY_ENTER:
        return kKeyEnter;
      default:
        return kKeyOther;
    }
  }
  switch (ch) {
    case 27:
      return kKeyEscape;
    case '\n':
    case '\r':
      return kKeyEnter;
    case '\t':
      return kKeyTab;
    // Terminals differ in what the Backspace key sends, so both BS and DEL count, besides
    // KEY_BACKSPACE above.
    case 8:
    case 127:
      return kKeyBackspace;
    default:
      return static_cast<int>(ch);
  }
}

}  // namespace

// Columns the character takes: 0 for a combining mark, negative for one that cannot be printed.
// wcwidth answers by the current locale, so the result depends on the setlocale call in Open.
// U+FFFD is fixed at 1 whatever the locale says.
int CharWidth(char32_t c) {
  if (c == 0xFFFD) return 1;
  const int width = wcwidth(static_cast<wchar_t>(c));
  return width > 2 ? 2 : width;
}

Terminal::~Terminal() { Close(); }

bool Terminal::Open(std::string* error) {
  if (!IsTerminal(stdin) || !IsTerminal(stdout)) {
    *error = "standard input and output must be a terminal";
    return false;
  }
  // The wide-character build draws and reads through the user's locale.
  std::setlocale(LC_ALL, "");
  // newterm returns null on failure, where initscr would end the process; this way the caller gets
  // the message.
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    *error = "cannot set up the terminal (is TERM set?)";
    return false;
  }
  open_ = true;
  cbreak();
  noecho();
  // Without newline translation Enter arrives as a carriage return; ToKey takes either form.
  nonl();
  keypad(stdscr, TRUE);
  // Milliseconds ncurses waits after an ESC byte for the rest of a key sequence. A long wait makes
  // the Escape key feel slow; too short a one splits arrow keys into Escape and letters.
  set_escdelay(25);
  const char* no_color = std::getenv("NO_COLOR");
  colors_ = (no_color == nullptr || no_color[0] == '\0') && has_colors();
  if (colors_) {
    start_color();
    // Makes -1 valid as a colour below: the terminal's own background.
    use_default_colors();
    init_pair(kPairTitle, COLOR_BLACK, COLOR_CYAN);
    init_pair(kPairProblem, COLOR_WHITE, COLOR_RED);
    init_pair(kPairDim, COLOR_BLUE, -1);
    init_pair(kPairKey, COLOR_YELLOW, -1);
    init_pair(kPairError, COLOR_RED, -1);
    init_pair(kPairSelected, COLOR_BLACK, COLOR_GREEN);
  }
  curs_set(0);
  return true;
}

// Does nothing unless Open succeeded, and may be called twice, so the destructor can follow an
// explicit Close.
void Terminal::Close() {
  if (!open_) return;
  curs_set(1);
  endwin();
  open_ = false;
}

int Terminal::rows() const { return LINES; }
int Terminal::cols() const { return COLS; }

// Waits at most poll_ms. kKeyNone means either a timeout or a pending stop signal, so loops must
// also ask PendingStopSignal.
int Terminal::ReadKey(int poll_ms) {
  if (g_stop_signal != 0) return kKeyNone;
  wtimeout(stdscr, poll_ms);
  wint_t ch = 0;
  const int rc = wget_wch(stdscr, &ch);
  return ToKey(rc, ch);
}

void Terminal::Clear() { werase(stdscr); }

void Terminal::ClearRow(int row) {
  wmove(stdscr, row, 0);
  wclrtoeol(stdscr);
}

namespace {

// Each style with colours (attributes and pair) and without (attributes
// only), in the order of Style.
struct StyleLook {
  attr_t colorAttrs;
  short pair;
  attr_t monoAttrs;
};
// Indexed by the numeric value of Style: a new style needs its row at the same position.
const StyleLook kStyleLooks[] = {
    {A_NORMAL, 0, A_NORMAL},                     // kNormal
    {A_NORMAL, kPairTitle, A_REVERSE},           // kTitle
    {A_BOLD, kPairProblem, A_REVERSE | A_BOLD},  // kProblem
    {A_NORMAL, kPairDim, A_DIM},                 // kDim
    {A_BOLD, kPairKey, A_BOLD},                  // kKey
    {A_BOLD, kPairError, A_BOLD},                // kError
    {A_NORMAL, kPairSelected, A_REVERSE},        // kSelected
};

void StyleAttrs(Style style, bool colors, attr_t* attrs, short* pair) {
  const StyleLook& look = kStyleLooks[static_cast<int>(style)];
  *attrs = colors ? look.colorAttrs : look.monoAttrs;
  *pair = colors ? look.pair : 0;
}

}  // namespace

// Returns the columns to advance, which is 0 for a combining mark and for a character that does
// not fit.
int Terminal::DrawChar(int row, int col, char32_t c, Style style) {
  attr_t attrs;
  short pair;
  StyleAttrs(style, colors_, &attrs, &pair);
  int width = CharWidth(c);
  if (width < 0) {
    c = '?';
    width = 1;
    StyleAttrs(Style::kDim, colors_, &attrs, &pair);
  }
  // A wide character is not split at the edge: with 80 columns, width 2 at column 79 would need
  // 81.
  if (col + width > COLS) return 0;
  wchar_t wide[2] = {static_cast<wchar_t>(c), L'\0'};
  cchar_t cell;
  setcchar(&cell, wide, attrs, pair, nullptr);
  // A combining mark joins the character drawn just before it.
  if (width == 0) {
    // Added at the curses cursor, not at row and col, so the base character must have been the
    // last thing drawn.
    if (col > 0) wadd_wch(stdscr, &cell);
    return 0;
  }
  mvwadd_wch(stdscr, row, col, &cell);
  return width;
}

// Stops before the first character that would pass max_cols and returns the columns used, so that
// callers can draw on from there. A negative max_cols means up to the right edge.
int Terminal::Draw(int row, int col, std::string_view utf8, Style style,
                   int max_cols) {
  if (max_cols < 0) max_cols = COLS - col;
  int used = 0;
  for (char32_t c : DecodeUtf8(utf8)) {
    // DrawChar shows an unprintable character as a one-column question mark, so it is counted as 1
    // here.
    const int width = CharWidth(c) < 0 ? 1 : CharWidth(c);
    if (used + width > max_cols) break;
    used += DrawChar(row, col + used, c, style);
  }
  return used;
}

// When true, the message has already replaced the screen, and the caller should draw nothing over
// it.
bool Terminal::TooSmall(int min_cols, int min_rows) {
  if (COLS >= min_cols && LINES >= min_rows) return false;
  werase(stdscr);
  const std::string text = "Terminal too small: " + std::to_string(COLS) + "x" +
                           std::to_string(LINES) + ", needs " +
                           std::to_string(min_cols) + "x" +
                           std::to_string(min_rows);
  mvwaddnstr(stdscr, 0, 0, text.c_str(), COLS);
  wrefresh(stdscr);
  return true;
}

void Terminal::MoveCursor(int row, int col) { wmove(stdscr, row, col); }
void Terminal::ShowCursor(bool on) { curs_set(on ? 1 : 0); }
void Terminal::Refresh() { wrefresh(stdscr); }

// With draw false this only measures: it returns the rows all entries need and ignores max_rows.
// With draw true it stops at max_rows. Widths are counted in bytes, which equals columns for ASCII
// labels.
int Terminal::DrawKeys(int row, const KeyHelp* keys, size_t count, int max_rows,
                       bool draw) {
  int rows_used = 1;
  int col = 0;
  for (size_t k = 0; k < count; ++k) {
    const int width = static_cast<int>(std::string_view(keys[k].key).size() +
                                       std::string_view(keys[k].what).size()) +
                      1;
    // An entry may end exactly at the edge: "q" and "Quit" take 6 columns, so with 80 they fit at
    // column 74 and wrap at 75. The col > 0 test keeps an over-wide entry from leaving an empty
    // row before it.
    if (col > 0 && col + width > COLS) {
      if (rows_used == max_rows && draw) break;
      ++rows_used;
      col = 0;
    }
    if (draw) {
      const int r = row + rows_used - 1;
      const int used = Draw(r, col, keys[k].key, Style::kKey);
      Draw(r, col + used + 1, keys[k].what, Style::kNormal,
           COLS - col - used - 1);
    }
    col += width + 2;
  }
  return rows_used;
}

void Terminal::ShowPage(const char* const* lines, size_t count) {
  Clear();
  for (size_t k = 0; k < count && static_cast<int>(k) < LINES; ++k) {
    Draw(static_cast<int>(k), 0, lines[k],
         k == 0 ? Style::kTitle : Style::kNormal);
  }
  Refresh();
  for (;;) {
    const int key = ReadKey(100);
    if (PendingStopSignal() != 0 || (key != kKeyNone && key != kKeyResize)) {
      break;
    }
  }
  Clear();
}

// Edits a copy held as code points, so the cursor counts characters, not bytes. *text gives the
// starting value and changes only when Enter confirms; Escape, Ctrl-G or a stop signal leave it
// alone.
bool Terminal::EditLine(int row, std::string_view prompt, std::string* text) {
  std::u32string line = DecodeUtf8(*text);
  size_t cursor = line.size();
  ShowCursor(true);
  bool confirmed = false;
  for (;;) {
    ClearRow(row);
    const int start = Draw(row, 0, prompt, Style::kKey);
    const int room = COLS - start - 1;
    // Scroll sideways so that the cursor stays on the screen.
    size_t first = 0;
    int before = 0;
    // Walks back from the cursor until the widths fill the room. With 20 columns and a 5-column
    // prompt, room is 14; a cursor at 30 in narrow text gives first = 17, so 13 characters show
    // and the cursor lands on column 18. Combining marks count as 1, which can only scroll early,
    // never late.
    for (size_t k = cursor; k > 0; --k) {
      before += CharWidth(line[k - 1]) < 1 ? 1 : CharWidth(line[k - 1]);
      if (before >= room) {
        first = k;
        break;
      }
    }
    int col = start;
    int cursor_col = start;
    for (size_t k = first; k < line.size(); ++k) {
      if (k == cursor) cursor_col = col;
      const int width = CharWidth(line[k]) < 1 ? 1 : CharWidth(line[k]);
      if (col + width >= COLS) break;
      col += DrawChar(row, col, line[k] == 0 ? U'?' : line[k], Style::kNormal);
    }
    // The loop never visits the position after the last character, so the cursor at the end is
    // placed here.
    if (cursor == line.size()) cursor_col = col;
    MoveCursor(row, cursor_col);
    Refresh();
    const int key = ReadKey(100);
    // Must come before the kKeyNone test: with a signal pending ReadKey returns kKeyNone at once,
    // and the loop would spin.
    if (PendingStopSignal() != 0) break;
    if (key == kKeyNone || key == kKeyResize || key == kKeyOther) continue;
    if (key == kKeyEnter) {
      confirmed = true;
      break;
    }
    if (key == kKeyEscape || key == 7) break;
    switch (key) {
      case kKeyLeft:
        if (cursor > 0) --cursor;
        break;
      case kKeyRight:
        if (cursor < line.size()) ++cursor;
        break;
      case kKeyHome:
      case 1:  // Ctrl-A
        cursor = 0;
        break;
      case kKeyEnd:
      case 5:  // Ctrl-E
        cursor = line.size();
        break;
      case kKeyBackspace:
        if (cursor > 0) line.erase(--cursor, 1);
        break;
      case kKeyDelete:
      case 4:  // Ctrl-D
        if (cursor < line.size()) line.erase(cursor, 1);
        break;
      case 11:  // Ctrl-K: to the end
        line.erase(cursor);
        break;
      case 21:  // Ctrl-U: to the start
        line.erase(0, cursor);
        cursor = 0;
        break;
      case 23: {  // Ctrl-W: the word before the cursor
        // Skips blanks, then the word: with the cursor after "one two  " k goes from 9 to 7 to 4,
        // leaving "one ".
        size_t k = cursor;
        while (k > 0 && line[k - 1] == U' ') --k;
        while (k > 0 && line[k - 1] != U' ') --k;
        line.erase(k, cursor - k);
        cursor = k;
        break;
      }
      default:
        if (key >= 0x20 && key < 0x110000 && key != 0x7F) {
          line.insert(line.begin() + static_cast<std::ptrdiff_t>(cursor),
                      static_cast<char32_t>(key));
          ++cursor;
        }
    }
  }
  ShowCursor(false);
  ClearRow(row);
  if (confirmed) *text = EncodeUtf8(line);
  return confirmed;
}

// Waits for one of the accepted characters, matched with case. Enter counts only when accepted
// holds '\r'; Escape gives escape_result, and a stop signal gives 0.
int Terminal::Ask(int row, std::string_view question, std::string_view accepted,
                  int escape_result) {
  ClearRow(row);
  Draw(row, 0, question, Style::kKey);
  Refresh();
  for (;;) {
    const int key = ReadKey(100);
    if (PendingStopSignal() != 0) return 0;
    if (key == kKeyEscape) return escape_result;
    if (key == kKeyEnter && accepted.find('\r') != std::string_view::npos) {
      return '\r';
    }
    // The range test comes before the cast to char, which would otherwise fold U+0179 onto 'y'
    // (0x79).
    if (key > 0 && key < 0x80 &&
        accepted.find(static_cast<char>(key)) != std::string_view::npos) {
      return key;
    }
  }
}

#else  // no ncurses: the interactive commands say so and end

int CharWidth(char32_t c) { return c < 0x20 ? -1 : 1; }
Terminal::~Terminal() = default;
// Always fails with a message, so a caller that checks the result never gets to the empty methods
// below.
bool Terminal::Open(std::string* error) {
  *error = "this build of velt has no terminal support (ncurses)";
  return false;
}
void Terminal::Close() {}
int Terminal::rows() const { return 0; }
int Terminal::cols() const { return 0; }
int Terminal::ReadKey(int) { return kKeyNone; }
void Terminal::Clear() {}
void Terminal::ClearRow(int) {}
int Terminal::Draw(int, int, std::string_view, Style, int) { return 0; }
int Terminal::DrawChar(int, int, char32_t, Style) { return 0; }
bool Terminal::TooSmall(int, int) { return false; }
void Terminal::MoveCursor(int, int) {}
void Terminal::ShowCursor(bool) {}
void Terminal::Refresh() {}
int Terminal::DrawKeys(int, const KeyHelp*, size_t, int, bool) { return 1; }
void Terminal::ShowPage(const char* const*, size_t) {}
bool Terminal::EditLine(int, std::string_view, std::string*) { return false; }
// Same result as a stop signal in the curses version, so no question is ever taken as answered.
int Terminal::Ask(int, std::string_view, std::string_view, int) { return 0; }

#endif

}  // namespace velt_tool
