// Options shared by the tool's commands: dictionaries, checking options by
// name, encoding, suggestion count and depth.
#ifndef VELT_TOOLS_CLI_OPTIONS_H_
#define VELT_TOOLS_CLI_OPTIONS_H_

#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "speller.h"

namespace velt_tool {

enum class Encoding { kUtf8, kCp1252 };

// Which session a command checks with (SetUpSpeller decides).
enum class SessionKind {
  kPrivate,   // -d given: a session of the tool's own, no profile
  kShared,    // the library's shared session, configured from the profile
  kLanguage,  // --lang: a session of the tool's own with the profile's
              // options and user dictionaries and the language's files
};

struct CommonOptions {
  std::vector<std::string> dictionaries;           // -d, in the order given
  std::vector<std::pair<uint32_t, bool>> options;  // --set Name=0|1
  std::string language;                            // --lang CODE
  Encoding encoding = Encoding::kUtf8;
  bool no_builtin = false;
  int suggestions = 3;
  int depth = 50;
  bool depth_given = false;
  bool exact_order = false;  // --exact-order: VELT_Suggest's own order
  SessionKind session = SessionKind::kPrivate;
};

// Parses one common option at argv[*i] (advancing *i past its value).
// Returns 1 when consumed, 0 when not a common option, -1 on a bad value
// (message printed).
int ParseCommonOption(const char* command, int argc, char** argv, int* i,
                      CommonOptions* options);

// Help text for the common options.
const char* CommonOptionsHelp();

// The session a command checks with, its dictionaries and options.
// With -d: a session of its own with the dictionaries named (text lexicons
// first, so that their decisions win over main dictionaries; the built-in
// one unless a main dictionary was named). Without: the shared session with
// the profile's dictionaries and options, plus the built-in dictionary when
// the profile names no main dictionary. With --lang: a session of its own
// with the profile's options and user dictionaries and the language's files
// and options. --set applies last, for this run only; without --depth the
// profile's MinSuggestDepth is the depth. Sets options->session. Prints a
// message and returns null on failure.
std::unique_ptr<Speller> SetUpSpeller(const char* command, const char* argv0,
                                      CommonOptions* options);

// Text at the tool's edges: input bytes to Windows-1252 and back.
std::string ToEngine(const std::string& bytes, Encoding encoding);
std::string FromEngine(const std::string& cp1252, Encoding encoding);

// Opens a text input for reading as a stream: "-" is standard input (not
// owned); a file is opened into *file. Anything but a regular file is
// refused (a FIFO would wait for a writer, /dev/zero would never end). The
// stream, or null with *error set.
std::istream* OpenInput(const std::string& path, std::ifstream* file,
                        std::string* error);

// The bytes as they may be shown on a terminal: control characters (an ESC
// would drive it) and, outside valid UTF-8, bytes of the upper half become
// \xNN (a backslash too, so that the text stays unambiguous); cut after
// max_bytes with "...".
std::string Escaped(const std::string& bytes, size_t max_bytes = 80);

// Reads a whole file ("-" is standard input). False with *error set.
bool ReadFile(const std::string& path, std::string* contents,
              std::string* error);

bool ParseInt(const char* text, int low, int high, int* out);

}  // namespace velt_tool

#endif  // VELT_TOOLS_CLI_OPTIONS_H_
