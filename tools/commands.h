// The tool's commands; each returns the process exit status.
#ifndef VELT_TOOLS_COMMANDS_H_
#define VELT_TOOLS_COMMANDS_H_

namespace velt_tool {

// argv[0] is the command name ("check"); argv0 is the program path.
int RunCheck(const char* argv0, int argc, char** argv);
int RunSuggest(const char* argv0, int argc, char** argv);
int RunDict(const char* argv0, int argc, char** argv);
int RunCompress(const char* argv0, int argc, char** argv);
int RunConfig(const char* argv0, int argc, char** argv);
int RunLang(const char* argv0, int argc, char** argv);
// The ispell-compatible pipe (-a) and list (-l) modes; argv is the whole
// command line.
int RunPipe(const char* argv0, int argc, char** argv);
int RunVersion();

}  // namespace velt_tool

#endif  // VELT_TOOLS_COMMANDS_H_
