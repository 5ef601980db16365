// The diagnostic log: one "hh:mm:ss message" line per call of DebugLog,
// appended to the file named with VELT_SetDebugFile; off while none is named.
#ifndef VELT_ENGINE_DEBUG_LOG_H_
#define VELT_ENGINE_DEBUG_LOG_H_

namespace velt {

constexpr int kPathSize = 516;

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void DebugLog(const char* format, ...);

}  // namespace velt

#endif  // VELT_ENGINE_DEBUG_LOG_H_
