// The key table of the library's profile, as the tool shows and checks it.
#include "profile_keys.h"

#include <cerrno>
#include <cstdlib>

#include "velt.h"

namespace velt_tool {
namespace {

constexpr int64_t kInt16Low = -32768;
constexpr int64_t kInt16High = 32767;
// Written as a subtraction because 2147483648 without its sign does not fit a 32-bit int.
constexpr int64_t kInt32Low = -2147483647 - 1;
constexpr int64_t kInt32High = 2147483647;

// Builds a text key. low and high keep their zero defaults, since ParseProfileValue looks only at
// max_length for this kind.
ProfileKey String(const char* name, const char* default_text, int max_length,
                  KeyWriter writer = KeyWriter::kProfile) {
  ProfileKey key;
  key.name = name;
  key.kind = KeyKind::kString;
  key.default_text = default_text;
  key.max_length = max_length;
  key.writer = writer;
  return key;
}

// Builds a number key; kind stays at its default, kNumber. The bounds are 64 bits wide so that a
// parsed value can be compared with them before it is narrowed.
ProfileKey Number(const char* name, int32_t default_value, int64_t low,
                  int64_t high, KeyWriter writer = KeyWriter::kProfile) {
  ProfileKey key;
  key.name = name;
  key.default_text = std::to_string(default_value);
  key.low = low;
  key.high = high;
  key.writer = writer;
  return key;
}

// Options are 0 or 1: the library reads any number as on or off, but saves
// back only 0 and 1.
ProfileKey Option(const char* name, uint32_t bit, int32_t default_value) {
  // The range 0 to 1 is also what makes ParseProfileValue word its error as "0 or 1".
  ProfileKey key = Number(name, default_value, 0, 1);
  key.option_bit = bit;
  return key;
}

std::vector<ProfileKey> MakeGeneralKeys() {
  return {
      String("MainLexPath", "", 515, KeyWriter::kMainLexPath),
      String("MainLexFiles", "", 1023, KeyWriter::kMainLexFiles),
      String("UserLexPath", "", 515, KeyWriter::kUserLexPath),
      String("UserLexFiles", "", 1023, KeyWriter::kUserLexFiles),
      String("LastSelectedLex", "", 515, KeyWriter::kSelUserLexFile),
      Option("IgnoreAllCapsWords", VELT_OPT_IGNORE_ALL_CAPS_WORDS, 0),
      Option("IgnoreCappedWords", VELT_OPT_IGNORE_CAPPED_WORDS, 0),
      Option("IgnoreDomainNames", VELT_OPT_IGNORE_DOMAIN_NAMES, 0),
      Option("IgnoreMixedDigits", VELT_OPT_IGNORE_MIXED_DIGITS, 0),
      Option("IgnoreMixedCase", VELT_OPT_IGNORE_MIXED_CASE, 0),
      Option("IgnoreNonAlphaWords", VELT_OPT_IGNORE_NON_ALPHA_WORDS, 0),
      Option("ReportDoubledWords", VELT_OPT_REPORT_DOUBLED_WORDS, 1),
      // Also sets ReportCapitalization to the same value.
      Option("CaseSensitive", VELT_OPT_CASE_SENSITIVE, 1),
      Option("PhoneticSuggestions", VELT_OPT_PHONETIC_SUGGESTIONS, 0),
      Option("TypographicalSuggestions", VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS, 1),
      Option("SuggestSplitWords", VELT_OPT_SUGGEST_SPLIT_WORDS, 1),
      Option("SplitContractedWords", VELT_OPT_SPLIT_CONTRACTED_WORDS, 0),
      Option("SplitHyphenatedWords", VELT_OPT_SPLIT_HYPHENATED_WORDS, 1),
      Option("SplitWords", VELT_OPT_SPLIT_WORDS, 0),
      Option("AllowAccentedCaps", VELT_OPT_ALLOW_ACCENTED_CAPS, 1),
      // The setter takes 16 bits; the library keeps 1..100 in effect.
      Number("MinSuggestDepth", 50, kInt16Low, kInt16High,
             KeyWriter::kMinSuggestDepth),
      Number("AutoCorrect", 1, kInt16Low, kInt16High, KeyWriter::kAutoCorrect),
      Number("DialogOriginX", 0, kInt16Low, kInt16High,
             KeyWriter::kDialogOriginX),
      Number("DialogOriginY", 0, kInt16Low, kInt16High,
             KeyWriter::kDialogOriginY),
      Number("SetDialogOrigin", 0, kInt32Low, kInt32High),
      Number("FontBold", 0, kInt32Low, kInt32High),
      String("HelpFile", "", 515, KeyWriter::kHelpFile),
      String("StringTableName", "English", 255, KeyWriter::kStringTableName),
      String("DebugFile", "", 259),
  };
}

// Folds ASCII letters only, whatever the locale; other bytes stay as they are.
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid and callers may keep it.
const std::vector<ProfileKey>& GeneralProfileKeys() {
  static const std::vector<ProfileKey> keys = MakeGeneralKeys();
  return keys;
}

// Makes the keys from suffixes that begin with a dot and puts the code in front: "br" and
// ".SplitWords" give "br.SplitWords". They are written straight to the profile, as none names
// another writer.
std::vector<ProfileKey> LanguageProfileKeys(int index,
                                            const std::string& code) {
  std::vector<ProfileKey> keys = {
      String(".MainLexFiles", "", 80),
      String(".InstallationTestFile", "", 255),
      Option(".SplitContractedWords", VELT_OPT_SPLIT_CONTRACTED_WORDS, 0),
      Option(".SplitWords", VELT_OPT_SPLIT_WORDS, 0),
      Option(".AllowAccentedCaps", VELT_OPT_ALLOW_ACCENTED_CAPS, 0),
  };
  for (ProfileKey& key : keys) {
    key.name.insert(0, code);
    // Drops the "0" that Option filled in, because an empty text stands for the language table's
    // own default.
    key.default_text.clear();
    // The entry's value for its language, not an option of the session.
    key.option_bit = 0;
    key.language = index;
  }
  return keys;
}

// Looks through the general keys first, then through the keys of each matching language code. With
// "br" among the codes, "BR.splitwords" finds "br.SplitWords". *key is left untouched when nothing
// matches.
bool FindProfileKey(const std::string& name,
                    const std::vector<std::string>& codes, ProfileKey* key) {
  for (const ProfileKey& general : GeneralProfileKeys()) {
    if (SameName(general.name, name)) {
      *key = general;
      return true;
    }
  }
  // The part before the first dot is taken as the language code. A name without a dot can only be
  // a general key, and those have been tried by now.
  const size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  const std::string code = name.substr(0, dot);
  for (size_t index = 0; index < codes.size(); ++index) {
    if (!SameName(codes[index], code)) continue;
    // The keys are built from the table's spelling of the code, not the user's, which is what
    // gives the result its canonical name.
    for (const ProfileKey& keyed :
         LanguageProfileKeys(static_cast<int>(index), codes[index])) {
      if (SameName(keyed.name, name)) {
        *key = keyed;
        return true;
      }
    }
  }
  return false;
}

// Checks the value without writing to the profile. On failure only *error is set, so the caller
// must not use *stored or *number then.
bool ParseProfileValue(const ProfileKey& key, const std::string& value,
                       std::string* stored, int32_t* number,
                       std::string* error) {
  if (key.kind == KeyKind::kString) {
    if (value.find_first_of("\r\n") != std::string::npos) {
      *error = key.name + " cannot hold a line break";
      return false;
    }
    // The library's marker of an absent string: it would read back as the
    // default.
    if (value == "!!(***)!!") {
      *error = "'" + value + "' marks an absent value; use 'velt config unset'";
      return false;
    }
    // The size is counted in bytes, and the limit itself is still allowed: a key with max_length
    // 80 takes 80 bytes and refuses 81.
    if (value.size() > static_cast<size_t>(key.max_length)) {
      *error = key.name + " takes at most " + std::to_string(key.max_length) +
               " characters (the value has " + std::to_string(value.size()) +
               ")";
      return false;
    }
    *stored = value;
    *number = 0;
    return true;
  }
  const std::string range = key.low == 0 && key.high == 1
                                ? "0 or 1"
                                : "a whole number from " +
                                      std::to_string(key.low) + " to " +
                                      std::to_string(key.high);
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise make a good number fail.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(value.c_str(), &end, 10);
  // Each test catches what the others let through. An empty value leaves end on the terminator and
  // would parse as 0, "12x" stops at the x, and a number too large for long long sets errno.
  // strtoll also skips leading blanks, so " 5" needs the search for spaces and tabs.
  if (value.empty() || *end != '\0' || errno != 0 || parsed < key.low ||
      parsed > key.high || value.find_first_of(" \t") != std::string::npos) {
    *error = key.name + " takes " + range + ", not '" + value + "'";
    return false;
  }
  *number = static_cast<int32_t>(parsed);
  *stored = std::to_string(*number);
  // Writing the parsed number back as text normalises it: "+7" and "007" are both stored as "7".
  return true;
}

}  // namespace velt_tool
