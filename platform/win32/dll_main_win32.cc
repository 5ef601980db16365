// The DLL's entry point: keeps the module handle (dialog templates, the
// module's path) and saves the settings at process detach.
#include <windows.h>

#include "config/settings.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  velt::moduleHandle = instance;
  if (reason == DLL_PROCESS_DETACH) velt::SaveSettingsAtUnload();
  return TRUE;
}
