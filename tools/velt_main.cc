// velt: the command-line spelling checker, the library's first host. It uses
// only the public interface of velt.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands.h"
#include "velt.h"

namespace velt_tool {

int RunVersion() {
  char version[16];
  VELT_Version(version, sizeof version);
  std::printf("velt %s\n", version);
  return 0;
}

namespace {

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: velt COMMAND [OPTIONS] [ARGS]\n\n"
               "Commands:\n"
               "  check [FILE...]     report spelling problems with "
               "suggestions\n"
               "  suggest WORD...     suggest corrections for words\n"
               "  dict VERB FILE ...  create, add to, remove from, list a .tlx "
               "user dictionary\n"
               "  compress -o OUT LIST...  build a .clx dictionary from word "
               "lists\n"
               "  version             print the version\n"
               "  -a                  ispell-compatible pipe mode (for "
               "editors)\n"
               "  -l                  list misspelled words of standard input\n"
               "\n'velt COMMAND --help' describes each command.\n");
}

}  // namespace
}  // namespace velt_tool

int main(int argc, char** argv) {
  using namespace velt_tool;
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  // The engine's diagnostic log, for reporting problems with dictionaries.
  if (const char* log = std::getenv("VELT_DEBUG_LOG"); log && *log) {
    VELT_SetDebugFile(log);
  }
  const std::string command = argv[1];
  if (command == "check") return RunCheck(argv[0], argc - 1, argv + 1);
  if (command == "suggest") return RunSuggest(argv[0], argc - 1, argv + 1);
  if (command == "dict") return RunDict(argv[0], argc - 1, argv + 1);
  if (command == "compress") return RunCompress(argv[0], argc - 1, argv + 1);
  if (command == "version" || command == "--version") return RunVersion();
  if (command == "-h" || command == "--help" || command == "help") {
    PrintUsage(stdout);
    return 0;
  }
  // ispell clients start the program with ispell's own flags.
  if (command[0] == '-') return RunPipe(argv[0], argc, argv);
  std::fprintf(stderr, "velt: unknown command '%s'\n\n", command.c_str());
  PrintUsage(stderr);
  return 2;
}
