// One Enchant dictionary served by VELT: a session of its own with the
// language's installed files, the user's personal words (a .tlx that
// survives the process) and the words accepted for this session only. Text
// is UTF-8 here and Windows-1252 inside the engine; a word with a
// character outside Windows-1252 cannot be checked and is reported so.
#ifndef VELT_ENCHANT_ENCHANT_DICTIONARY_H_
#define VELT_ENCHANT_ENCHANT_DICTIONARY_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "enchant/provider_languages.h"

namespace velt {

class EnchantDictionary {
 public:
  // How many suggestions Suggest gives at most (ranked: velt_rank.h).
  static constexpr int kSuggestionCount = 10;

  // Opens the language's installed files and, when it exists, the personal
  // text lexicon at personal_path (created on the first added word; empty:
  // no personal words). Null with *error set when the language is not
  // installed or its files do not open.
  static std::unique_ptr<EnchantDictionary> Open(
      const ProviderLanguage& language, const std::string& personal_path,
      std::string* error);
  ~EnchantDictionary();
  EnchantDictionary(const EnchantDictionary&) = delete;
  EnchantDictionary& operator=(const EnchantDictionary&) = delete;

  // 0 when the word is correct, 1 when it has a problem, -1 when it cannot
  // be checked (not Windows-1252, malformed, too long, an engine error),
  // with *error saying why.
  int Check(std::string_view utf8_word, std::string* error);
  // Ranked suggestions in UTF-8 (none for a word that cannot be checked).
  std::vector<std::string> Suggest(std::string_view utf8_word);

  // Accepts the word from now on and keeps it in the personal .tlx.
  bool AddPersonal(std::string_view utf8_word, std::string* error);
  // Accepts the word until the dictionary is closed.
  bool AddSession(std::string_view utf8_word, std::string* error);
  // Removes the word: out of the personal and session words, and excluded
  // (reported as misspelled) from now on, also in the personal .tlx.
  bool Remove(std::string_view utf8_word, std::string* error);

  const std::string& personal_path() const { return personal_path_; }

 private:
  EnchantDictionary() = default;
  // The engine's form of the word, or false with *error set.
  bool ToEngineWord(std::string_view utf8_word, std::string* word,
                    std::string* error) const;
  // The personal lexicon, created when it does not exist yet.
  int16_t PersonalLexicon(std::string* error);

  int16_t session_ = -1;
  int16_t session_words_ = -1;  // temporary lexicon
  int16_t personal_ = -1;       // text lexicon, -1 until there is one
  int16_t frequencies_ = 0;     // VELTX_RankOpenFrequencies id, 0: none
  uint16_t language_id_ = 0;
  std::string personal_path_;
};

}  // namespace velt

#endif  // VELT_ENCHANT_ENCHANT_DICTIONARY_H_
