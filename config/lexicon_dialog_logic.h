// What the dictionaries and new-dictionary dialogs decide without drawing:
// the action and language tables they list, the words of a lexicon listing,
// the user-lexicon list they save, the word reader of Import, the file-dialog
// filter strings and the path of a new dictionary.
#ifndef VELT_CONFIG_LEXICON_DIALOG_LOGIC_H_
#define VELT_CONFIG_LEXICON_DIALOG_LOGIC_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "config/check_context.h"

namespace velt {

// The six lexicon actions in the order the action box lists them.
struct ActionText {
  char letter;
  const char* key;
  const char* english;
};
constexpr int kActionCount = 6;
extern const ActionText kActionTexts[kActionCount];
// The position of a letter in kActionTexts, or -1.
int ActionIndexOf(char letter);

// The language names of lexicons, in list order ("Any" first).
struct LanguageName {
  uint16_t id;  // two letters, the first in the high byte
  const char* key;
  const char* english;
};
constexpr int kLanguageNameCount = 20;
extern const LanguageName kLanguageNames[kLanguageNameCount];
// The entry for a language id; the first ("Any") for an id not listed.
const LanguageName& LanguageNameOf(uint16_t id);

// The words of a lexicon listing (entries "word<TAB><action><other>", each
// terminated, the list closed by an empty entry) in listing order; an entry
// without a TAB is not listed. Reads at most size bytes.
std::vector<std::string> ListedWords(const char* listing, int32_t size);

// The session's user lexicons joined with commas, as "UserLexFiles" holds
// them, and written there.
std::string JoinUserLexPaths(const CheckContext* ctx);
void SaveUserLexFiles(const CheckContext* ctx);

// The next word of an Import file into word (81 bytes): its length, or -1
// at the end. Word characters are letters and digits of the character
// table; '#' or ';' between words starts a comment to the end of the line.
// A run longer than 80 characters goes on as the next word, one character
// lost where it was cut.
int ReadImportWord(std::FILE* file, char* word);

// A file-dialog filter from its text: every occurrence of the text's last
// character becomes a terminator, giving the list of pairs the dialog
// expects (out gets a second terminator; out must hold size bytes, text is
// cut to size - 2 characters).
void MakeFileFilter(const char* text, char* out, int size);

// The path of a new dictionary from the name typed: completed with the
// user directory unless it is a full path, and ".TLX" appended when the
// whole path has no '.' (all within 515 characters).
void ComposeNewLexPath(const char* name, const char* user_dir, char* out,
                       int size);

}  // namespace velt

#endif  // VELT_CONFIG_LEXICON_DIALOG_LOGIC_H_
