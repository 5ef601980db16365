// Reads the size levels of Debian's SCOWL word lists (english-words.10 ...
// american-upper.95): for each word the smallest level of the lists that
// hold it. The side-file generator and the tests build .frq files with it.
#ifndef VELT_RANK_SCOWL_LEVELS_H_
#define VELT_RANK_SCOWL_LEVELS_H_

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

namespace velt {

// The level of a list file name such as "american-words.35" when the list
// is one of the english-* lists or of the variant's, else -1.
int ScowlListLevel(const std::string& file_name, const std::string& variant);

// Adds the words of every list of the variant in dir to *levels, keeping
// each word's smallest level. to_engine turns a line into the engine's
// encoding ("" skips it). Returns the number of lists read.
size_t ReadScowlLevels(
    const std::string& dir, const std::string& variant,
    const std::function<std::string(const std::string&)>& to_engine,
    std::unordered_map<std::string, int>* levels);

}  // namespace velt

#endif  // VELT_RANK_SCOWL_LEVELS_H_
