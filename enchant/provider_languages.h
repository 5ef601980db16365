// The languages the Enchant provider offers: the table of Enchant language
// tags and the VELT dictionary files behind them, and where the installed
// dictionaries are looked for.
#ifndef VELT_ENCHANT_PROVIDER_LANGUAGES_H_
#define VELT_ENCHANT_PROVIDER_LANGUAGES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace velt {

struct ProviderLanguage {
  const char* tag;        // Enchant's tag: "en_US"
  const char* file_code;  // the files' letters: veltam2.clx, veltam.tlx
  uint16_t language_id;   // the engine's id, first letter in the high byte
};

// Every row of the table, in the language table's order.
const std::vector<ProviderLanguage>& ProviderLanguages();

// The row of an Enchant tag ("en_US"; "en-US" is taken too), or null.
const ProviderLanguage* FindProviderLanguage(const std::string& tag);

// The folders searched for dictionaries, in order: each entry of
// $VELT_DICTIONARY_DIR (':'-separated), then the installed data folder.
std::vector<std::string> DictionaryFolders();

// A language's files where they are installed: the compressed main
// dictionary first found in DictionaryFolders() and, when it lies beside
// it, the language's text lexicon. Empty when the .clx is not installed.
std::vector<std::string> LanguageFiles(const ProviderLanguage& language);

// The tags whose main dictionary is installed, in table order.
std::vector<std::string> InstalledTags();

}  // namespace velt

#endif  // VELT_ENCHANT_PROVIDER_LANGUAGES_H_
