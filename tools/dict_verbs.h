// The entry verbs of `velt dict` on an open text lexicon, shared by the forms
// that name a file and the forms that work on the profile's user
// dictionaries. Each returns the exit status and prints its own messages.
#ifndef VELT_TOOLS_DICT_VERBS_H_
#define VELT_TOOLS_DICT_VERBS_H_

#include <cstdint>
#include <string>

#include "cli_options.h"

namespace velt_tool {

// "velt dict VERB: FILE: reason" for an engine error code; returns 2.
int DictFail(const char* verb, const std::string& file, int code);

// Prints every entry as WORD<TAB>ACTION[<TAB>OTHER].
int ListEntries(int16_t session, int16_t lex, const std::string& file,
                Encoding encoding);
// action is one of the six letters ("" is i); the change actions need other.
int AddEntry(int16_t session, int16_t lex, const std::string& file,
             const std::string& word, const std::string& action,
             const std::string& other, Encoding encoding);
// 0 when removed, 1 when the word is not in the lexicon, 2 on error.
int RemoveEntry(int16_t session, int16_t lex, const std::string& file,
                const std::string& word, Encoding encoding);

}  // namespace velt_tool

#endif  // VELT_TOOLS_DICT_VERBS_H_
