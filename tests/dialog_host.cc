// The dialog tests' host and driver (see dialog_host.h).
#include "tests/dialog_host.h"

#include <gtest/gtest.h>

#include <thread>

namespace velt_test {
namespace {

// Finds and drives the dialogs of one thread from another, by polling and by window messages.
// RunDriven gives the calling thread's id to a Driver, runs the script on a second thread and the
// entry point on its own. Lookups go through FindDialogOf; most reads and edits go through Send,
// which gives up after this limit. Clicks are posted, so a modal loop they open cannot hold the
// script. Failures collect on the script's thread and are read on the calling one after the join.
constexpr UINT kSendTimeoutMs = 5000;

// Passed through the enumeration's LPARAM: caption goes in, with null matching any dialog, and
// found comes back, still null when nothing matched.
struct FindRecord {
  const char* caption;
  HWND found;
};

// Returning TRUE goes on to the next window and FALSE stops the enumeration, so the first match is
// the one kept.
BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM data) {
  auto* record = reinterpret_cast<FindRecord*>(data);
  // Dialogs, message boxes included, have the system class "#32770". A longer class name is cut to
  // 15 characters, which still cannot equal it.
  char class_name[16] = "";
  GetClassNameA(window, class_name, sizeof class_name);
  if (std::string(class_name) != "#32770" || !IsWindowVisible(window)) {
    return TRUE;
  }
  char caption[128] = "";
  GetWindowTextA(window, caption, sizeof caption);
  if (record->caption == nullptr || std::string(caption) == record->caption) {
    record->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindDialogOf(DWORD thread, const char* caption) {
  FindRecord record = {caption, nullptr};
  // The return value is no use here: it is FALSE as well when the callback stops at a match. The
  // record tells the outcome.
  EnumThreadWindows(thread, FindVisibleDialog,
                    reinterpret_cast<LPARAM>(&record));
  return record.found;
}

}  // namespace

// A timeout is recorded and answered with 0, which callers read as an empty text or count; the
// script goes on, but the test fails.
LRESULT Driver::Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  if (SendMessageTimeoutA(window, message, wparam, lparam, SMTO_NORMAL,
                          kSendTimeoutMs, &result) == 0) {
    Fail("message " + std::to_string(message) + " timed out");
    return 0;
  }
  return static_cast<LRESULT>(result);
}

HWND Driver::Probe(const char* caption, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32.
  while (GetTickCount() - start < timeout_ms) {
    if (HWND dialog = FindDialogOf(ui_thread_, caption)) {
      Sleep(50);  // let the dialog finish showing its first state
      return dialog;
    }
    Sleep(20);
  }
  return nullptr;
}

// Here caption must not be null, since it goes into the failure text; Probe is the one that takes
// null for any dialog.
HWND Driver::WaitDialog(const char* caption, DWORD timeout_ms) {
  HWND dialog = Probe(caption, timeout_ms);
  if (dialog == nullptr) {
    Fail(std::string("dialog \"") + caption + "\" did not appear");
  }
  return dialog;
}

// Returns at the first look that finds no dialog, so a gap between two dialogs counts as none
// left.
bool Driver::WaitNoDialog(DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < timeout_ms) {
    if (FindDialogOf(ui_thread_, nullptr) == nullptr) return true;
    Sleep(20);
  }
  return Fail("a dialog stayed open");
}

bool Driver::WaitText(HWND dialog, int id, const std::string& expected,
                      DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  std::string now;
  while (GetTickCount() - start < timeout_ms) {
    // A dialog that has closed cannot reach the text any more, so the wait ends early and reports
    // the last text read.
    if (!IsWindow(dialog)) break;
    now = ItemText(dialog, id);
    if (now == expected) return true;
    Sleep(20);
  }
  return Fail("control " + std::to_string(id) + " reads \"" + now +
              "\", not \"" + expected + "\"");
}

// Order and duplicates count: the whole vector must be equal, and the failure lists what the last
// look found.
bool Driver::WaitItems(HWND dialog, int id,
                       const std::vector<std::string>& items,
                       DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  std::vector<std::string> now;
  while (GetTickCount() - start < timeout_ms) {
    if (!IsWindow(dialog)) break;
    now = ListItems(dialog, id, true);
    if (now == items) return true;
    Sleep(20);
  }
  std::string listed;
  for (const std::string& item : now) listed += " \"" + item + "\"";
  return Fail("list " + std::to_string(id) + " holds" + listed);
}

// A missing control gives a marker text instead of a failure, so the caller's comparison fails and
// shows why.
std::string Driver::Text(HWND window) {
  if (window == nullptr) return "<no control>";
  const LRESULT length = Send(window, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  // The reported length may exceed the text, so the string is cut at its first zero byte.
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

std::vector<std::string> Driver::ListItems(HWND dialog, int id, bool combo) {
  HWND list = GetDlgItem(dialog, id);
  const LRESULT count = Send(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  std::vector<std::string> items;
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT n = Send(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0);
    // A length of -1, the list's error answer, counts as 0; the buffer then still holds a
    // terminator.
    std::string item(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    Send(list, combo ? CB_GETLBTEXT : LB_GETTEXT, i,
         reinterpret_cast<LPARAM>(item.data()));
    item.resize(std::char_traits<char>::length(item.c_str()));
    items.push_back(item);
  }
  return items;
}

bool Driver::Click(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button == nullptr) return Fail("no control " + std::to_string(id));
  if (!IsWindowEnabled(button)) {
    return Fail("button " + std::to_string(id) + " is disabled");
  }
  // Posted, as a click is: the click may open a nested modal dialog.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  // Sent messages are handled ahead of posted ones, so a read right after the click could overtake
  // it without this pause.
  Sleep(30);
  return true;
}

bool Driver::Type(HWND dialog, int id, const std::string& keys) {
  HWND edit = GetDlgItem(dialog, id);
  if (edit == nullptr) return Fail("no control " + std::to_string(id));
  for (char key : keys) {
    // The cast keeps characters above 0x7F positive: 0xF6 arrives as 246, not sign-extended.
    Send(edit, WM_CHAR, static_cast<unsigned char>(key), 1);
  }
  return true;
}

bool Driver::ClearEdit(HWND dialog, int id) {
  HWND edit = GetDlgItem(dialog, id);
  if (edit == nullptr) return Fail("no control " + std::to_string(id));
  Send(edit, EM_SETSEL, 0, -1);
  // Backspace deletes the selection as typing does, so the edit control raises its own change
  // notification.
  Send(edit, WM_CHAR, VK_BACK, 1);
  return true;
}

bool Driver::SelectItem(HWND dialog, int id, int index, bool combo) {
  HWND list = GetDlgItem(dialog, id);
  if (list == nullptr) return Fail("no control " + std::to_string(id));
  if (Send(list, combo ? CB_SETCURSEL : LB_SETCURSEL, index, 0) < 0) {
    return Fail("no item " + std::to_string(index));
  }
  // Setting the selection by message raises no notification, so the dialog would not learn of it
  // without this one.
  PostMessageA(dialog, WM_COMMAND,
               MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
  Sleep(30);
  return true;
}

bool Driver::DoubleClickItem(HWND dialog, int id, int index) {
  if (!SelectItem(dialog, id, index, false)) return false;
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_DBLCLK),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  Sleep(30);
  return true;
}

bool Driver::Check(HWND dialog, int id, bool on) {
  HWND box = GetDlgItem(dialog, id);
  if (box == nullptr) return Fail("no control " + std::to_string(id));
  // This sets the mark only: no WM_COMMAND is sent and other radio buttons of a group stay as they
  // are, so a script clears the old one itself.
  Send(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  return true;
}

bool Driver::SetText(HWND dialog, int id, const std::string& text, bool combo) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return Fail("no control " + std::to_string(id));
  Send(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (combo) {
    // A combo box raises this notification for the user's edits, not for WM_SETTEXT, so it is
    // posted by hand.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE),
                 reinterpret_cast<LPARAM>(control));
    Sleep(30);
  }
  return true;
}

bool Driver::ChooseFile(const char* caption, const std::string& path) {
  HWND dialog = WaitDialog(caption);
  if (dialog == nullptr) return false;
  // The file-name field: a combo box in the Explorer-style dialog (cmb13),
  // an edit field in the older one (edt1).
  HWND name = GetDlgItem(dialog, 0x47c);
  if (name == nullptr) name = GetDlgItem(dialog, 0x480);
  if (name == nullptr) return Fail("no file-name field");
  Send(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  const DWORD start = GetTickCount();
  // Accepting the path may hide the dialog before it is destroyed; either one ends the wait.
  while (IsWindow(dialog) && IsWindowVisible(dialog)) {
    if (GetTickCount() - start > 10000) return Fail("file dialog stayed");
    Sleep(20);
  }
  return true;
}

// Returns false every time, so a bool method can record and leave in one statement.
bool Driver::Fail(const std::string& what) {
  failures_.push_back(what);
  return false;
}

void Driver::CancelEverything() {
  // Innermost first: each Cancel ends one modal loop.
  for (int round = 0; round < 20; ++round) {
    HWND dialog = FindDialogOf(ui_thread_, nullptr);
    if (dialog == nullptr) {
      // A message box is a dialog too; none left.
      return;
    }
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    Sleep(100);
  }
}

long RunDriven(const std::function<long()>& entry,
               const std::function<void(Driver&)>& script) {
  // Built on the calling thread because the id must be that of the thread that will own the
  // dialogs.
  Driver driver(GetCurrentThreadId());
  std::thread user([&] {
    script(driver);
    // After a recorded failure the wait is skipped and the dialogs are cancelled at once;
    // otherwise entry could stay in its modal loop and the join would not be reached.
    if (!driver.failures().empty() || !driver.WaitNoDialog(5000)) {
      driver.CancelEverything();
    }
  });
  const long result = entry();
  // The failures may be read only after this: until then the other thread can still add to them.
  user.join();
  for (const std::string& failure : driver.failures()) {
    ADD_FAILURE() << failure;
  }
  return result;
}

HWND MakeHostWindow() {
  // The first window of a fresh Wine prefix can fail while its desktop
  // process starts: a few bounded tries.
  for (int attempt = 0; attempt < 50; ++attempt) {
    HWND host = CreateWindowExA(
        0, "STATIC", "VELT test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
        640, 480, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (host != nullptr) return host;
    Sleep(100);
  }
  return nullptr;
}

HWND MakeHostEdit(HWND host, const char* window_class,
                  const std::string& text) {
  HWND edit = CreateWindowExA(
      WS_EX_CLIENTEDGE, window_class, "",
      WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 10,
      10, 600, 400, host, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (edit != nullptr) {
    // Raised before the text goes in, since edit controls start with a far smaller limit and one
    // scenario loads over 70000 characters.
    SendMessageA(edit, EM_LIMITTEXT, 0x7FFFFFFE, 0);
    SetWindowTextA(edit, text.c_str());
  }
  return edit;
}

}  // namespace velt_test
