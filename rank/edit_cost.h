// A weighted edit distance between a misspelling and a candidate that knows
// how people mistype: two letters exchanged, a letter doubled or not, a key
// next to the intended one, one vowel for another.
#ifndef VELT_RANK_EDIT_COST_H_
#define VELT_RANK_EDIT_COST_H_

#include <string_view>

namespace velt {

// The defaults are the ranking's, tuned on Debian lintian's list of
// misspellings: a dropped letter is the commonest slip, and a doubled or
// undoubled letter cheaper still.
struct EditWeights {
  double insert = 0.6;          // the candidate has a letter the word lacks
  double remove = 0.9;          // the word has a letter the candidate lacks
  double double_insert = 0.25;  // ... and it doubles its neighbour
  double double_remove = 0.45;
  double substitute = 1.2;
  double key_neighbour = 1.15;  // keys that touch on a QWERTY keyboard
  double vowel = 1.05;          // one vowel for another
  double accent = 0.2;          // same base letter, other accent or case
  double transpose = 0.55;      // two adjacent letters exchanged
};

// True when the two lower-case letters are neighbours on a QWERTY keyboard.
bool KeyNeighbours(char a, char b);

// The cheapest way to turn word into candidate with single-letter steps
// (restricted Damerau-Levenshtein: a transposed pair is not edited again).
// Both are compared as given; the ranking passes them lowered. Words are at
// most 63 bytes; longer input is compared on its first 63.
double EditCost(std::string_view word, std::string_view candidate,
                const EditWeights& weights);

}  // namespace velt

#endif  // VELT_RANK_EDIT_COST_H_
