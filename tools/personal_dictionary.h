// The personal dictionary every command reads: ~/.velt.tlx, where velt -a
// saves the words a client adds when the profile selects no user
// dictionary of its own.
#ifndef VELT_TOOLS_PERSONAL_DICTIONARY_H_
#define VELT_TOOLS_PERSONAL_DICTIONARY_H_

#include <string>

#include "speller.h"

namespace velt_tool {

// $HOME/.velt.tlx, or empty without a home directory.
std::string DefaultPersonalPath();

// Opens the default personal dictionary into the speller when it exists
// and is not open there yet. False, with the message printed, when it
// exists but cannot be opened. shared: the speller is the profile's shared
// session, which may have it among the profile's user dictionaries.
bool OpenDefaultPersonal(const char* command, Speller* speller, bool shared);

}  // namespace velt_tool

#endif  // VELT_TOOLS_PERSONAL_DICTIONARY_H_
