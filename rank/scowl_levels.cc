// SCOWL list levels for the word-frequency side files.
#include "rank/scowl_levels.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace velt {

// Reads a directory of SCOWL lists into one map from word to smallest level. The level comes from
// the file name: "american-words.35" has region "american" before the first dash and level 35
// after the last dot, while a foreign region or a suffix that is not one or two digits gives -1
// and the file is passed over.
int ScowlListLevel(const std::string& file_name, const std::string& variant) {
  const size_t dot = file_name.rfind('.');
  const size_t dash = file_name.find('-');
  if (dot == std::string::npos || dash == std::string::npos || dash > dot) {
    return -1;
  }
  const std::string region = file_name.substr(0, dash);
  if (region != "english" && region != variant) return -1;
  const std::string digits = file_name.substr(dot + 1);
  if (digits.empty() || digits.size() > 2 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  const int level = std::atoi(digits.c_str());
  return level >= 1 ? level : -1;
}

size_t ReadScowlLevels(
    const std::string& dir, const std::string& variant,
    const std::function<std::string(const std::string&)>& to_engine,
    std::unordered_map<std::string, int>* levels) {
  size_t lists = 0;
  std::error_code ec;
  // With the error_code overload a directory that cannot be opened gives an empty loop, so the
  // caller sees 0 lists.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const int level = ScowlListLevel(entry.path().filename().string(), variant);
    if (level < 0) continue;
    std::ifstream in(entry.path());
    if (!in) continue;
    ++lists;
    std::string line;
    while (std::getline(in, line)) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
      }
      const std::string word = to_engine(line);
      if (word.empty()) continue;
      auto [it, fresh] = levels->emplace(word, level);
      // Directory order is unspecified, so the minimum is kept whichever list comes first: 35 then
      // 10 and 10 then 35 both end at 10.
      if (!fresh && level < it->second) it->second = level;
    }
  }
  return lists;
}

}  // namespace velt
