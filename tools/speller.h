// A session of the engine as the command-line tool uses it: dictionaries,
// options by their profile-key names, checking a text, suggestions. Uses only
// the public C interface.
#ifndef VELT_TOOLS_SPELLER_H_
#define VELT_TOOLS_SPELLER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velt_tool {

// One problem found in a text, in Windows-1252.
struct Problem {
  int32_t offset;     // byte offset of the word in the checked text
  std::string word;   // the problem word (or misspelled part)
  int16_t result;     // VELT_RESULT_* bits
  std::string other;  // replacement from a lexicon or the checker
};

// Looks up an option bit by its profile-key name ("IgnoreCappedWords").
// Returns 0 when the name is unknown.
uint32_t OptionBitByName(const std::string& name);
// Every option name, in bit order.
std::vector<std::string> OptionNames();

// Short kind of a problem ("misspelled", "doubled word", ...).
std::string ProblemKind(int16_t result);

// Error text of a VELT_ERR_* code.
std::string ErrorText(int code);

class Speller {
 public:
  // A session of its own, closed with the object.
  Speller();
  // A session somebody else owns (the shared one); left open.
  explicit Speller(int16_t borrowed_session);
  ~Speller();
  Speller(const Speller&) = delete;
  Speller& operator=(const Speller&) = delete;

  bool ok() const { return session_ >= 0; }
  int16_t session() const { return session_; }

  // Opens a .clx or .tlx dictionary. Returns the lexicon id, or a negative
  // code with *error filled.
  int AddDictionary(const std::string& path, std::string* error);
  // The id AddDictionary returned for path, or -1.
  int DictionaryId(const std::string& path) const;
  // A temporary lexicon for words accepted during this run.
  int SessionLexicon();
  void SetOption(uint32_t bits, bool on);

  // Calls on_problem for every problem of the text, in order. The text is
  // Windows-1252 and must not contain NUL bytes.
  void CheckText(const std::string& text,
                 const std::function<void(const Problem&)>& on_problem);
  // True when the word has no problem.
  bool IsCorrect(const std::string& word, Problem* problem = nullptr);
  // Up to count suggestions, best first: ranked (velt_rank.h) unless the
  // exact order is set, which gives VELT_Suggest's list at depth.
  std::vector<std::string> Suggest(const std::string& word, int count,
                                   int depth);
  // rank_depth is VELT_Suggest's depth under the ranking (0: its own).
  void SetSuggestOrder(bool exact, int rank_depth);
  // Takes the word frequencies (.frq) beside a .clx main dictionary for the
  // ranking, opened at the first ranked suggestion; only the first one found
  // counts, and none is no error (a damaged one is reported on stderr then).
  // AddDictionary calls it.
  void LoadFrequenciesFor(const std::string& lexicon_path);

 private:
  void OpenFrequencies();

  int16_t session_ = -1;
  bool owned_ = true;
  int16_t session_lexicon_ = -1;
  int16_t frequencies_ = 0;     // VELTX_RankOpenFrequencies id, 0: none
  std::string frequency_path_;  // to open at the first ranked suggestion
  bool exact_order_ = false;
  int rank_depth_ = 0;
  std::vector<std::pair<std::string, int>> opened_;
};

// The built-in American English dictionary: $VELT_DICTIONARY, else
// veltam2.clx next to the executable or in ../share/velt from it, else the
// installed data directory. Empty when none exists.
std::string FindDefaultDictionary(const char* argv0);

// True for the names ispell clients pass for the built-in dictionary.
bool IsBuiltinDictionaryName(const std::string& name);

}  // namespace velt_tool

#endif  // VELT_TOOLS_SPELLER_H_
