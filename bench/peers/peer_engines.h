// One interface over the engines of the comparison: VELT through its C ABI
// and the peers Hunspell, Aspell and Nuspell through their own libraries.
// Words go in and suggestions come out in UTF-8; VELT's adapter converts.
#ifndef VELT_BENCH_PEERS_PEER_ENGINES_H_
#define VELT_BENCH_PEERS_PEER_ENGINES_H_

#include <memory>
#include <string>
#include <vector>

namespace velt_peers {

// Where an engine finds its dictionary. Hunspell and Nuspell read aff_path
// (and the .dic beside it); Aspell reads aspell_master when it is set, else
// its installed aspell_lang dictionary; VELT reads clx_path, and the ranked
// VELT also frq_path (none: it ranks without word frequencies).
struct DictionaryFiles {
  std::string aff_path;
  std::string dic_path;
  std::string aspell_lang;
  std::string aspell_master;
  std::string clx_path;
  std::string frq_path;
};

class Engine {
 public:
  virtual ~Engine() = default;
  // Loads the dictionary; false with *error set when it cannot.
  virtual bool Open(const DictionaryFiles& files, std::string* error) = 0;
  // The engine's own form of a UTF-8 word, made once before the timed loop.
  virtual std::string Encode(const std::string& utf8) const { return utf8; }
  // True when the engine accepts the encoded word.
  virtual bool Check(const std::string& encoded) = 0;
  // Ranked suggestions for a UTF-8 word, in UTF-8, best first.
  virtual void Suggest(const std::string& utf8,
                       std::vector<std::string>* out) = 0;
  // VELT only: the search depth of Suggest.
  virtual void SetSuggestDepth(int depth) {}
};

// "velt", "velt-ranked", "hunspell", "aspell" or "nuspell"; nullptr for
// other names.
std::unique_ptr<Engine> MakeEngine(const std::string& name);

}  // namespace velt_peers

#endif  // VELT_BENCH_PEERS_PEER_ENGINES_H_
