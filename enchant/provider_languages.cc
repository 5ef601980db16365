// The tags follow the language table's entries; French (Canadian) shares
// the French files, as its entry does.
#include "enchant/provider_languages.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velt {
namespace {

// Maps Enchant tags to the dictionary files behind them. A fixed table is searched by tag, and a
// row's file code is then tried in each dictionary folder in turn. Only the table is kept between
// calls: the environment and the disk are read afresh, so newly installed files show up on the
// next query. Id packs two letters high byte first, so 'a', 'm' gives 0x616D.
constexpr uint16_t Id(char a, char b) {
  return static_cast<uint16_t>((static_cast<unsigned char>(a) << 8) |
                               static_cast<unsigned char>(b));
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code ec;
  // The error_code overload makes an unreadable path count as no file instead of throwing.
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

const std::vector<ProviderLanguage>& ProviderLanguages() {
  // Built once and never changed, so row pointers from FindProviderLanguage stay valid. The id
  // cannot be derived from the file code: nb_NO uses files "nb" but id letters 'c', 'b'.
  static const std::vector<ProviderLanguage> kLanguages = {
      {"en_US", "am", Id('a', 'm')}, {"en_GB", "br", Id('b', 'r')},
      {"ca_ES", "sc", Id('s', 'c')}, {"da_DK", "da", Id('d', 'a')},
      {"nl_NL", "du", Id('d', 'u')}, {"fi_FI", "fi", Id('f', 'i')},
      {"fr_FR", "fr", Id('f', 'r')}, {"fr_CA", "fr", Id('f', 'r')},
      {"de_DE", "ge", Id('g', 'e')}, {"it_IT", "it", Id('i', 't')},
      {"nb_NO", "nb", Id('c', 'b')}, {"nn_NO", "no", Id('c', 'd')},
      {"pt_BR", "pb", Id('p', 'b')}, {"pt_PT", "po", Id('p', 'o')},
      {"es_ES", "sp", Id('s', 'p')}, {"sv_SE", "sw", Id('s', 'w')},
  };
  return kLanguages;
}

const ProviderLanguage* FindProviderLanguage(const std::string& tag) {
  std::string normal = tag;
  for (char& c : normal) {
    if (c == '-') c = '_';
  }
  for (const ProviderLanguage& language : ProviderLanguages()) {
    if (normal == language.tag) return &language;
  }
  return nullptr;
}

std::vector<std::string> DictionaryFolders() {
  std::vector<std::string> folders;
  if (const char* env = std::getenv("VELT_DICTIONARY_DIR"); env && *env) {
    std::string list = env;
    size_t start = 0;
    // With "/a::/b" the passes start at 0, 3 and 4: "/a" is taken, the empty entry skipped, "/b"
    // taken, and start 7 ends the loop.
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) folders.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
#ifdef VELT_DATADIR
  folders.push_back(VELT_DATADIR);
#endif
  return folders;
}

std::vector<std::string> LanguageFiles(const ProviderLanguage& language) {
  const std::string code = language.file_code;
  for (const std::string& folder : DictionaryFolders()) {
    const std::filesystem::path dir(folder);
    const std::filesystem::path clx = dir / ("velt" + code + "2.clx");
    // A folder without the .clx is passed over whole, even if it holds the .tlx, so both files
    // come from one folder.
    if (!IsFile(clx)) continue;
    std::vector<std::string> files{clx.string()};
    const std::filesystem::path tlx = dir / ("velt" + code + ".tlx");
    if (IsFile(tlx)) files.push_back(tlx.string());
    return files;
  }
  return {};
}

std::vector<std::string> InstalledTags() {
  std::vector<std::string> tags;
  for (const ProviderLanguage& language : ProviderLanguages()) {
    if (!LanguageFiles(language).empty()) tags.emplace_back(language.tag);
  }
  return tags;
}

}  // namespace velt
