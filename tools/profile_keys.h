// The profile's settings as `velt config` names them: every key the library
// reads, its kind and default, the values `config set` accepts, and which
// export writes it. Per-language keys ("br.MainLexFiles") are made on demand
// for the codes of the language table.
#ifndef VELT_TOOLS_PROFILE_KEYS_H_
#define VELT_TOOLS_PROFILE_KEYS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace velt_tool {

enum class KeyKind { kNumber, kString };

// The export `config set` goes through; kProfile writes the key as it is.
enum class KeyWriter {
  kProfile,
  kMainLexPath,
  kUserLexPath,
  kMainLexFiles,
  kUserLexFiles,
  kSelUserLexFile,
  kHelpFile,
  kStringTableName,
  kMinSuggestDepth,
  kAutoCorrect,
  kDialogOriginX,
  kDialogOriginY,
};

struct ProfileKey {
  std::string name;  // as the profile spells it
  KeyKind kind = KeyKind::kNumber;
  // Numbers in decimal. Empty for UserLexPath, whose default is the value
  // of MainLexPath, and for per-language keys, whose default is the table's.
  std::string default_text;
  int64_t low = 0;  // numbers: the range config set accepts
  int64_t high = 0;
  int max_length = 0;       // strings: the characters the library reads
  uint32_t option_bit = 0;  // a checking option of the shared session
  KeyWriter writer = KeyWriter::kProfile;
  int language = -1;  // per-language keys: the entry's index in the table
};

// The general keys, in the order `config list` shows them.
const std::vector<ProfileKey>& GeneralProfileKeys();
// The five keys of one language entry ("br.MainLexFiles", ...).
std::vector<ProfileKey> LanguageProfileKeys(int index, const std::string& code);

// Finds a key by name, ignoring ASCII case as the profile does; the key
// gets its canonical spelling. codes are the language table's entry codes,
// in table order. False for an unknown key.
bool FindProfileKey(const std::string& name,
                    const std::vector<std::string>& codes, ProfileKey* key);

// Checks a value for `config set`: a number key takes a decimal integer in
// its range, a string key at most max_length characters and no line break.
// On success *stored is the text to write (numbers normalised) and *number
// the value; otherwise *error says why.
bool ParseProfileValue(const ProfileKey& key, const std::string& value,
                       std::string* stored, int32_t* number,
                       std::string* error);

}  // namespace velt_tool

#endif  // VELT_TOOLS_PROFILE_KEYS_H_
