// The registry store on Windows, over the ADVAPI32 key and value functions.
#include <windows.h>

#include "platform/registry.h"

namespace velt {

// Reads a value from either root but writes only under HKEY_CURRENT_USER. Each call opens and
// closes its own key, so no handle or other state is kept between calls. A read tells a missing
// key from a missing value, which lets the caller treat the two differently; both writers go
// through WriteValue.
RegistryRead Registry_ReadValue(RegistryRoot root, const char* key,
                                const char* name, void* out, uint32_t size) {
  HKEY base = root == RegistryRoot::kCurrentUser ? HKEY_CURRENT_USER
                                                 : HKEY_LOCAL_MACHINE;
  HKEY handle = nullptr;
  if (RegOpenKeyExA(base, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    return RegistryRead::kNoKey;
  }
  DWORD type = 0;
  // Goes in as the room in out and comes back as the size of the value.
  DWORD bytes = size;
  LONG rc = RegQueryValueExA(handle, name, nullptr, &type,
                             static_cast<BYTE*>(out), &bytes);
  RegCloseKey(handle);
  // A value too big for out fails with ERROR_MORE_DATA and so counts as absent. Size 0 must stop
  // here, or size - 1 below would wrap around.
  if (rc != ERROR_SUCCESS || size == 0) return RegistryRead::kNoValue;
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    // A string stored without its NUL is terminated here rather than read on
    // past the value.
    char* text = static_cast<char*>(out);
    // Four bytes "abcd" in an 8-byte buffer get their NUL at text[4]; a value that fills the
    // buffer has its last byte replaced.
    if (bytes >= size) bytes = size - 1;
    text[bytes] = '\0';
  }
  return RegistryRead::kOk;
}

namespace {

// Creates the key, with missing parents, when it does not exist yet.
bool WriteValue(const char* key, const char* name, DWORD type, const BYTE* data,
                DWORD bytes) {
  HKEY handle = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &handle,
                      &disposition) != ERROR_SUCCESS) {
    return false;
  }
  LONG rc = RegSetValueExA(handle, name, 0, type, data, bytes);
  RegCloseKey(handle);
  return rc == ERROR_SUCCESS;
}

}  // namespace

bool Registry_WriteString(const char* key, const char* name,
                          const char* value) {
  return WriteValue(key, name, REG_SZ, reinterpret_cast<const BYTE*>(value),
                    static_cast<DWORD>(lstrlenA(value) + 1));
}

bool Registry_WriteDword(const char* key, const char* name, uint32_t value) {
  DWORD data = value;
  return WriteValue(key, name, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                    sizeof data);
}

}  // namespace velt
