// No registry on POSIX: every key is missing and writes fail, so the profile
// store keeps to its INI file.
#include "platform/registry.h"

namespace velt {

RegistryRead Registry_ReadValue(RegistryRoot, const char*, const char*, void*,
                                uint32_t) {
  return RegistryRead::kNoKey;
}

bool Registry_WriteString(const char*, const char*, const char*) {
  return false;
}

bool Registry_WriteDword(const char*, const char*, uint32_t) { return false; }

}  // namespace velt
