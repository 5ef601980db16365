// The text-control adapter: selects, scrolls and replaces text in a host's
// edit or rich-edit control, reads its text bounded by the working buffer,
// and builds the working buffer of a control check. Keeps no state: the
// control's kind is decided again by every call.
#include <richedit.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "config/check_dialog_logic.h"
#include "config/profile_store.h"
#include "config/settings.h"
#include "platform/win32/dialogs_win32.h"
#include "text/string_util.h"
#include "velt.h"

namespace velt {
namespace {

// Serves both for the control's class name and for the name declared in the profile; GetClassNameA
// cuts a longer class name to 63 characters and a terminator.
constexpr int kClassNameSize = 64;

// Writes kind only when the name matches, so a caller's default survives a false result.
bool KindOfName(const char* name, CtrlKind* kind) {
  if (Str_CompareNoCase(name, "RICHEDIT") == 0) {
    *kind = CtrlKind::kRichEdit1;
  } else if (Str_CompareNoCase(name, "RichEdit20A") == 0 ||
             Str_CompareNoCase(name, "RichEdit20W") == 0) {
    *kind = CtrlKind::kRichEdit2;
  } else if (Str_CompareNoCase(name, "Edit") == 0) {
    *kind = CtrlKind::kEdit;
  } else {
    return false;
  }
  return true;
}

// EM_STREAMOUT calls this once per chunk. The cookie is the address of the StreamOutBuffer on
// GetCtrlText's stack, which stays valid because SendMessageA returns only when streaming is over.
// A nonzero result ends the stream early.
DWORD CALLBACK StreamOutToBuffer(DWORD_PTR cookie, LPBYTE source, LONG count,
                                 LONG* taken) {
  int32_t n = 0;
  const bool stop =
      StreamOutTake(reinterpret_cast<StreamOutBuffer*>(cookie),
                    reinterpret_cast<const char*>(source), count, &n);
  *taken = n;
  return stop ? 1 : 0;
}

}  // namespace

// Tries the control's own class name, then the name the profile declares for that class, and
// settles on a plain edit when neither is known. The other functions here branch on the result
// because the two families take different messages for the same task.
CtrlKind GetCtrlKind(HWND control) {
  char name[kClassNameSize] = "";
  GetClassNameA(control, name, sizeof name);
  CtrlKind kind = CtrlKind::kEdit;
  if (KindOfName(name, &kind)) return kind;
  // A host's own class (a subclassed rich edit) is declared in the profile.
  char declared[kClassNameSize];
  // The control's class name is what is looked up, so an entry for a host's class with the value
  // RichEdit20A makes that class count as kRichEdit2. The empty default leaves declared empty when
  // there is no entry.
  Profile_ReadString(name, "", declared, sizeof declared);
  if (declared[0] != '\0' && KindOfName(declared, &kind)) return kind;
  return CtrlKind::kEdit;
}

// Stores both ends of the selection and also returns the end. Equal ends mean a bare caret, which
// LoadCtrlText takes as no selection.
uint32_t GetCtrlSel(HWND control, uint32_t* start, uint32_t* end) {
  if (GetCtrlKind(control) == CtrlKind::kEdit) {
    // The pointer form gives full 32-bit positions where the result's two
    // 16-bit halves would wrap above 65535.
    DWORD first = 0, last = 0;
    SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&first),
                 reinterpret_cast<LPARAM>(&last));
    *start = first;
    *end = last;
  } else {
    CHARRANGE range = {0, 0};
    SendMessageA(control, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    *start = static_cast<uint32_t>(range.cpMin);
    *end = static_cast<uint32_t>(range.cpMax);
  }
  return *end;
}

void SetCtrlSel(HWND control, uint32_t start, uint32_t end) {
  if (GetCtrlKind(control) == CtrlKind::kEdit) {
    SendMessageA(control, EM_SETSEL, start, end);
  } else {
    // EM_EXSETSEL takes the range in a structure with 32-bit members, the counterpart of the one
    // GetCtrlSel reads with EM_EXGETSEL.
    CHARRANGE range = {static_cast<LONG>(start), static_cast<LONG>(end)};
    SendMessageA(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  }
}

void ScrollCtrlCaret(HWND control) {
  SendMessageA(control, EM_SCROLLCARET, 0, 0);
}

// With nothing selected, EM_REPLACESEL inserts the text at the caret. Only the rich-edit kinds are
// asked to make the replacement undoable.
void ReplaceCtrlSel(HWND control, const char* text) {
  const WPARAM can_undo = GetCtrlKind(control) == CtrlKind::kEdit ? 0 : 1;
  SendMessageA(control, EM_REPLACESEL, can_undo,
               reinterpret_cast<LPARAM>(text));
}

// A plain edit gets VELT_ERR_UNSUPPORTED and point is left as it was, so callers must check the
// result before using it.
int16_t GetCtrlCharPos(HWND control, uint32_t position, POINT* point) {
  switch (GetCtrlKind(control)) {
    case CtrlKind::kEdit:
      return VELT_ERR_UNSUPPORTED;
    case CtrlKind::kRichEdit1: {
      POINTL where = {0, 0};
      // In this form of the message the structure to fill goes in wParam and the character
      // position in lParam. It fills a POINTL, hence the copy into the caller's POINT by member.
      SendMessageA(control, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&where),
                   position);
      point->x = where.x;
      point->y = where.y;
      return 0;
    }
    case CtrlKind::kRichEdit2:
      break;
  }
  point->x = 0;
  point->y = 0;
  return 0;
}

// Leaves a terminated string whenever capacity is above zero, cut to fit if the text is longer. A
// capacity of zero leaves destination untouched, as there is no room even for the terminator.
void GetCtrlText(HWND control, char* destination, uint32_t capacity) {
  if (capacity == 0) return;
  destination[0] = '\0';
  const CtrlKind kind = GetCtrlKind(control);
  if (kind == CtrlKind::kEdit) {
    // GetWindowTextA counts in a signed int, so a larger capacity is held to INT32_MAX rather than
    // turning negative.
    const int size =
        capacity > INT32_MAX ? INT32_MAX : static_cast<int>(capacity);
    GetWindowTextA(control, destination, size);
    destination[capacity - 1] = '\0';
    return;
  }
  StreamOutBuffer buffer = {destination, capacity, 0};
  EDITSTREAM stream = {};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&buffer);
  stream.pfnCallback = StreamOutToBuffer;
  SendMessageA(control, EM_STREAMOUT, SF_TEXT,
               reinterpret_cast<LPARAM>(&stream));
  // Needs written to stay below capacity, so that the terminator still falls inside destination.
  destination[buffer.written] = '\0';
  // Rich Edit 2.0 counts a paragraph break as one character, while streamed plain text carries CR
  // LF. Reducing the pairs keeps offsets in the buffer in step with the control's own positions.
  if (kind == CtrlKind::kRichEdit2) ReduceCrLf(destination);
}

// For a plain edit the result is the full length of the selection even when less was copied: with
// 10 characters selected and a capacity of 6, 5 are copied and 10 is returned. A negative result
// means no memory.
int32_t GetCtrlSelText(HWND control, char* destination, uint32_t capacity) {
  if (capacity == 0) return 0;
  if (GetCtrlKind(control) != CtrlKind::kEdit) {
    // The caller's buffer holds the selection and its terminator.
    return static_cast<int32_t>(SendMessageA(
        control, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(destination)));
  }
  // A plain edit has no message that returns just the selected text, so the whole text is fetched
  // and the selection cut out of it.
  const int length = GetWindowTextLengthA(control);
  char* whole =
      static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (whole == nullptr) {
    LogLine("Out of memory");
    return VELT_ERR_NO_MEMORY;
  }
  whole[0] = '\0';
  GetWindowTextA(control, whole, length + 1);
  const uint32_t have = static_cast<uint32_t>(std::strlen(whole));
  uint32_t start = 0, end = 0;
  GetCtrlSel(control, &start, &end);
  // The positions are held to the text actually fetched, which keeps the copy below inside whole.
  if (start > have) start = have;
  if (end > have) end = have;
  const uint32_t selected = end > start ? end - start : 0;
  const uint32_t copied = selected < capacity - 1 ? selected : capacity - 1;
  std::memcpy(destination, whole + start, copied);
  destination[copied] = '\0';
  std::free(whole);
  return static_cast<int32_t>(selected);
}

// Sizes a buffer from the selection or the whole text, fills it, and runs the check dialog on it.
// textOffset tells where the buffer's first character stands in the control. With selection_only
// set and nothing selected, the dialog still runs, on an empty text.
int32_t LoadCtrlText(CheckDialogParams* params, HWND owner,
                     int16_t selection_only) {
  HWND control = params->textControl;
  params->textOffset = 0;
  uint32_t length = 0;
  if (selection_only != 0) {
    uint32_t start = 0, end = 0;
    GetCtrlSel(control, &start, &end);
    if (end > start) {
      length = end - start;
      params->textOffset = start;
    }
  } else {
    const int whole = GetWindowTextLengthA(control);
    length = whole > 0 ? static_cast<uint32_t>(whole) : 0;
  }
  // Room for corrections; a length whose buffer cannot be counted in 32
  // bits signed is as good as out of memory.
  if (length > 0x60000000u) {
    LogLine("Out of memory");
    return VELT_ERR_NO_MEMORY;
  }
  // The capacity has to exceed length, since the text and its terminator must fit before any
  // correction makes it grow.
  const uint32_t capacity = CtrlWorkingCapacity(length);
  char* buffer = static_cast<char*>(std::malloc(capacity));
  if (buffer == nullptr) {
    LogLine("Out of memory");
    return VELT_ERR_NO_MEMORY;
  }
  buffer[0] = '\0';
  if (selection_only != 0) {
    if (length > 0 && GetCtrlSelText(control, buffer, capacity) < 0) {
      std::free(buffer);
      return VELT_ERR_NO_MEMORY;
    }
  } else {
    GetCtrlText(control, buffer, capacity);
  }
  buffer[capacity - 1] = '\0';
  // The length is measured again because the control may have delivered less than it announced.
  // The buffer is freed once the dialog returns, so nothing may keep a pointer into it.
  const int32_t result = RunCheckDialog(
      params, owner, buffer, static_cast<int32_t>(std::strlen(buffer)),
      static_cast<int32_t>(capacity));
  std::free(buffer);
  return result;
}

}  // namespace velt
