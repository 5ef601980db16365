// The two pieces of user interface the configuration layer shows outside the
// dialogs: the busy cursor while settings load, and a message box.
#ifndef VELT_PLATFORM_USER_INTERFACE_H_
#define VELT_PLATFORM_USER_INTERFACE_H_

namespace velt {

// on: the system's wait cursor, remembering the one it replaces; off: back.
void Ui_ShowBusyCursor(bool on);
// A message box with an OK button owned by owner (a window handle, or null).
// When a host installed a message handler, the text goes to it instead; where
// there are no windows (POSIX) it goes nowhere else.
void Ui_ShowMessageBox(void* owner, const char* text, const char* title);

// The handler that receives message-box texts where no window can show them.
using MessageHandler = void (*)(const char* text);
void Ui_SetMessageHandler(MessageHandler handler);

}  // namespace velt

#endif  // VELT_PLATFORM_USER_INTERFACE_H_
