// System facts on Windows: GetVersion picks the store, the INI file sits
// beside the module unless the system profile names another.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/system_info.h"

namespace velt {

bool System_HasRegistry() { return true; }

uint32_t System_GetVersion() {
  // GetVersion is what the store's rule is written for; newer systems report
  // through it as NT, which is all the rule needs.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  return static_cast<uint32_t>(GetVersion());
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

void System_ModulePath(char* out, int32_t size) {
  if (size < 1) return;
  out[0] = '\0';
  HMODULE module = nullptr;
  // The module that holds this code: velt.dll, or the program it is linked
  // into statically.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(&System_ModulePath),
                          &module)) {
    return;
  }
  DWORD n = GetModuleFileNameA(module, out, static_cast<DWORD>(size));
  if (n >= static_cast<DWORD>(size)) n = static_cast<DWORD>(size) - 1;
  out[n] = '\0';
}

uint32_t System_ProcessId() {
  return static_cast<uint32_t>(GetCurrentProcessId());
}

void System_DefaultIniPath(char* out, int32_t size) {
  if (size < 1) return;
  char module[260];  // at most 259 characters of the module's path
  System_ModulePath(module, sizeof module);
  char* cut = std::strrchr(module, '\\');
  if (cut != nullptr) *cut = '\0';
  std::snprintf(out, static_cast<size_t>(size), "%s\\%s", module, "VELT.INI");
  DWORD attributes = GetFileAttributesA(out);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return;
  }
  const DWORD limit = size > 516 ? 516 : static_cast<DWORD>(size);
  GetProfileStringA("VELT", "VELTProfileFile", "VELT.INI", out, limit);
}

}  // namespace velt
