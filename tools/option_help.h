// The list of checking options --set takes, with their defaults, for the
// commands' --help.
#ifndef VELT_TOOLS_OPTION_HELP_H_
#define VELT_TOOLS_OPTION_HELP_H_

namespace velt_tool {

// Prints every option name with its default in the profile (the shared
// session, no -d) and in a session of the tool's own (-d).
void PrintSetOptions();

}  // namespace velt_tool

#endif  // VELT_TOOLS_OPTION_HELP_H_
