// The current local time as calendar fields, read in a thread-safe way (the
// C library's localtime shares one static buffer between threads).
#ifndef VELT_PLATFORM_LOCAL_TIME_H_
#define VELT_PLATFORM_LOCAL_TIME_H_

namespace velt {

struct LocalTime {
  int year;     // e.g. 2026
  int month;    // 1..12
  int day;      // 1..31
  int weekday;  // 0 = Sunday .. 6 = Saturday
  int hour;     // 0..23
  int minute;   // 0..59
  int second;   // 0..60
};

LocalTime LocalTime_Now();

}  // namespace velt

#endif  // VELT_PLATFORM_LOCAL_TIME_H_
