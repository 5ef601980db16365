// The diagnostic log: one "hh:mm:ss message" line per call of DebugLog,
// appended to the file named with VELT_SetDebugFile; off while none is named.
#ifndef VELT_ENGINE_DEBUG_LOG_H_
#define VELT_ENGINE_DEBUG_LOG_H_

#include <cstdarg>

namespace velt {

struct LocalTime;

constexpr int kPathSize = 516;
constexpr int kCTimeSize = 32;

// The ctime layout "Www Mmm dd hh:mm:ss yyyy\n" of a local time; returns out.
char* FormatCTime(const LocalTime& time, char (&out)[kCTimeSize]);

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void DebugLog(const char* format, ...);

// Appends one "hh:mm:ss message" line to file_name (opened and closed for the
// line); silent when the name is empty or the file cannot be written. For
// writers of the same log format that keep their own file name.
void AppendLogLine(const char* file_name, const char* format, va_list args);

}  // namespace velt

#endif  // VELT_ENGINE_DEBUG_LOG_H_
