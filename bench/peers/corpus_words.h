// Turns a UTF-8 text into the word list every engine of the comparison
// checks, and reads the misspelling list, so that all engines get the very
// same inputs.
#ifndef VELT_BENCH_PEERS_CORPUS_WORDS_H_
#define VELT_BENCH_PEERS_CORPUS_WORDS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velt_peers {

struct TokenStats {
  size_t kept = 0;
  size_t with_digits = 0;  // dropped: hold a digit
  size_t unmappable = 0;   // dropped: a character Windows-1252 lacks
  size_t too_long = 0;     // dropped: over 63 bytes in Windows-1252
};

// Words of the text: runs of letters with apostrophes between letters
// (U+2019 is stored as '), in UTF-8. Tokens that hold a digit, that
// Windows-1252 cannot write or that are longer than the engine's 63-byte
// word are left out, for every engine alike.
std::vector<std::string> TokenizeText(std::string_view utf8, TokenStats* stats);

struct Misspelling {
  std::string wrong;
  std::string right;
};

// Reads "misspelling<TAB>correction" lines; blank lines and lines starting
// with '#' are skipped. False when the file cannot be read or a line has no
// tab.
bool ReadMisspellings(const std::string& path, std::vector<Misspelling>* out,
                      std::string* error);

// Reads a whole file; false when it cannot be read.
bool ReadFile(const std::string& path, std::string* out);

}  // namespace velt_peers

#endif  // VELT_BENCH_PEERS_CORPUS_WORDS_H_
