// INI files on Windows: the system's private-profile functions.
#include <windows.h>

#include "platform/ini_file.h"

namespace velt {

// Passes each call straight to the system's private-profile functions; a read returns the
// characters copied without the NUL, and a size below 1 returns 0 with out untouched.
int32_t Ini_ReadString(const char* file, const char* section, const char* key,
                       const char* default_value, char* out, int32_t size) {
  if (size < 1) return 0;
  return static_cast<int32_t>(GetPrivateProfileStringA(
      section, key, default_value, out, static_cast<DWORD>(size), file));
}

// A null value deletes the key.
bool Ini_WriteString(const char* file, const char* section, const char* key,
                     const char* value) {
  return WritePrivateProfileStringA(section, key, value, file) != FALSE;
}

}  // namespace velt
