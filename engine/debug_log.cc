// The diagnostic log and VELT_SetDebugFile. The file is opened and closed for
// every line, so a crash loses nothing written and the host may move the file.
// A small process mutex keeps the name stable while a line is written; the
// engine lock is not involved.
#include "engine/debug_log.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/version.h"
#include "platform/local_time.h"
#include "velt.h"

namespace velt {
namespace {

std::mutex g_log_mutex;
char g_debug_file[kPathSize];  // guarded by g_log_mutex; empty = log off

void WriteLine(const char* file_name, const LocalTime& now, const char* format,
               va_list args) {
  std::FILE* file = std::fopen(file_name, "a");
  if (file == nullptr) return;
  std::fprintf(file, "%02d:%02d:%02d ", now.hour, now.minute, now.second);
  std::vfprintf(file, format, args);
  std::fputc('\n', file);
  std::fclose(file);
}

#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void LogLocked(const LocalTime& now, const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLine(g_debug_file, now, format, args);
  va_end(args);
}

}  // namespace

char* FormatCTime(const LocalTime& time, char (&out)[kCTimeSize]) {
  static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed",
                                   "Thu", "Fri", "Sat"};
  static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* day =
      time.weekday >= 0 && time.weekday < 7 ? kDays[time.weekday] : "???";
  const char* month =
      time.month >= 1 && time.month <= 12 ? kMonths[time.month - 1] : "???";
  std::snprintf(out, kCTimeSize, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", day, month,
                time.day, time.hour, time.minute, time.second, time.year);
  return out;
}

void AppendLogLine(const char* file_name, const char* format, va_list args) {
  if (file_name == nullptr || file_name[0] == '\0') return;
  WriteLine(file_name, LocalTime_Now(), format, args);
}

void DebugLog(const char* format, ...) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  if (g_debug_file[0] == '\0') return;
  LocalTime now = LocalTime_Now();
  va_list args;
  va_start(args, format);
  WriteLine(g_debug_file, now, format, args);
  va_end(args);
}

}  // namespace velt

extern "C" VELT_API void VELT_CALL VELT_SetDebugFile(const char* file_name) {
  using namespace velt;
  std::lock_guard<std::mutex> lock(g_log_mutex);
  LocalTime now = LocalTime_Now();
  char date[kCTimeSize];
  if (file_name != nullptr) {
    size_t length = std::strlen(file_name);
    if (length > kPathSize - 1) length = kPathSize - 1;
    std::memcpy(g_debug_file, file_name, length);
    g_debug_file[length] = '\0';
    if (g_debug_file[0] != '\0') {
      LogLocked(now, "Debugging started at %s", FormatCTime(now, date));
      LogLocked(now, "Marlo %s", kRevision);
    }
  } else {
    if (g_debug_file[0] != '\0') {
      LogLocked(now, "Debugging stopped at %s", FormatCTime(now, date));
    }
    g_debug_file[0] = '\0';
  }
}
