// velt: the command-line spelling checker, the library's first host. It uses
// only the public interface of velt.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "profile_session.h"
#include "velt.h"

namespace velt_tool {

// Turns one command line into a call of one command's Run function and hands the result back as
// the exit status. main lets ParseGlobalOptions take the options in front of the command, applies
// the log file and profile to the engine, and then calls Dispatch with what is left of the
// arguments. GlobalOptions carries the option values between these steps. Usage errors found here
// end with status 2. The shared session is released after Dispatch has returned, so the command
// must be done with it by then.
int RunVersion() {
  char version[16];
  VELT_Version(version, sizeof version);
  std::printf("velt %s\n", version);
  return 0;
}

namespace {

// The caller picks the stream: stdout with status 0 when help was asked for, stderr with status 2
// when the command is missing or unknown.
void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: velt [--lang CODE] [--ini FILE] COMMAND [OPTIONS] "
               "[ARGS]\n\n"
               "Commands:\n"
               "  check [FILE...]     report spelling problems with "
               "suggestions\n"
               "  suggest WORD...     suggest corrections for words\n"
               "  dict VERB [FILE] ...  create, add to, remove from, list a "
               ".tlx user\n"
               "                      dictionary (without FILE: the "
               "profile's)\n"
               "  compress -o OUT LIST...  build a .clx dictionary from word "
               "lists\n"
               "  config get|set|unset|list|path  the settings of the "
               "profile\n"
               "  lang list|use       the languages of the language table\n"
               "  version             print the version\n"
               "  -a                  ispell-compatible pipe mode (for "
               "editors)\n"
               "  -l                  list misspelled words of standard input\n"
               "  -D                  the dictionary names of -d\n"
               "\n"
               "  --lang CODE         check in that language, this run only "
               "(check,\n"
               "                      suggest, -a, -l)\n"
               "  --ini FILE          the profile to use (before $VELT_INI,\n"
               "                      $XDG_CONFIG_HOME/velt/VELT.INI, "
               "~/.config/velt/VELT.INI)\n"
               "\n'velt COMMAND --help' describes each command.\n");
}

// Options before the command: --ini names the profile for every command;
// --lang is handed to the command that checks.
struct GlobalOptions {
  // Empty means that the option was not given; ParseGlobalOptions refuses an empty value, so the
  // two cases cannot be confused.
  std::string language;
  std::string ini;
};

// Consumes the global options at argv[1...]; returns the index of the
// command, or -1 after a message.
int ParseGlobalOptions(int argc, char** argv, GlobalOptions* global) {
  int i = 1;
  while (i < argc) {
    const std::string arg = argv[i];
    std::string* target = nullptr;
    std::string name;
    // rfind from position 0 can match only at the start, which makes it a prefix test. An argument
    // like "--language" fits neither form and is taken as the command.
    if (arg == "--lang" || arg.rfind("--lang=", 0) == 0) {
      target = &global->language;
      name = "--lang";
    } else if (arg == "--ini" || arg.rfind("--ini=", 0) == 0) {
      target = &global->ini;
      name = "--ini";
    } else {
      // The first argument that is not a global option is the command; whatever follows it is left
      // for that command to parse.
      break;
    }
    // Only the "=" form can be longer than the name here. For "--lang=en" the name has 6
    // characters, so the value starts at index 7 and is "en".
    if (arg.size() > name.size()) {
      *target = arg.substr(name.size() + 1);
    } else if (i + 1 < argc) {
      *target = argv[++i];
    } else {
      std::fprintf(stderr, "velt: %s needs a value\n", name.c_str());
      return -1;
    }
    // Catches "--ini=" as well as an empty separate argument.
    if (target->empty()) {
      std::fprintf(stderr, "velt: %s needs a value\n", name.c_str());
      return -1;
    }
    ++i;
  }
  // Equals argc when nothing follows the global options; main tests for that before it calls
  // Dispatch.
  return i;
}

int Dispatch(const char* argv0, int argc, char** argv,
             const GlobalOptions& global) {
  // argv is already shifted, so argv[0] is the command word and the program's own name comes in as
  // argv0.
  const std::string command = argv[0];
  // The checking commands see --lang as one of their own options.
  std::vector<char*> args(argv, argv + argc);
  // args may hold a pointer into this string, so it has to live, unchanged, until the Run function
  // returns.
  std::string lang_option = "--lang=" + global.language;
  const bool checks = command == "check" || command == "suggest" ||
                      (command[0] == '-' && command != "--version" &&
                       command != "--help" && command != "-h");
  if (!global.language.empty()) {
    if (!checks) {
      std::fprintf(stderr,
                   "velt: --lang applies to check, suggest, -a and -l\n");
      return 2;
    }
    // Right behind the command word: {"check", "a.txt"} becomes {"check", "--lang=en", "a.txt"}.
    args.insert(args.begin() + 1, lang_option.data());
  }
  // Taken only after the insertion, which can change the size and move the storage.
  const int n = static_cast<int>(args.size());
  char** v = args.data();
  if (command == "check") return RunCheck(argv0, n, v);
  if (command == "suggest") return RunSuggest(argv0, n, v);
  if (command == "dict") return RunDict(argv0, n, v);
  if (command == "compress") return RunCompress(argv0, n, v);
  if (command == "config") return RunConfig(argv0, n, v);
  if (command == "lang") return RunLang(argv0, n, v);
  if (command == "version" || command == "--version") return RunVersion();
  // Has to come before the test for a leading '-', which would send -h and --help to the pipe
  // mode.
  if (command == "-h" || command == "--help" || command == "help") {
    PrintUsage(stdout);
    return 0;
  }
  // ispell clients start the program with ispell's own flags; the pipe
  // mode reads the whole command line.
  if (command[0] == '-') {
    // With the program name back in front, "velt --lang=en -a" arrives as {"velt", "-a",
    // "--lang=en"}. This insertion can move the storage again, so n and v are stale and are not
    // used below.
    args.insert(args.begin(), const_cast<char*>(argv0));
    return RunPipe(argv0, static_cast<int>(args.size()), args.data());
  }
  std::fprintf(stderr, "velt: unknown command '%s'\n\n", command.c_str());
  PrintUsage(stderr);
  return 2;
}

}  // namespace
}  // namespace velt_tool

int main(int argc, char** argv) {
  using namespace velt_tool;
  GlobalOptions global;
  const int first = ParseGlobalOptions(argc, argv, &global);
  if (first < 0) return 2;
  if (first >= argc) {
    PrintUsage(stderr);
    return 2;
  }
  // The engine's diagnostic log, for reporting problems with dictionaries.
  if (const char* log = std::getenv("VELT_DEBUG_LOG"); log && *log) {
    // An empty variable counts as unset.
    VELT_SetDebugFile(log);
  }
  InstallMessageHandler();
  // Set before Dispatch, so that the command runs with the chosen profile.
  if (!global.ini.empty()) VELT_SetIniFile(global.ini.c_str());
  const int status = Dispatch(argv[0], argc - first, argv + first, global);
  // The status is held in a variable so that the release can happen between the end of the command
  // and the return.
  ReleaseSharedSession();
  return status;
}
