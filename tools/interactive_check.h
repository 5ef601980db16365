// velt check -i: the interactive terminal checker. It walks each file's
// problems through the shared checking layer (the same walk and decisions as
// the check-spelling dialog) and writes a file back only when the user
// finishes it.
#ifndef VELT_TOOLS_INTERACTIVE_CHECK_H_
#define VELT_TOOLS_INTERACTIVE_CHECK_H_

namespace velt_tool {

// argv[0] is "check"; the other arguments are those of velt check -i.
int RunInteractiveCheck(const char* argv0, int argc, char** argv);

// True when the arguments of velt check ask for the interactive checker.
bool WantsInteractiveCheck(int argc, char** argv);

}  // namespace velt_tool

#endif  // VELT_TOOLS_INTERACTIVE_CHECK_H_
