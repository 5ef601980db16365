// A small Win32 host for the dialog scenarios: the test's main thread owns
// a host window (with an edit or rich-edit control when a test needs one)
// and calls a dialog entry point, while a driver thread acts as the user:
// it finds the dialog, reads its controls by id, types, selects and clicks.
// Every wait is bounded; a driver that fails cancels every open dialog so
// that the entry point returns and the test fails instead of hanging.
#ifndef VELT_TESTS_DIALOG_HOST_H_
#define VELT_TESTS_DIALOG_HOST_H_

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace velt_test {

class Driver {
 public:
  explicit Driver(DWORD ui_thread) : ui_thread_(ui_thread) {}

  // The visible dialog of the UI thread with this caption, or null after
  // the wait (a failure is recorded).
  HWND WaitDialog(const char* caption, DWORD timeout_ms = 10000);
  // The same without recording a failure: for dialogs that must not show.
  HWND Probe(const char* caption, DWORD timeout_ms);
  // True when no visible dialog of the UI thread is left within the wait.
  bool WaitNoDialog(DWORD timeout_ms = 10000);
  // Waits until the control's text is expected.
  bool WaitText(HWND dialog, int id, const std::string& expected,
                DWORD timeout_ms = 10000);
  // Waits until a combo box lists exactly these items.
  bool WaitItems(HWND dialog, int id, const std::vector<std::string>& items,
                 DWORD timeout_ms = 10000);
  std::string Text(HWND window);
  std::string ItemText(HWND dialog, int id) {
    return Text(GetDlgItem(dialog, id));
  }
  std::vector<std::string> ListItems(HWND dialog, int id, bool combo);
  bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
  }
  // A click on an enabled button, as the user makes it; a disabled button
  // is a failure.
  bool Click(HWND dialog, int id);
  // Keys typed into an edit control (WM_CHAR; '\b' is backspace).
  bool Type(HWND dialog, int id, const std::string& keys);
  // Selects all of an edit control and deletes it.
  bool ClearEdit(HWND dialog, int id);
  // Selects a list-box or combo-box item and notifies the dialog as the
  // user's click does.
  bool SelectItem(HWND dialog, int id, int index, bool combo);
  bool DoubleClickItem(HWND dialog, int id, int index);
  bool Check(HWND dialog, int id, bool on);
  // Puts text into a control as typing over its whole text does (an edit
  // field of a combo box raises its edit-change notification).
  bool SetText(HWND dialog, int id, const std::string& text, bool combo);
  // Answers the system's file dialog of this caption with a path.
  bool ChooseFile(const char* caption, const std::string& path);

  bool Fail(const std::string& what);
  void CancelEverything();
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  DWORD ui_thread_;
  std::vector<std::string> failures_;
};

// Runs entry on this thread while script drives the dialogs from another
// one; returns the entry's result. The driver's failures are added to the
// test, and the dialogs it leaves open are cancelled.
long RunDriven(const std::function<long()>& entry,
               const std::function<void(Driver&)>& script);

// The host's windows, made on the calling (UI) thread.
HWND MakeHostWindow();
HWND MakeHostEdit(HWND host, const char* window_class, const std::string& text);

}  // namespace velt_test

// Ends a driver script with a recorded failure unless the condition holds.
#define DRIVE(d, condition)                                           \
  do {                                                                \
    if (!(condition)) {                                               \
      (d).Fail(std::string(__FILE__ ":") + std::to_string(__LINE__) + \
               ": " #condition);                                      \
      return;                                                         \
    }                                                                 \
  } while (0)

#endif  // VELT_TESTS_DIALOG_HOST_H_
