// Adapters of the compared engines. Each keeps its dictionary for the
// adapter's lifetime, so that timing an open also times the matching close
// when the adapter goes.
#include "peer_engines.h"

#include <aspell.h>

#include <cstdint>
#include <exception>
#include <hunspell/hunspell.hxx>
#include <nuspell/dictionary.hxx>

#include "cp1252.h"
#include "velt.h"
#include "velt_rank.h"

namespace velt_peers {
namespace {

// Room for the suggestions VELT ranks per call (well above the five that
// top-5 accuracy looks at).
constexpr int16_t kVeltSuggestions = 10;

// ranked: suggestions from the ranking stage (VELTX_RankSuggest, with the
// dictionary's .frq when one is named) instead of VELT_Suggest's order.
class VeltEngine : public Engine {
 public:
  explicit VeltEngine(bool ranked) : ranked_(ranked) {}
  // Closes only what Open obtained, so each early return in Open can leave its handles to this
  // destructor. The frequencies go before the session.
  ~VeltEngine() override {
    // Zero means no frequency table was named and a negative value is a failed open, so only a
    // positive handle is closed.
    if (frequencies_ > 0) VELTX_RankCloseFrequencies(frequencies_);
    if (session_ >= 0) VELT_CloseSession(session_);
  }
  // Call it once per adapter: session_ and frequencies_ hold one handle each, and the destructor
  // closes only the latest.
  bool Open(const DictionaryFiles& files, std::string* error) override {
    session_ = VELT_OpenSession();
    if (session_ < 0) {
      *error = "VELT_OpenSession failed: " + std::to_string(session_);
      return false;
    }
    const int16_t lex = VELT_OpenLex(session_, files.clx_path.c_str(), 0);
    if (lex < 0) {
      *error =
          "VELT_OpenLex " + files.clx_path + " failed: " + std::to_string(lex);
      return false;
    }
    // Without a path frequencies_ stays 0, and Suggest passes that 0 to the ranking stage.
    if (ranked_ && !files.frq_path.empty()) {
      frequencies_ = VELTX_RankOpenFrequencies(files.frq_path.c_str());
      if (frequencies_ < 0) {
        char why[256];
        VELTX_RankOpenError(why, sizeof why);
        *error = why;
        return false;
      }
    }
    return true;
  }
  std::string Encode(const std::string& utf8) const override {
    return velt_tool::Utf8ToCp1252(utf8);
  }
  // Expects the CP1252 bytes made by Encode, not UTF-8. Only a result of 0 accepts the word, so an
  // error code counts as a rejection too.
  bool Check(const std::string& encoded) override {
    char other[64];
    return VELT_CheckWord(session_, encoded.c_str(), other, sizeof other) == 0;
  }
  // Takes UTF-8, unlike Check, and converts in both directions itself, so a timed call includes
  // the conversions.
  void Suggest(const std::string& utf8,
               std::vector<std::string>* out) override {
    out->clear();
    const std::string word = velt_tool::Utf8ToCp1252(utf8);
    int16_t scores[kVeltSuggestions];
    // Holds 10 entries of up to 63 characters with their terminators, 640 bytes, plus the empty
    // string that ends the list.
    char buffer[kVeltSuggestions * 64 + 1];
    if (ranked_) {
      // The two calls signal failure differently: a negative result here, any nonzero one from
      // VELT_Suggest. Either way the buffer is left unread and out stays empty.
      if (VELTX_RankSuggest(session_, frequencies_, word.c_str(), 0, buffer,
                            sizeof buffer, kVeltSuggestions, 0) < 0) {
        return;
      }
    } else if (VELT_Suggest(session_, word.c_str(), depth_, buffer,
                            sizeof buffer, scores, kVeltSuggestions) != 0) {
      return;
    }
    // Walks strings packed end to end: for "the", "ten" and an empty string, s moves 3 + 1 bytes
    // to "ten", 4 more to the empty string, and stops.
    for (const char* s = buffer; *s != '\0';
         s += std::char_traits<char>::length(s) + 1) {
      out->push_back(velt_tool::Cp1252ToUtf8(s));
    }
  }
  // Affects only the unranked adapter, as the ranking call is not given depth_. The value must fit
  // in 16 bits.
  void SetSuggestDepth(int depth) override {
    depth_ = static_cast<int16_t>(depth);
  }

 private:
  bool ranked_;
  int16_t session_ = -1;
  int16_t frequencies_ = 0;
  int16_t depth_ = 50;
};

class HunspellEngine : public Engine {
 public:
  bool Open(const DictionaryFiles& files, std::string* error) override {
    hunspell_ = std::make_unique<Hunspell>(files.aff_path.c_str(),
                                           files.dic_path.c_str());
    // Hunspell reports no load error; a dictionary without words is one.
    if (!hunspell_->spell(std::string("the"))) {
      *error = "Hunspell could not load " + files.dic_path;
      return false;
    }
    return true;
  }
  bool Check(const std::string& encoded) override {
    return hunspell_->spell(encoded);
  }
  void Suggest(const std::string& utf8,
               std::vector<std::string>* out) override {
    *out = hunspell_->suggest(utf8);
  }

 private:
  // Null until Open, since the constructor needs the dictionary paths; Check and Suggest
  // dereference it unchecked.
  std::unique_ptr<Hunspell> hunspell_;
};

class NuspellEngine : public Engine {
 public:
  bool Open(const DictionaryFiles& files, std::string* error) override {
    try {
      // Takes only the .aff path and finds the .dic from it, so dic_path plays no part here.
      // Failure arrives as an exception, turned into the false that Engine promises.
      dictionary_.load_aff_dic(files.aff_path);
    } catch (const std::exception& e) {
      *error = std::string("Nuspell could not load ") + files.aff_path + ": " +
               e.what();
      return false;
    }
    return true;
  }
  bool Check(const std::string& encoded) override {
    return dictionary_.spell(encoded);
  }
  void Suggest(const std::string& utf8,
               std::vector<std::string>* out) override {
    out->clear();
    dictionary_.suggest(utf8, *out);
  }

 private:
  nuspell::Dictionary dictionary_;
};

class AspellEngine : public Engine {
 public:
  ~AspellEngine() override {
    if (speller_ != nullptr) delete_aspell_speller(speller_);
  }
  bool Open(const DictionaryFiles& files, std::string* error) override {
    AspellConfig* config = new_aspell_config();
    aspell_config_replace(config, "lang", files.aspell_lang.c_str());
    aspell_config_replace(config, "encoding", "utf-8");
    if (!files.aspell_master.empty()) {
      aspell_config_replace(config, "master", files.aspell_master.c_str());
    }
    AspellCanHaveError* result = new_aspell_speller(config);
    // Freed before the result is examined, so both outcomes release it.
    delete_aspell_config(config);
    if (aspell_error_number(result) != 0) {
      *error = std::string("Aspell: ") + aspell_error_message(result);
      // The message belongs to result, so it is copied into *error before this delete.
      delete_aspell_can_have_error(result);
      return false;
    }
    // On success result is itself the speller, so it must not be deleted here; the destructor does
    // that.
    speller_ = to_aspell_speller(result);
    return true;
  }
  bool Check(const std::string& encoded) override {
    // Aspell answers 1 for a known word, 0 for an unknown one and -1 for an error; comparing with
    // 1 keeps an error from passing as accepted.
    return aspell_speller_check(speller_, encoded.data(),
                                static_cast<int>(encoded.size())) == 1;
  }
  void Suggest(const std::string& utf8,
               std::vector<std::string>* out) override {
    out->clear();
    // The list belongs to the speller and is not freed here, while the enumeration made from it is
    // ours to delete.
    const AspellWordList* list = aspell_speller_suggest(
        speller_, utf8.data(), static_cast<int>(utf8.size()));
    if (list == nullptr) return;
    AspellStringEnumeration* words = aspell_word_list_elements(list);
    while (const char* word = aspell_string_enumeration_next(words)) {
      out->push_back(word);
    }
    delete_aspell_string_enumeration(words);
  }

 private:
  AspellSpeller* speller_ = nullptr;
};

}  // namespace

// The adapter comes back without a dictionary: Open must succeed before Check or Suggest. Names
// match exactly, including case.
std::unique_ptr<Engine> MakeEngine(const std::string& name) {
  if (name == "velt") return std::make_unique<VeltEngine>(false);
  if (name == "velt-ranked") return std::make_unique<VeltEngine>(true);
  if (name == "hunspell") return std::make_unique<HunspellEngine>();
  if (name == "nuspell") return std::make_unique<NuspellEngine>();
  if (name == "aspell") return std::make_unique<AspellEngine>();
  return nullptr;
}

}  // namespace velt_peers
