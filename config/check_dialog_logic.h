// What the interactive dialogs decide without drawing anything: which label
// and suggestions a check result gets, which buttons are live, the walk to
// the next problem with its automatic changes, the decisions that change the
// text (each mirrored into the visible control in step), the working-buffer
// rule of a control check, and the arithmetic of placing the check dialog.
// The Win32 dialog procedures only forward to these.
#ifndef VELT_CONFIG_CHECK_DIALOG_LOGIC_H_
#define VELT_CONFIG_CHECK_DIALOG_LOGIC_H_

#include <cstdint>

#include "config/check_context.h"

namespace velt {

// Where a problem's suggestions come from.
enum class SuggestionSource {
  kNone,       // the list stays empty
  kComputed,   // a suggestion search for the word
  kOtherWord,  // the lexicon's replacement, alone and selected
};

struct ProblemView {
  const char* labelKey;      // string-table key; null: the label stays
  const char* labelDefault;  // its English text
  SuggestionSource suggestions;
  bool doubled;  // the word repeats the one before it
};

// The label and suggestions for a check result r (the 16-bit result bits).
ProblemView ClassifyProblem(uint16_t r);

// The inputs and outputs of the check dialog's button update.
struct CheckButtonInputs {
  bool edited;              // the user typed into the word box
  bool doubled;             // the word on show is a doubled word
  bool wordEmpty;           // the word box is empty
  bool suggestionSelected;  // a suggestion is selected
  bool dictionarySelected;  // a user dictionary is selected for Add
  int16_t suggestDepth;     // the depth of the next suggestion search
  bool canUndo;             // a change can be undone
};
struct CheckButtonStates {
  bool ignoreIsUndoEdit;  // 1001 reads "Undo &edit"
  bool ignoreAllEnabled;
  bool changeIsDelete;  // 1003 reads "&Delete"
  bool changeEnabled;
  bool changeAllEnabled;
  bool addEnabled;
  bool suggestEnabled;
  bool undoEnabled;
};
CheckButtonStates ComputeCheckButtons(const CheckButtonInputs& in);

// The string-table texts of the check dialog: key, English default.
struct UiText {
  const char* key;
  const char* english;
};
inline constexpr UiText kMisspelledWordText = {"MisspelledWordStr",
                                               "Not in Dictionar&y:"};
inline constexpr UiText kConsiderReplacingText = {"ConsiderReplacingStr",
                                                  "Consid&er changing:"};
inline constexpr UiText kDoubledWordText = {"DoubledWordStr", "Dou&bled word:"};
inline constexpr UiText kCapitalizationText = {"CapitalizationStr",
                                               "Ca&pitalization:"};
inline constexpr UiText kUndoEditText = {"UndoEditStr", "Undo &edit"};
inline constexpr UiText kIgnoreText = {"IgnoreStr", "&Ignore"};
inline constexpr UiText kDeleteText = {"DeleteStr", "&Delete"};
inline constexpr UiText kReplaceText = {"ReplaceStr", "&Change"};
inline constexpr UiText kCheckSpellingTitle = {"CheckSpellingStr",
                                               "Check spelling"};
inline constexpr UiText kErrorSavingLexText = {
    "ErrorSavingLexStr", "Can't add word to user dictionary"};
inline constexpr UiText kErrorReplacingText = {
    "ErrorReplacingWordStr", "Can't replace word; probably out of space"};
// Labels and button texts are read with at most 80 characters; the Delete
// text is compared with at most 49.
constexpr int16_t kUiTextSize = 81;
constexpr int16_t kDeleteTextSize = 50;

// Receives every place the dialog shows or changes in the working text, so
// that the visible control (the host's control or the context pane) follows
// the working text in step. Offsets are working-text offsets.
class TextMirror {
 public:
  virtual ~TextMirror() = default;
  // The word at p, n characters long, is selected and scrolled into view.
  virtual void Show(uint32_t p, uint32_t n) = 0;
  // The n characters at p become t (Show first, then the replacement).
  virtual void Replace(uint32_t p, uint32_t n, const char* t) = 0;
};

// The outcome of looking for the next problem.
enum class WalkOutcome {
  kProblem,      // a problem is on show; result holds its bits
  kEnd,          // the end of the text: the dialog ends with 0
  kChangeFailed  // an automatic change did not fit: the dialog ends with -8
};
struct WalkResult {
  WalkOutcome outcome;
  uint16_t result;
};

// Checks on from the block cursor, making automatic changes (mirrored) as
// they come, until a problem is to be shown or the text ends. Within one
// call an automatic change is made at most four times in a row inside the
// text the previous one inserted; the fifth such word is skipped, so a
// replacement that contains its own word cannot loop for ever.
WalkResult WalkToNextProblem(CheckContext* ctx, TextMirror* mirror);

// The user's decisions that change the text; false when the working text
// could not take the change (the dialog then ends with -8). Each one is
// mirrored, and each records an undo entry in the context.
bool ApplyChange(CheckContext* ctx, const char* replacement, bool all,
                 TextMirror* mirror);
// Deletes the doubled word with the white space before it.
bool ApplyDelete(CheckContext* ctx, TextMirror* mirror);
// Reverses the newest change (also withdrawing its Change All decision).
void ApplyUndo(CheckContext* ctx, TextMirror* mirror);

// The working buffer of a control check: the text length plus a quarter of
// it, or 256 bytes when that is more, so that corrections have room.
uint32_t CtrlWorkingCapacity(uint32_t length);

// Rich-edit 2 streams line breaks as CR LF while it counts them as one
// character: each CR directly followed by LF becomes a LF, in place. Returns
// the new length.
uint32_t ReduceCrLf(char* text);

// The bounded store of the rich-edit stream-out callback: at most
// capacity - 1 bytes in all, one byte always left for the terminator.
struct StreamOutBuffer {
  char* destination;
  uint32_t capacity;  // bytes of destination, terminator included
  uint32_t written;   // bytes stored so far
};
// Takes what fits of count bytes; returns true when the buffer is full and
// the stream should stop. *taken receives the bytes stored.
bool StreamOutTake(StreamOutBuffer* buffer, const char* source, int32_t count,
                   int32_t* taken);

// Copies the working text back into the host's buffer of size bytes (at
// most size - 1 characters, terminated); returns the length copied, 0 for a
// buffer that cannot hold even the terminator.
int32_t CopyTextBack(char* buffer, int32_t size, const char* text);

// The entry points' mapping of a dialog's result: creation failure (-1)
// becomes VELT_ERR_UNSUPPORTED while the shared session is open.
int32_t MapDialogResult(int32_t result, int16_t shared_session);

// Rectangles in screen pixels.
struct ScreenRect {
  int32_t left, top, right, bottom;
};
// Where the check dialog goes for a word at screen point P; false when it
// stays where it is. With the origin setting on, the remembered origin wins
// whenever the dialog fits there wholly on the desktop.
struct PlacementInput {
  bool originSet;
  int16_t originX, originY;
  ScreenRect desktop;
  ScreenRect dialog;
  bool havePoint;  // the control gave the word's position
  int32_t pointX, pointY;
  int32_t screenHeight;
};
bool PlaceCheckDialogAt(const PlacementInput& in, int32_t* x, int32_t* y);

// The options dialog's three speed buttons (0, 1, 2) and the initial
// suggestion depth.
int SpeedButtonForDepth(int16_t depth);
int16_t DepthForSpeedButton(int button);

}  // namespace velt

#endif  // VELT_CONFIG_CHECK_DIALOG_LOGIC_H_
