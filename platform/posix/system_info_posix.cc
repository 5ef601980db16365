// System facts on POSIX. There is no registry; the INI file follows the XDG
// base-directory convention unless VELT_INI names one.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system_info.h"

namespace velt {
namespace {

void CopyBounded(char* out, int32_t size, const char* text) {
  if (size < 1) return;
  std::snprintf(out, static_cast<size_t>(size), "%s", text);
}

}  // namespace

bool System_HasRegistry() { return false; }

// An NT-family answer (top bit clear), which would pick the registry: the
// store asks System_HasRegistry first.
uint32_t System_GetVersion() { return 0x0A00; }

void System_ModulePath(char* out, int32_t size) {
  Dl_info info;
  const char* path = "";
  if (dladdr(reinterpret_cast<void*>(&System_ModulePath), &info) != 0 &&
      info.dli_fname != nullptr) {
    path = info.dli_fname;
  }
  CopyBounded(out, size, path);
}

uint32_t System_ProcessId() { return static_cast<uint32_t>(getpid()); }

void System_DefaultIniPath(char* out, int32_t size) {
  const char* ini = std::getenv("VELT_INI");
  if (ini != nullptr && ini[0] != '\0') {
    CopyBounded(out, size, ini);
    return;
  }
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is invalid by the convention and ignored.
  if (config != nullptr && config[0] == '/') {
    if (size > 0) std::snprintf(out, size, "%s/velt/VELT.INI", config);
    return;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') home = ".";
  if (size > 0) std::snprintf(out, size, "%s/.config/velt/VELT.INI", home);
}

}  // namespace velt
