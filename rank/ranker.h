// The ranking stage above VELT_Suggest: gathers candidates from the engine,
// from every known word one edit away and from the words that sound alike,
// and orders them by a weighted edit cost, the sound and how common each
// word is. Uses only the public interface (velt.h).
#ifndef VELT_RANK_RANKER_H_
#define VELT_RANK_RANKER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rank/edit_cost.h"
#include "rank/frequency_table.h"

namespace velt {

// The ranking model: a candidate's cost is its EditCost from the word plus
// the terms below; the cheapest comes first. Tuned on the misspellings of
// Debian's lintian list (see bench/README.md).
struct RankModel {
  EditWeights edit;
  double first_letter = 0.15;  // the first letter differs
  double sound_alike = 0.1;    // subtracted when the SoundKeys agree
  double per_level = 0.02;     // per SCOWL level above 10
  double unlisted = 0.3;       // added for a word that no SCOWL list has
  double capitalised = 0.3;    // capitals the word itself does not have
  double split = 0.3;          // a suggestion of two words
  int engine_depth = 15;       // VELT_Suggest's depth when ranking
  int engine_list = 40;        // ... and its list
  size_t sound_limit = 300;    // sound-alike words looked at
};

const RankModel& DefaultRankModel();

inline constexpr int kExactDepth = 50;  // VELT_Suggest depth, exact order

struct RankRequest {
  int16_t session = -1;
  const FrequencyTable* frequencies = nullptr;  // none: no prior
  std::string_view word;
  int depth = 0;  // 0: the model's engine_depth, or kExactDepth
  int count = 10;
  bool exact_order = false;
};

// Fills *out with up to request.count suggestions, best first. Returns 0
// or the negative code of a failed engine call (bad session, no memory).
int RankSuggestions(const RankRequest& request, const RankModel& model,
                    std::vector<std::string>* out);

}  // namespace velt

#endif  // VELT_RANK_RANKER_H_
