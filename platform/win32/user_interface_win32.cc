// The busy cursor and message boxes on Windows (USER32).
#include <windows.h>

#include <atomic>

#include "platform/user_interface.h"

namespace velt {
namespace {

HCURSOR g_saved_cursor = nullptr;  // used from the host's UI thread only
std::atomic<MessageHandler> g_handler{nullptr};

}  // namespace

void Ui_ShowBusyCursor(bool on) {
  if (on) {
    g_saved_cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ShowCursor(TRUE);
  } else {
    ShowCursor(FALSE);
    SetCursor(g_saved_cursor);
  }
}

void Ui_ShowMessageBox(void* owner, const char* text, const char* title) {
  MessageHandler handler = g_handler.load(std::memory_order_acquire);
  if (handler != nullptr) {
    handler(text);
    return;
  }
  MessageBoxA(static_cast<HWND>(owner), text, title, MB_OK);
}

void Ui_SetMessageHandler(MessageHandler handler) {
  g_handler.store(handler, std::memory_order_release);
}

}  // namespace velt
