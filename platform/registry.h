// The registry as the profile store uses it: values of one key under the
// current user's or the local machine's root. Where there is no registry
// (POSIX) every key is missing and every write fails.
#ifndef VELT_PLATFORM_REGISTRY_H_
#define VELT_PLATFORM_REGISTRY_H_

#include <cstdint>

namespace velt {

enum class RegistryRoot { kCurrentUser, kLocalMachine };

enum class RegistryRead {
  kNoKey,    // the key cannot be opened for reading
  kNoValue,  // the key opened; the value is missing or does not fit
  kOk,
};

// Reads the value `name` of root\key, of at most size bytes, into out.
// A string value always comes back terminated inside out.
RegistryRead Registry_ReadValue(RegistryRoot root, const char* key,
                                const char* name, void* out, uint32_t size);
// Opens or creates the current user's key and writes a string value (with
// its NUL) or a double-word value. False on any failure.
bool Registry_WriteString(const char* key, const char* name, const char* value);
bool Registry_WriteDword(const char* key, const char* name, uint32_t value);

}  // namespace velt

#endif  // VELT_PLATFORM_REGISTRY_H_
