// Options shared by the tool's commands: dictionaries, checking options by
// name, encoding, suggestion count and depth.
#ifndef VELT_TOOLS_CLI_OPTIONS_H_
#define VELT_TOOLS_CLI_OPTIONS_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "speller.h"

namespace velt_tool {

enum class Encoding { kUtf8, kCp1252 };

struct CommonOptions {
  std::vector<std::string> dictionaries;           // -d, in the order given
  std::vector<std::pair<uint32_t, bool>> options;  // --set Name=0|1
  Encoding encoding = Encoding::kUtf8;
  bool no_builtin = false;
  int suggestions = 3;
  int depth = 50;
};

// Parses one common option at argv[*i] (advancing *i past its value).
// Returns 1 when consumed, 0 when not a common option, -1 on a bad value
// (message printed).
int ParseCommonOption(const char* command, int argc, char** argv, int* i,
                      CommonOptions* options);

// Help text for the common options.
const char* CommonOptionsHelp();

// Opens the dictionaries (text lexicons first, so that their decisions win
// over main dictionaries; the built-in one unless a main dictionary was
// named) and applies the options. Prints a message and returns false on
// failure.
bool SetUpSpeller(const char* command, const char* argv0,
                  const CommonOptions& options, Speller* speller);

// Text at the tool's edges: input bytes to Windows-1252 and back.
std::string ToEngine(const std::string& bytes, Encoding encoding);
std::string FromEngine(const std::string& cp1252, Encoding encoding);

// Reads a whole file ("-" is standard input). False with *error set.
bool ReadFile(const std::string& path, std::string* contents,
              std::string* error);

bool ParseInt(const char* text, int low, int high, int* out);

}  // namespace velt_tool

#endif  // VELT_TOOLS_CLI_OPTIONS_H_
