// Prints VELT_Suggest's lists, words and scores, for each word of a list at
// every depth from 1 to 100, so that two builds of the library can be
// compared line by line (diff) after a change to the suggestion search.
//
//   suggest_dump LEXICON WORDS [OPTIONS [BUDGET [CAPACITY]]]
//
// WORDS holds one word a line in UTF-8 (a tab ends the word, # starts a
// comment); OPTIONS is the session's option mask in hex (default: the
// engine's), BUDGET the lexicon's memory budget in bytes (0: none),
// CAPACITY the score-array length (default 10). One output line a call:
// depth, word, then each suggestion with its score.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cp1252.h"
#include "velt.h"

namespace {

std::vector<std::string> ReadWords(const char* path) {
  std::vector<std::string> words;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) line.resize(tab);
    if (!line.empty()) words.push_back(velt_tool::Utf8ToCp1252(line));
  }
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: suggest_dump LEXICON WORDS [OPTIONS [BUDGET "
                 "[CAPACITY]]]\n");
    return 2;
  }
  const std::vector<std::string> words = ReadWords(argv[2]);
  const int16_t session = VELT_OpenSession();
  if (session < 0) {
    std::fprintf(stderr, "suggest_dump: VELT_OpenSession failed: %d\n",
                 session);
    return 1;
  }
  if (argc > 3) {
    const auto options =
        static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 16));
    VELT_SetOption(session, 0x7FFFFFFFu, 0);
    VELT_SetOption(session, options, 1);
  }
  const auto budget =
      argc > 4 ? static_cast<int32_t>(std::strtol(argv[4], nullptr, 10)) : 0;
  const auto capacity =
      argc > 5 ? static_cast<int16_t>(std::strtol(argv[5], nullptr, 10)) : 10;
  const int16_t lex = VELT_OpenLex(session, argv[1], budget);
  if (lex < 0) {
    std::fprintf(stderr, "suggest_dump: VELT_OpenLex %s failed: %d\n", argv[1],
                 lex);
    return 1;
  }
  std::vector<char> buffer(static_cast<size_t>(capacity) * 64 + 1);
  std::vector<int16_t> scores(static_cast<size_t>(capacity) + 1);
  for (int16_t depth = 1; depth <= 100; ++depth) {
    for (const std::string& word : words) {
      const int16_t rc = VELT_Suggest(
          session, word.c_str(), depth, buffer.data(),
          static_cast<int32_t>(buffer.size()), scores.data(), capacity);
      std::printf("%d\t%s\t%d", depth, word.c_str(), rc);
      const char* p = buffer.data();
      for (int i = 0; rc == 0 && *p != '\0'; ++i) {
        std::printf("\t%s %d", p, scores[static_cast<size_t>(i)]);
        p += std::string(p).size() + 1;
      }
      std::printf("\n");
    }
  }
  VELT_CloseSession(session);
  return 0;
}
