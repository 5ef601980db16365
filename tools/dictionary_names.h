// The dictionary names ispell clients send (american, british, en_US,
// deutsch, de_DE, ...) and the search path their files are found along:
// $VELT_DICTIONARY_PATH, $XDG_DATA_HOME/velt, then the language directory
// (the profile's MainLexPath, else where the built-in dictionary is: the
// build, or the installation's share/velt).
#ifndef VELT_TOOLS_DICTIONARY_NAMES_H_
#define VELT_TOOLS_DICTIONARY_NAMES_H_

#include <string>
#include <vector>

namespace velt_tool {

// The directories dictionaries are looked for in, in order.
std::vector<std::string> DictionarySearchPath(const char* argv0);

// The language-table code ("am", "br", "ge", ...) a client's name stands
// for, in any case and with '_' or '-'; empty when it is no known name.
std::string LanguageCodeForName(const std::string& name);

// The files of a named dictionary along the search path. False with *error
// set to one line naming the search path.
bool ResolveDictionaryName(const std::string& name, const char* argv0,
                           std::vector<std::string>* files, std::string* error);

// Replaces each -d value that is neither a file nor a name of the built-in
// dictionary by the files of the dictionary it names. False, with a one-line
// message printed, for a name with no dictionary.
bool ResolveDictionaryNames(const char* command, const char* argv0,
                            std::vector<std::string>* dictionaries);

// Prints each installed language as "NAME CODE DIRECTORY" and the search
// path (velt -D).
void ListDictionaryNames(const char* argv0);

}  // namespace velt_tool

#endif  // VELT_TOOLS_DICTIONARY_NAMES_H_
