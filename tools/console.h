// Whether a stream is an interactive terminal (for progress display).
#ifndef VELT_TOOLS_CONSOLE_H_
#define VELT_TOOLS_CONSOLE_H_

#include <cstdio>

namespace velt_tool {

bool IsTerminal(std::FILE* stream);

}  // namespace velt_tool

#endif  // VELT_TOOLS_CONSOLE_H_
