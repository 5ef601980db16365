// VELT_Version and the legacy critical-region counter export.
#include "engine/version.h"

#include <cstdint>
#include <cstring>

#include "velt.h"

namespace velt {
namespace {

// Old hosts read this counter; the engine never changes it.
int32_t g_critical_region_count = 0;

// The text between the revision string's first and second blank ("5.12"),
// or the whole string when it has no blank.
void VersionText(const char** text, size_t* length) {
  const char* first = std::strchr(kRevision, ' ');
  if (first == nullptr) {
    *text = kRevision;
    *length = std::strlen(kRevision);
    return;
  }
  const char* start = first + 1;
  const char* second = std::strchr(start, ' ');
  *text = start;
  *length = second != nullptr ? static_cast<size_t>(second - start)
                              : std::strlen(start);
}

}  // namespace
}  // namespace velt

extern "C" VELT_API void VELT_CALL VELT_Version(char* buffer, int16_t size) {
  if (buffer == nullptr || size < 1) return;
  const char* text;
  size_t length;
  velt::VersionText(&text, &length);
  const size_t room = static_cast<size_t>(size) - 1;
  const size_t copied = length < room ? length : room;
  std::memcpy(buffer, text, copied);
  // Zero the rest up to and including the last byte, as a bounded string
  // copy does, so the buffer never holds stale bytes after the text.
  std::memset(buffer + copied, 0, static_cast<size_t>(size) - copied);
}

extern "C" VELT_API int32_t VELT_CALL GetPort_CriticalRegionCount(void) {
  return velt::g_critical_region_count;
}
