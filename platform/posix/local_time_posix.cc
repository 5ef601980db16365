// Local time through localtime_r, which fills a caller-owned struct tm.
#include <time.h>

#include "platform/local_time.h"

namespace velt {

LocalTime LocalTime_Now() {
  time_t now = time(nullptr);
  struct tm fields = {};
  if (localtime_r(&now, &fields) == nullptr) {
    // Out of the converter's range: fall back to the epoch rather than
    // leave garbage in the log prefix.
    fields = tm{};
    fields.tm_year = 70;
    fields.tm_mday = 1;
    fields.tm_wday = 4;
  }
  return LocalTime{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                   fields.tm_wday,        fields.tm_hour,    fields.tm_min,
                   fields.tm_sec};
}

}  // namespace velt
