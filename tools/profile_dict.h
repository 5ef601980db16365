// The forms of `velt dict` that name no file: they work on the user
// dictionaries of the profile, as the library opened them into the shared
// session.
#ifndef VELT_TOOLS_PROFILE_DICT_H_
#define VELT_TOOLS_PROFILE_DICT_H_

#include <string>
#include <vector>

#include "cli_options.h"

namespace velt_tool {

// True when args (the verb and what follows, options removed) name no
// file: "list" and "words" alone, "select", and "add" or "remove" whose
// first argument has no '/', no .tlx or .clx ending and names no file.
bool IsProfileDictForm(const std::vector<std::string>& args);

// Runs such a form; returns the exit status.
int RunProfileDict(const std::vector<std::string>& args, Encoding encoding);

}  // namespace velt_tool

#endif  // VELT_TOOLS_PROFILE_DICT_H_
