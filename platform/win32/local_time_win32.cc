// Local time through GetLocalTime, which fills a caller-owned SYSTEMTIME.
#include <windows.h>

#include "platform/local_time.h"

namespace velt {

LocalTime LocalTime_Now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth,  now.wDay,   now.wDayOfWeek,
                   now.wHour, now.wMinute, now.wSecond};
}

}  // namespace velt
