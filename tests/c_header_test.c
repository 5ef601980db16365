/*
 * Compiles the public header as plain C and calls the library through it,
 * linked against the shared library (the import library on Windows), the way
 * a C host does.
 */
#include <stdio.h>
#include <string.h>

#include "velt.h"

/* The declarations must be usable as typed function pointers in C. */
typedef void(VELT_CALL* VersionFn)(char*, int16_t);
typedef int16_t(VELT_CALL* OpenSessionFn)(void);
typedef int16_t(VELT_CALL* CloseSessionFn)(int16_t);

static int failures = 0;

static void Expect(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "c_header_test: %s\n", what);
    ++failures;
  }
}

int main(void) {
  VersionFn version = VELT_Version;
  OpenSessionFn open_session = VELT_OpenSession;
  CloseSessionFn close_session = VELT_CloseSession;
  char buffer[16];
  int16_t session;

  memset(buffer, 'x', sizeof buffer);
  version(buffer, (int16_t)sizeof buffer);
  Expect(strcmp(buffer, "5.12") == 0, "VELT_Version is not \"5.12\"");
  Expect(GetPort_CriticalRegionCount() == 0,
         "GetPort_CriticalRegionCount is not 0");

  session = open_session();
  Expect(session >= 0, "VELT_OpenSession failed");
  if (session >= 0) {
    Expect(close_session(session) == 0, "VELT_CloseSession failed");
    Expect(close_session(session) == VELT_ERR_BAD_SESSION,
           "closing a closed session is not VELT_ERR_BAD_SESSION");
  }
  Expect(VELT_OPT_DEFAULTS == 0x000B8680u, "VELT_OPT_DEFAULTS changed");
  Expect(sizeof(VELT_Window) == sizeof(void*), "VELT_Window is no pointer");

  if (failures == 0) printf("c_header_test: ok\n");
  return failures == 0 ? 0 : 1;
}
