// Without a window system the busy cursor is nothing and a message box is a
// text for the handler the host installed (the velt tool prints it).
#include <atomic>

#include "platform/user_interface.h"

namespace velt {
namespace {

std::atomic<MessageHandler> g_handler{nullptr};

}  // namespace

void Ui_ShowBusyCursor(bool) {}

void Ui_ShowMessageBox(void*, const char* text, const char*) {
  MessageHandler handler = g_handler.load(std::memory_order_acquire);
  if (handler != nullptr) handler(text);
}

void Ui_SetMessageHandler(MessageHandler handler) {
  g_handler.store(handler, std::memory_order_release);
}

}  // namespace velt
