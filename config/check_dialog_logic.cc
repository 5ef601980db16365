// The check, options and control-adapter logic of the dialogs that needs no
// window: result classification, button states, the walk to the next
// problem and the mirrored decisions, the buffer rules and the placement.
#include "config/check_dialog_logic.h"

#include <cstring>

#include "text/string_util.h"
#include "velt.h"

namespace velt {

// Turns engine results and context state into what the check dialog shows, and applies the user's
// decisions to the working text. The walk resumes checking and carries out automatic changes
// itself until it meets a problem, the end or a failed change. Decisions go to the context first
// and are copied to an optional text mirror only after they succeed, so that both hold the same
// text. The remaining functions are independent rules for buffers, results, placement and
// suggestion depth.
ProblemView ClassifyProblem(uint16_t r) {
  // The switch matches a result with exactly one bit set; combined results fall through to the bit
  // tests below.
  switch (r) {
    case VELT_RESULT_MISSPELLED:
      return {kMisspelledWordText.key, kMisspelledWordText.english,
              SuggestionSource::kComputed, false};
    case VELT_RESULT_CONDITIONAL_CHANGE:
      return {kConsiderReplacingText.key, kConsiderReplacingText.english,
              SuggestionSource::kOtherWord, false};
    case VELT_RESULT_DOUBLED_WORD:
      return {kDoubledWordText.key, kDoubledWordText.english,
              SuggestionSource::kNone, true};
    default:
      break;
  }
  // Capitalization is tested first, so a result that also has the misspelled bit still gets the
  // capitalization text.
  if ((r & VELT_RESULT_CAPITALIZATION) != 0) {
    return {kCapitalizationText.key, kCapitalizationText.english,
            SuggestionSource::kComputed, false};
  }
  // Misspelled together with another bit gives no text of its own, but suggestions are still
  // computed.
  if ((r & VELT_RESULT_MISSPELLED) != 0) {
    return {nullptr, nullptr, SuggestionSource::kComputed, false};
  }
  return {nullptr, nullptr, SuggestionSource::kNone, false};
}

CheckButtonStates ComputeCheckButtons(const CheckButtonInputs& in) {
  // Starts with every state false, so the deleting branch leaves Change All, Add and Suggest
  // disabled without naming them.
  CheckButtonStates s{};
  // An untouched doubled word or an empty word field turns Change into Delete. Once the user edits
  // a doubled word, it is an ordinary change again.
  const bool deleting = (in.doubled && !in.edited) || in.wordEmpty;
  s.ignoreIsUndoEdit = in.edited;
  s.ignoreAllEnabled = !deleting;
  s.changeIsDelete = deleting;
  if (deleting) {
    s.changeEnabled = true;
  } else {
    s.changeEnabled = in.edited || in.suggestionSelected;
    s.changeAllEnabled = s.changeEnabled;
    s.addEnabled = in.dictionarySelected;
    s.suggestEnabled = in.suggestDepth < 100;
  }
  s.undoEnabled = in.canUndo;
  return s;
}

WalkResult WalkToNextProblem(CheckContext* ctx, TextMirror* mirror) {
  // The text the last automatic change inserted, and how often in a row a
  // change was made inside it. Offsets compare unsigned.
  uint64_t inserted_start = UINT32_MAX;
  // A length of 0 makes the range empty, so the first automatic change can never count as a
  // repeat.
  uint64_t inserted_length = 0;
  int repeats = 0;
  for (;;) {
    const uint16_t r = static_cast<uint16_t>(VELTU_Resume(ctx));
    if (r == VELT_RESULT_END_OF_BLOCK) return {WalkOutcome::kEnd, r};
    if ((r & VELT_RESULT_AUTO_CHANGE) == 0) return {WalkOutcome::kProblem, r};
    const uint32_t p = static_cast<uint32_t>(VELTU_GetCursor(ctx));
    // The sum is formed in 64 bits, so it cannot wrap even with the starting value UINT32_MAX.
    if (p >= inserted_start && p < inserted_start + inserted_length) {
      // Guards against a replacement that itself triggers a change, which would loop forever. The
      // first change and four repeats are carried out; the fifth repeat is skipped instead. The
      // counter stays up, so further hits in the same range are skipped too, until a change
      // outside it resets the counter.
      if (++repeats >= 5) {
        if (VELTU_Skip(ctx) == 0) return {WalkOutcome::kEnd, r};
        continue;
      }
    } else {
      repeats = 0;
    }
    const uint32_t old_length =
        static_cast<uint32_t>(std::strlen(VELTU_GetProblemWord(ctx)));
    // Earlier automatic changes of this walk are already in the mirror; the failed one is not sent
    // to it.
    if (VELTU_Change(ctx) < 0) return {WalkOutcome::kChangeFailed, r};
    const char* replacement = VELTU_GetOtherWord(ctx);
    if (mirror != nullptr) {
      mirror->Replace(static_cast<uint32_t>(VELTU_GetCursor(ctx)), old_length,
                      replacement);
    }
    inserted_start = p;
    inserted_length = std::strlen(replacement);
  }
}

bool ApplyChange(CheckContext* ctx, const char* replacement, bool all,
                 TextMirror* mirror) {
  // The replacement must be stored first, because both change calls take it from the context. Null
  // is treated as an empty replacement.
  VELTU_SetOtherWord(ctx, replacement != nullptr ? replacement : "");
  const uint32_t old_length =
      static_cast<uint32_t>(std::strlen(VELTU_GetProblemWord(ctx)));
  const int16_t rc = all ? VELTU_ChangeAll(ctx) : VELTU_Change(ctx);
  // Change All returns 0 or 1 on success, so only negative values are failures.
  if (rc < 0) return false;
  // The stored replacement (at most 63 characters) is what the working text
  // received, so the control gets exactly the same.
  if (mirror != nullptr) {
    mirror->Replace(static_cast<uint32_t>(VELTU_GetCursor(ctx)), old_length,
                    VELTU_GetOtherWord(ctx));
  }
  return true;
}

bool ApplyDelete(CheckContext* ctx, TextMirror* mirror) {
  const int32_t start = VELTU_DeleteWord(ctx);
  // A negative start means that nothing was deleted, so the mirror must stay as it is.
  if (start < 0) return false;
  if (mirror != nullptr) {
    mirror->Replace(
        static_cast<uint32_t>(start),
        static_cast<uint32_t>(std::strlen(VELTU_GetProblemWord(ctx))), "");
  }
  return true;
}

void ApplyUndo(CheckContext* ctx, TextMirror* mirror) {
  // Without this return the mirror would be given a replacement although the working text had not
  // changed.
  if (VELTU_CanUndo(ctx) == 0) return;
  VELTU_Undo(ctx);
  if (mirror != nullptr) {
    mirror->Replace(
        VELTU_GetUndoOffset(ctx),
        static_cast<uint32_t>(std::strlen(VELTU_GetUndoRemoved(ctx))),
        VELTU_GetUndoRestored(ctx));
  }
}

uint32_t CtrlWorkingCapacity(uint32_t length) {
  // The quarter takes over above 1024 characters: length 100 gives 356, length 2000 gives 2500.
  const uint32_t room = length / 4 > 256 ? length / 4 : 256;
  return length + room;
}

// Works in place, since the write position never passes the read position. "a\r\nb" becomes "a\nb"
// and returns 3; a '\r' without a following '\n' is kept.
uint32_t ReduceCrLf(char* text) {
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in) {
    if (in[0] == '\r' && in[1] == '\n') continue;
    *out++ = *in;
  }
  *out = '\0';
  return static_cast<uint32_t>(out - text);
}

bool StreamOutTake(StreamOutBuffer* buffer, const char* source, int32_t count,
                   int32_t* taken) {
  *taken = 0;
  // Capacity 0 is tested first because capacity - 1 would wrap around. The last byte stays
  // reserved for a terminator, which the caller has to write.
  if (buffer->capacity == 0 || buffer->written >= buffer->capacity - 1) {
    return true;
  }
  uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
  const uint32_t room = buffer->capacity - buffer->written - 1;
  // With capacity 10 and 6 written, room is 3: of 5 offered bytes 3 are taken, and the result is
  // true because the buffer is now full.
  if (n > room) n = room;
  std::memcpy(buffer->destination + buffer->written, source, n);
  buffer->written += n;
  *taken = static_cast<int32_t>(n);
  return buffer->written >= buffer->capacity - 1;
}

int32_t CopyTextBack(char* buffer, int32_t size, const char* text) {
  if (buffer == nullptr || size <= 0) return 0;
  Str_Copy(buffer, size, text != nullptr ? text : "");
  // Measures the buffer and not the source, so a shortened copy reports what actually arrived.
  return static_cast<int32_t>(std::strlen(buffer));
}

int32_t MapDialogResult(int32_t result, int16_t shared_session) {
  if (result == VELT_ERR_DIALOG) {
    // A dialog failure while a shared session is in use is reported as unsupported; other results
    // pass through unchanged.
    return shared_session >= 0 ? VELT_ERR_UNSUPPORTED : VELT_ERR_DIALOG;
  }
  return result;
}

bool PlaceCheckDialogAt(const PlacementInput& in, int32_t* x, int32_t* y) {
  const int32_t w = in.dialog.right - in.dialog.left;
  const int32_t h = in.dialog.bottom - in.dialog.top;
  if (in.originSet) {
    const int32_t ox = in.originX;
    const int32_t oy = in.originY;
    // The right and bottom limits are exclusive: on a desktop from 0 to 1000 a dialog 400 wide may
    // start at 599 but not at 600. An origin that does not fit falls through to the point rule.
    if (in.desktop.left <= ox && ox < in.desktop.right - w &&
        in.desktop.top <= oy && oy < in.desktop.bottom - h) {
      *x = ox;
      *y = oy;
      return true;
    }
  }
  if (!in.havePoint) return false;
  // The dialog moves only when it covers the point. On false, x and y are left unwritten.
  if (in.pointX < in.dialog.left || in.pointX >= in.dialog.right ||
      in.pointY < in.dialog.top || in.pointY >= in.dialog.bottom) {
    return false;
  }
  // Places the dialog above the point with a gap of 20: for a point at 500 and height 300, the top
  // is 180 and the bottom 480.
  if (in.pointY > h) {
    *x = in.dialog.left;
    *y = in.pointY - 20 - h;
    return true;
  }
  if (in.dialog.bottom + (in.pointY - in.dialog.top) < in.screenHeight) {
    *x = in.dialog.left;
    *y = in.pointY + 40;
    return true;
  }
  return false;
}

int SpeedButtonForDepth(int16_t depth) {
  if (depth <= 33) return 0;
  if (depth <= 67) return 1;
  return 2;
}

// Each value lies inside the band that SpeedButtonForDepth maps to the same button, so converting
// back gives 0, 1 or 2 again. Any other button number is treated like 2.
int16_t DepthForSpeedButton(int button) {
  switch (button) {
    case 0:
      return 25;
    case 1:
      return 50;
    default:
      return 75;
  }
}

}  // namespace velt
