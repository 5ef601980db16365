// The session's lexicons are opened session words first, then the personal
// ones, then the main files: the checker asks them in id order, so a
// removed (excluded) word is not let through by a main dictionary.
#include "enchant/enchant_dictionary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cp1252.h"
#include "velt.h"
#include "velt_rank.h"

namespace velt {
namespace {

// Counted in Windows-1252 bytes after conversion, not in UTF-8 bytes: forty é take 80 bytes in
// UTF-8 but only 40 here, so they pass.
constexpr size_t kMaxWordBytes = 63;

std::string CodeText(int code) {
  return "engine error " + std::to_string(code);
}

// The error_code overload does not throw; a path whose status cannot be read counts as absent.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

std::unique_ptr<EnchantDictionary> EnchantDictionary::Open(
    const ProviderLanguage& language, const std::string& personal_path,
    std::string* error) {
  const std::vector<std::string> files = LanguageFiles(language);
  if (files.empty()) {
    *error = std::string("no VELT dictionary velt") + language.file_code +
             "2.clx is installed for " + language.tag;
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it. From here on each early return
  // destroys the half-built object, and the destructor closes whatever was opened so far.
  std::unique_ptr<EnchantDictionary> dict(new EnchantDictionary);
  dict->language_id_ = language.language_id;
  dict->personal_path_ = personal_path;
  dict->session_ = VELT_OpenSession();
  if (dict->session_ < 0) {
    *error = "cannot open an engine session: " + CodeText(dict->session_);
    return nullptr;
  }
  VELT_SetOption(dict->session_, VELT_OPTION_LANGUAGE, language.language_id);
  dict->session_words_ = VELT_CreateLex(
      dict->session_, nullptr, static_cast<int16_t>(language.language_id));
  if (dict->session_words_ < 0) {
    *error =
        "cannot make the session word list: " + CodeText(dict->session_words_);
    return nullptr;
  }
  // A missing file is no error: personal_ stays -1 and PersonalLexicon makes the file later. A
  // file that is there but does not open fails the whole call, so the user's words are not
  // silently left out.
  if (!personal_path.empty() && Exists(personal_path)) {
    dict->personal_ = VELT_OpenLex(dict->session_, personal_path.c_str(), 0);
    if (dict->personal_ < 0) {
      *error = personal_path + ": " + CodeText(dict->personal_);
      return nullptr;
    }
  }
  for (const std::string& file : files) {
    const int16_t id = VELT_OpenLex(dict->session_, file.c_str(), 0);
    if (id < 0) {
      *error = file + ": " + CodeText(id);
      return nullptr;
    }
    // Suggestions are ranked with the first main file's word frequencies.
    char frq[1024];
    std::error_code ec;
    // Zero means no table yet, so once one file has supplied frequencies the later files are
    // passed over. A table that fails to open gives a negative code, which is clamped to 0, and
    // the next file gets its try.
    if (dict->frequencies_ == 0 &&
        VELTX_RankFrequencyPath(file.c_str(), frq, sizeof frq) == 0 &&
        std::filesystem::exists(frq, ec)) {
      dict->frequencies_ = std::max<int16_t>(0, VELTX_RankOpenFrequencies(frq));
    }
  }
  return dict;
}

// Runs on partly opened objects too, hence the guards. The sentinels differ: a frequency id of 0
// means none, while an unopened session is -1.
EnchantDictionary::~EnchantDictionary() {
  if (frequencies_ > 0) VELTX_RankCloseFrequencies(frequencies_);
  if (session_ >= 0) VELT_CloseSession(session_);
}

// Each public method that takes a word goes through here first. Validity is tested before
// representability, so malformed bytes are reported as bad UTF-8 and not as a foreign character.
bool EnchantDictionary::ToEngineWord(std::string_view utf8_word,
                                     std::string* word,
                                     std::string* error) const {
  if (!velt_tool::IsValidUtf8(utf8_word)) {
    *error = "the word is not valid UTF-8";
    return false;
  }
  if (!velt_tool::IsCp1252Representable(utf8_word)) {
    *error =
        "the word has characters outside Windows-1252, which VELT "
        "cannot check";
    return false;
  }
  *word = velt_tool::Utf8ToCp1252(utf8_word);
  // The limit applies to the converted form: "café" is 5 bytes in UTF-8 and 4 here. A NUL inside
  // is refused because the engine calls pass c_str(), which would end the word there.
  if (word->empty() || word->size() > kMaxWordBytes ||
      word->find('\0') != std::string::npos) {
    *error = word->empty() ? "the word is empty"
                           : "the word is longer than VELT's 63 bytes";
    return false;
  }
  return true;
}

int EnchantDictionary::Check(std::string_view utf8_word, std::string* error) {
  std::string word;
  if (!ToEngineWord(utf8_word, &word, error)) return -1;
  char other[64] = "";
  const int16_t result =
      VELT_CheckWord(session_, word.c_str(), other, sizeof other);
  if (result < 0) {
    *error = CodeText(result);
    return -1;
  }
  // Whatever kind of problem the engine reports, a positive result becomes 1.
  return result == 0 ? 0 : 1;
}

// An unusable word and an engine failure both give an empty list; the reason is dropped, so a
// caller who needs it must ask Check.
std::vector<std::string> EnchantDictionary::Suggest(
    std::string_view utf8_word) {
  std::vector<std::string> out;
  std::string word;
  std::string error;
  if (!ToEngineWord(utf8_word, &word, &error)) return out;
  // 64 bytes a suggestion at most, and the closing empty string.
  char buffer[kSuggestionCount * 64 + 1];
  if (VELTX_RankSuggest(session_, frequencies_, word.c_str(), 0, buffer,
                        sizeof buffer, kSuggestionCount, 0) < 0) {
    return out;
  }
  // The entries lie back to back, each with its own NUL: after "receive" the pointer moves 7 + 1
  // bytes to the next one, and an empty entry ends the walk.
  for (const char* p = buffer; *p != '\0';
       p += std::string_view(p).size() + 1) {
    out.push_back(velt_tool::Cp1252ToUtf8(p));
  }
  return out;
}

int16_t EnchantDictionary::PersonalLexicon(std::string* error) {
  if (personal_ >= 0) return personal_;
  if (personal_path_.empty()) {
    *error = "no personal dictionary file";
    return -1;
  }
  std::error_code ec;
  const std::filesystem::path folder =
      std::filesystem::path(personal_path_).parent_path();
  // A bare file name has no parent to make. The outcome in ec is not looked at; the result of
  // VELT_CreateLex decides.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  int16_t id = VELT_CreateLex(session_, personal_path_.c_str(),
                              static_cast<int16_t>(language_id_));
  // Another process may have made it since the dictionary opened.
  if (id == VELT_ERR_FILE_EXISTS) {
    id = VELT_OpenLex(session_, personal_path_.c_str(), 0);
  }
  if (id < 0) {
    *error = personal_path_ + ": " + CodeText(id);
    return -1;
  }
  // Stored only on success, so after a failure the next call tries again.
  personal_ = id;
  return personal_;
}

bool EnchantDictionary::AddPersonal(std::string_view utf8_word,
                                    std::string* error) {
  std::string word;
  if (!ToEngineWord(utf8_word, &word, error)) return false;
  // Comes after the word is converted, so a word that cannot be stored does not create the file.
  const int16_t lex = PersonalLexicon(error);
  if (lex < 0) return false;
  // An earlier removal of the word is undone, here and in the session.
  VELT_DelFromLex(session_, lex, word.c_str());
  // The session list is asked before the personal one, so an exclusion left here would still win
  // over the entry added below. The results of both deletions are ignored, since the word need not
  // be in either list.
  VELT_DelFromLex(session_, session_words_, word.c_str());
  const int16_t rc =
      VELT_AddToLex(session_, lex, word.c_str(), VELT_ACTION_IGNORE, nullptr);
  if (rc < 0) {
    *error = personal_path_ + ": " + CodeText(rc);
    return false;
  }
  return true;
}

bool EnchantDictionary::AddSession(std::string_view utf8_word,
                                   std::string* error) {
  std::string word;
  if (!ToEngineWord(utf8_word, &word, error)) return false;
  // Clears an exclusion left by Remove before the accepting entry goes in.
  VELT_DelFromLex(session_, session_words_, word.c_str());
  const int16_t rc = VELT_AddToLex(session_, session_words_, word.c_str(),
                                   VELT_ACTION_IGNORE, nullptr);
  if (rc < 0) {
    *error = CodeText(rc);
    return false;
  }
  return true;
}

// The session exclusion is made first and stays in force even when the personal step then fails
// and false is returned.
bool EnchantDictionary::Remove(std::string_view utf8_word, std::string* error) {
  std::string word;
  if (!ToEngineWord(utf8_word, &word, error)) return false;
  // The personal exclusion alone would not do for this session: a personal file created only now
  // is opened after the main files, which would accept the word first. At the next Open it comes
  // before them.
  VELT_DelFromLex(session_, session_words_, word.c_str());
  int16_t rc = VELT_AddToLex(session_, session_words_, word.c_str(),
                             VELT_ACTION_EXCLUDE, nullptr);
  if (rc < 0) {
    *error = CodeText(rc);
    return false;
  }
  const int16_t lex = PersonalLexicon(error);
  if (lex < 0) return false;
  VELT_DelFromLex(session_, lex, word.c_str());
  rc = VELT_AddToLex(session_, lex, word.c_str(), VELT_ACTION_EXCLUDE, nullptr);
  if (rc < 0) {
    *error = personal_path_ + ": " + CodeText(rc);
    return false;
  }
  return true;
}

}  // namespace velt
