// The dictionaries dialogs' tables and the rules they apply to listings,
// file lists, Import files, filters and new paths.
#include "config/lexicon_dialog_logic.h"

#include <cstring>

#include "config/profile_store.h"
#include "text/char_class.h"
#include "text/string_util.h"

namespace velt {

// Supplies the dictionaries dialogs with their fixed lists and with the text handling behind them,
// none of which needs a window. The two tables are searched from the front, and a position in them
// is the position in the list shown. The remaining functions each turn one input into a result: a
// listing into words, a session into a stored path list, a file into import words, a typed text
// into a filter or a path. Apart from the profile entry and the stream position they change only
// the caller's buffers.
const ActionText kActionTexts[kActionCount] = {
    {'a', "AutoChangeActionStr", "Auto change (use case of other word)"},
    {'A', "AutoChangePreserveCaseActionStr",
     "Auto change (use case of checked word)"},
    {'c', "ConditionalChangeActionStr",
     "Conditionally change (use case of other word)"},
    {'C', "ConditionalChangePreserveCaseActionStr",
     "Conditionally change (use case of checked word)"},
    {'i', "IgnoreActionStr", "Ignore (skip)"},
    {'e', "ExcludeActionStr", "Exclude (treat as misspelled)"},
};

// The match is case-sensitive because the case of a letter selects a different action: 'c' gives 2
// and 'C' gives 3.
int ActionIndexOf(char letter) {
  for (int i = 0; i < kActionCount; ++i) {
    if (kActionTexts[i].letter == letter) return i;
  }
  return -1;
}

const LanguageName kLanguageNames[kLanguageNameCount] = {
    {0x7878, "AnyLangStr", "Any"},
    {0x616D, "AmericanEnglishStr", "American English"},
    {0x6272, "BritishEnglishStr", "British English"},
    {0x7363, "CatalanStr", "Catalan"},
    {0x637A, "CzechStr", "Czech"},
    {0x6461, "DanishStr", "Danish"},
    {0x6475, "DutchStr", "Dutch"},
    {0x6669, "FinnishStr", "Finnish"},
    {0x6672, "FrenchStr", "French"},
    {0x6765, "GermanStr", "German"},
    {0x6875, "HungarianStr", "Hungarian"},
    {0x6974, "ItalianStr", "Italian"},
    {0x6362, "NorwegianBokmalStr", "Norwegian (Bokmal)"},
    {0x6364, "NorwegianNynorskStr", "Norwegian (Nynorsk)"},
    {0x706C, "PolishStr", "Polish"},
    {0x7062, "PortugueseBrazilStr", "Portuguese (Brazilian)"},
    {0x706F, "PortugueseIberianStr", "Portuguese (Iberian)"},
    {0x7275, "RussianStr", "Russian"},
    {0x7370, "SpanishStr", "Spanish"},
    {0x7377, "SwedishStr", "Swedish"},
};

const LanguageName& LanguageNameOf(uint16_t id) {
  for (const LanguageName& name : kLanguageNames) {
    if (name.id == id) return name;
  }
  // Relies on "Any" staying in the first row; an unlisted id such as 0x1234 ends here.
  return kLanguageNames[0];
}

std::vector<std::string> ListedWords(const char* listing, int32_t size) {
  std::vector<std::string> words;
  int32_t at = 0;
  while (at < size && listing[at] != '\0') {
    // The search is limited to the bytes left, so an entry cut off at the end of the buffer is
    // taken up to size instead of being read past it.
    const void* end = std::memchr(listing + at, '\0', size - at);
    const int32_t length =
        end != nullptr ? static_cast<int32_t>(static_cast<const char*>(end) -
                                              (listing + at))
                       : size - at;
    const std::string entry(listing + at, length);
    const size_t tab = entry.find('\t');
    if (tab != std::string::npos) words.push_back(entry.substr(0, tab));
    // Steps over the entry and its terminator: "teh<TAB>athe" has length 8, so the next entry
    // starts at 9. After an unterminated last entry this lands one past size, which ends the loop.
    at += length + 1;
  }
  return words;
}

std::string JoinUserLexPaths(const CheckContext* ctx) {
  std::string list;
  const int16_t count = VELTU_GetUserLexCount(ctx);
  for (int16_t i = 0; i < count; ++i) {
    const LexFileRecord* record = VELTU_GetUserLex(ctx, i);
    if (record == nullptr) continue;
    // The comma goes in front of a path once the list has content, so records skipped as null
    // leave no stray separator.
    if (!list.empty()) list += ',';
    list += record->path;
  }
  return list;
}

// Replaces the stored list as a whole, so a lexicon that the session no longer has drops out of
// it, and a session without any stores an empty list.
void SaveUserLexFiles(const CheckContext* ctx) {
  Profile_WriteString("UserLexFiles", JoinUserLexPaths(ctx).c_str());
}

namespace {

constexpr int kImportWordLength = 80;

// Callers must rule out EOF first: the cast would turn -1 into 255 and look up that character's
// class.
bool IsWordByte(int c) {
  return (CharClass[static_cast<uint8_t>(c)] & (CC_LETTER | CC_DIGIT)) != 0;
}

}  // namespace

int ReadImportWord(std::FILE* file, char* word) {
  int c = std::fgetc(file);
  while (c != EOF && !IsWordByte(c)) {
    if (c == '#' || c == ';') {
      while (c != EOF && c != '\n') c = std::fgetc(file);
    }
    // After a comment c is the newline, which is passed over here; if the file ended inside the
    // comment, c stays EOF and nothing more is read.
    if (c != EOF) c = std::fgetc(file);
  }
  if (c == EOF) {
    word[0] = '\0';
    return -1;
  }
  int n = 0;
  while (c != EOF && IsWordByte(c)) {
    word[n++] = static_cast<char>(c);
    // Tested right after storing, so n never passes 80 and the terminator fits in the 81st byte.
    if (n == kImportWordLength) {
      std::fgetc(file);  // the byte after the cut is lost
      break;
    }
    c = std::fgetc(file);
  }
  word[n] = '\0';
  return n;
}

// A copy limit of size - 1 keeps one byte for the second terminator. With size 6, "abcdefgh|" is
// first cut to "abcd"; 'd' is then the separator, and the result is "abc" followed by terminators.
void MakeFileFilter(const char* text, char* out, int size) {
  if (size < 2) {
    if (size == 1) out[0] = '\0';
    return;
  }
  Str_Copy(out, size - 1, text != nullptr ? text : "");
  const size_t length = std::strlen(out);
  // Written before the empty case returns, so an empty text also ends in two terminators.
  out[length + 1] = '\0';
  if (length == 0) return;
  // Saved before the loop, which overwrites the last character along with the others equal to it.
  const char separator = out[length - 1];
  for (size_t i = 0; i < length; ++i) {
    if (out[i] == separator) out[i] = '\0';
  }
}

void ComposeNewLexPath(const char* name, const char* user_dir, char* out,
                       int size) {
  Str_Copy(out, size,
           QualifyPath(name != nullptr ? name : "",
                       user_dir != nullptr ? user_dir : ""));
  // The whole path is searched, folder included: "mywords" in "my.dir" gets no extension, while in
  // "users" it becomes "mywords.TLX".
  if (std::strchr(out, '.') == nullptr) {
    const size_t length = std::strlen(out);
    // Only the room left after the path is offered, so a path that already fills the buffer stays
    // as it is.
    Str_Copy(out + length, size - static_cast<int>(length), ".TLX");
  }
}

}  // namespace velt
