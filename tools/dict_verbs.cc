// Listing, adding and removing the entries of a text lexicon.
#include "dict_verbs.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "cp1252.h"
#include "source_text.h"
#include "speller.h"
#include "velt.h"

namespace velt_tool {

namespace {

// Lists, adds and removes the entries of a lexicon that the caller has already opened; session and
// lex are used as given, and nothing here opens or closes them. Words go in converted to the
// engine's bytes and come out through FromEngine, so the caller deals only in its own encoding.
// Adding makes its checks before the lexicon is touched, then looks the word up and either stops,
// adds it or replaces what is there. The functions return an exit status, with messages on stderr
// and the listing alone on stdout.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the text can be a dictionary word as given: false with the
// reason. The engine would otherwise cut a long word to 63 bytes, and an
// empty or padded word could never match a word of a text.
bool CanBeEntry(const std::string& word, Encoding encoding, std::string* why) {
  // This test has to come first: it also refuses the empty string, on which front() and back()
  // below would be undefined.
  if (word.find_first_not_of(" \t") == std::string::npos) {
    *why = "an empty or blank word cannot be added";
    return false;
  }
  if (IsBlank(word.front()) || IsBlank(word.back())) {
    *why = "a word cannot begin or end with a blank";
    return false;
  }
  // The bytes are read as unsigned, so that those from 0x80 up, which are letters in either
  // encoding, do not turn negative and fall below 0x20.
  for (unsigned char b : word) {
    if (b < 0x20 || b == 0x7F) {
      *why = "a word cannot hold control characters";
      return false;
    }
  }
  // Validity is tested before representability, so that broken input gets the message pointing to
  // --encoding.
  if (encoding == Encoding::kUtf8) {
    if (!IsValidUtf8(word)) {
      *why = "not valid UTF-8 (use --encoding cp1252 for Windows-1252)";
      return false;
    }
    if (!IsCp1252Representable(word)) {
      *why = "has characters outside Windows-1252, which the engine uses";
      return false;
    }
  }
  // The limit counts engine bytes, not those typed: 40 letters that take two bytes each in UTF-8
  // are 80 bytes there but 40 in Windows-1252, and pass.
  if (ToEngine(word, encoding).size() > 63) {
    *why = "longer than 63 bytes, the longest word the engine keeps";
    return false;
  }
  return true;
}

}  // namespace

// code is a negative engine result. The fixed status lets a caller report and leave in one return
// statement.
int DictFail(const char* verb, const std::string& file, int code) {
  std::fprintf(stderr, "velt dict %s: %s: %s\n", verb, file.c_str(),
               ErrorText(code).c_str());
  return 2;
}

int ListEntries(int16_t session, int16_t lex, const std::string& file,
                Encoding encoding) {
  int32_t size = 0;
  VELT_GetLexInfo(session, lex, &size, nullptr, nullptr);
  // At least one byte is allocated, so data() can be read even when the lexicon reports no size;
  // the engine is still told the real size.
  std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 1));
  const int32_t count = VELT_GetLex(session, lex, buffer.data(), size);
  if (count < 0) return DictFail("list", file, count);
  const char* p = buffer.data();
  // The entries lie one after another, each ended by a NUL, and the step of size() + 1 passes over
  // that NUL. In an entry "teh", tab, "athe" the tab is at 3, the action is the 'a' at 4 and the
  // other word "the" starts at 5.
  for (int32_t k = 0; k < count; ++k) {
    const std::string entry(p);
    p += entry.size() + 1;
    const size_t tab = entry.find('\t');
    const std::string word = entry.substr(0, tab);
    const char action = tab + 1 < entry.size() ? entry[tab + 1] : 'i';
    const std::string other =
        tab + 2 < entry.size() ? entry.substr(tab + 2) : "";
    std::printf("%s\t%c%s%s\n", FromEngine(word, encoding).c_str(), action,
                other.empty() ? "" : "\t", FromEngine(other, encoding).c_str());
  }
  return 0;
}

int AddEntry(int16_t session, int16_t lex, const std::string& file,
             const std::string& word, const std::string& action,
             const std::string& other, Encoding encoding) {
  char letter = 'i';
  if (!action.empty()) {
    if (action.size() != 1 || !std::strchr("ieaAcC", action[0])) {
      std::fprintf(stderr, "velt dict add: unknown action '%s' (see --help)\n",
                   action.c_str());
      return 2;
    }
    letter = action[0];
  }
  const std::string engine_other = ToEngine(other, encoding);
  // The test runs on the converted text, and only for the four change actions; i and e may go
  // without an other word.
  if (std::strchr("aAcC", letter) && engine_other.empty()) {
    std::fprintf(stderr, "velt dict add: action %c needs an OTHER word\n",
                 letter);
    return 2;
  }
  std::string why;
  // A given other word must pass the same rules as the word itself, whatever the action. An empty
  // one is skipped here, since the test above has already refused it where it is needed.
  if (!CanBeEntry(word, encoding, &why) ||
      (!other.empty() && !CanBeEntry(other, encoding, &why))) {
    // The refused word may hold control bytes or broken UTF-8, so it goes through Escaped and is
    // not printed raw.
    std::fprintf(stderr, "velt dict add: %s: %s; %s is unchanged\n",
                 Escaped(word, word.size()).c_str(), why.c_str(), file.c_str());
    return 2;
  }
  // A typographic apostrophe is the engine's ASCII one.
  const std::string engine_word = SourceText(word, encoding).engine();
  // Room for the 63 bytes of the longest word and its NUL.
  char present_other[64] = "";
  const int16_t present = VELT_FindLexWord(session, lex, engine_word.c_str(),
                                           present_other, sizeof present_other);
  // Only an entry equal in action and other word counts as already there; that is reported but is
  // a success, so repeating an add does no harm.
  if (present == letter && engine_other == present_other) {
    std::fprintf(stderr, "velt dict add: %s is already in %s\n", word.c_str(),
                 file.c_str());
    return 0;
  }
  // The same word with another action or other word: the new entry
  // replaces it rather than standing beside it.
  if (present >= 0) VELT_DelFromLex(session, lex, engine_word.c_str());
  const int16_t rc =
      VELT_AddToLex(session, lex, engine_word.c_str(), letter,
                    engine_other.empty() ? nullptr : engine_other.c_str());
  if (rc < 0) return DictFail("add", file, rc);
  // The engine files a possessive under its base word while it strips
  // possessives for checking: say so rather than leave the user guessing.
  const size_t n = engine_word.size();
  const bool possessive =
      (n >= 2 && engine_word[n - 2] == '\'' &&
       (engine_word[n - 1] == 's' || engine_word[n - 1] == 'S')) ||
      (n >= 1 && engine_word[n - 1] == '\'');
  if (possessive && VELT_GetOption(session, VELT_OPT_STRIP_POSSESSIVES) == 1) {
    // The cut is one byte for a bare apostrophe and two for 's: "dogs'" gives "dogs", and "dog's"
    // gives "dog".
    const std::string base =
        engine_word.substr(0, engine_word[n - 1] == '\'' ? n - 1 : n - 2);
    std::fprintf(stderr,
                 "velt dict add: %s was added as %s: possessives are "
                 "checked through their base word (StripPossessives)\n",
                 word.c_str(), FromEngine(base, encoding).c_str());
  }
  return 0;
}

int RemoveEntry(int16_t session, int16_t lex, const std::string& file,
                const std::string& word, Encoding encoding) {
  const std::string engine_word = ToEngine(word, encoding);
  const int16_t rc = VELT_DelFromLex(session, lex, engine_word.c_str());
  // Tested ahead of the general error case, so that a word that is not there gives 1 and a real
  // failure gives 2.
  if (rc == VELT_ERR_WORD_NOT_FOUND) {
    std::fprintf(stderr, "velt dict remove: %s: not in %s\n", word.c_str(),
                 file.c_str());
    return 1;
  }
  if (rc < 0) return DictFail("remove", file, rc);
  return 0;
}

}  // namespace velt_tool
