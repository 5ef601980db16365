// rank_quality: how often each engine puts the intended word first and in
// its first five, over a list of real misspellings, with the swapped,
// doubled and dropped letters counted apart; and the mean time per call.
// VELT runs twice: ranked (VELTX_RankSuggest with the dictionary's .frq)
// and in the engine's exact order (VELT_Suggest). Prints a Markdown table.
//
//   rank_quality --misspellings FILE --clx CLX [--frq FRQ] --aff AFF --dic DIC
//                [--aspell-master RWS] [--aspell-lang LANG]
//
// FILE holds "misspelling<TAB>correction" or lintian's "wrong||right"
// lines, UTF-8; '#' starts a comment.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cp1252.h"
#include "peer_engines.h"

namespace {

using velt_peers::DictionaryFiles;
using velt_peers::Engine;

struct Pair {
  std::string wrong, right;
};

enum Kind { kSwapped, kDoubled, kDropped, kOther };

// swapped: two neighbours exchanged; doubled: a letter repeated that the
// correction has once; dropped: a letter of the correction missing.
Kind KindOf(const std::string& wrong, const std::string& right) {
  if (wrong.size() == right.size()) {
    for (size_t i = 0; i + 1 < wrong.size(); ++i) {
      std::string s = wrong;
      std::swap(s[i], s[i + 1]);
      if (s == right) return kSwapped;
    }
  }
  if (wrong.size() == right.size() + 1) {
    for (size_t i = 1; i < wrong.size(); ++i) {
      if (wrong[i] == wrong[i - 1] &&
          wrong.substr(0, i) + wrong.substr(i + 1) == right) {
        return kDoubled;
      }
    }
  }
  if (right.size() == wrong.size() + 1) {
    for (size_t i = 0; i < right.size(); ++i) {
      if (right.substr(0, i) + right.substr(i + 1) == wrong) return kDropped;
    }
  }
  return kOther;
}

struct Tally {
  int n = 0, top1 = 0, top5 = 0;
  void Add(int pos) {
    ++n;
    top1 += pos == 0;
    top5 += pos >= 0 && pos < 5;
  }
  std::string Cell() const {
    if (n == 0) return "-";
    char cell[64];
    std::snprintf(cell, sizeof cell, "%.1f / %.1f", 100.0 * top1 / n,
                  100.0 * top5 / n);
    return cell;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string list;
  DictionaryFiles files;
  const std::pair<const char*, std::string*> kOptions[] = {
      {"--misspellings", &list},
      {"--clx", &files.clx_path},
      {"--frq", &files.frq_path},
      {"--aff", &files.aff_path},
      {"--dic", &files.dic_path},
      {"--aspell-master", &files.aspell_master},
      {"--aspell-lang", &files.aspell_lang}};
  for (int i = 1; i < argc; i += 2) {
    std::string* value = nullptr;
    for (const auto& [name, target] : kOptions) {
      if (argv[i] == std::string(name)) value = target;
    }
    if (value == nullptr || i + 1 >= argc) {
      std::fprintf(stderr, "rank_quality: bad argument %s\n", argv[i]);
      return 2;
    }
    *value = argv[i + 1];
  }
  if (files.aspell_lang.empty()) files.aspell_lang = "en";
  std::ifstream in(list);
  if (list.empty() || files.clx_path.empty() || !in) {
    std::fprintf(stderr, "rank_quality: needs --misspellings and --clx\n");
    return 2;
  }
  std::vector<Pair> pairs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t sep = line.find('\t'), skip = 1;
    if (sep == std::string::npos) {
      sep = line.find("||");
      skip = 2;
    }
    if (sep == std::string::npos) continue;
    pairs.push_back({line.substr(0, sep), line.substr(sep + skip)});
  }
  struct Row {
    std::string name;
    std::unique_ptr<Engine> engine;
  };
  std::vector<Row> rows;
  rows.push_back({"VELT ranked (VELTX_RankSuggest)",
                  velt_peers::MakeEngine("velt-ranked")});
  rows.push_back(
      {"VELT exact (VELT_Suggest, depth 50)", velt_peers::MakeEngine("velt")});
  if (!files.aff_path.empty()) {
    rows.push_back({"Hunspell", velt_peers::MakeEngine("hunspell")});
    rows.push_back({"Nuspell", velt_peers::MakeEngine("nuspell")});
  }
  rows.push_back({"Aspell", velt_peers::MakeEngine("aspell")});
  std::printf(
      "| engine | words | top-1 %% | top-5 %% | swapped top-1 / top-5 %% | "
      "doubled | dropped | other | mean ms per call |\n"
      "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n");
  for (auto& row : rows) {
    std::string error;
    if (!row.engine || !row.engine->Open(files, &error)) {
      std::fprintf(stderr, "rank_quality: %s: %s\n", row.name.c_str(),
                   error.c_str());
      return 1;
    }
    Tally all, kinds[4];
    double total_ms = 0;
    std::vector<std::string> out;
    for (const Pair& p : pairs) {
      const auto start = std::chrono::steady_clock::now();
      row.engine->Suggest(p.wrong, &out);
      total_ms += std::chrono::duration<double, std::milli>(
                      std::chrono::steady_clock::now() - start)
                      .count();
      const auto it = std::find(out.begin(), out.end(), p.right);
      const int pos = it == out.end() ? -1 : static_cast<int>(it - out.begin());
      all.Add(pos);
      kinds[KindOf(p.wrong, p.right)].Add(pos);
    }
    char figures[128];
    std::snprintf(figures, sizeof figures, "%.1f | %.1f",
                  all.n ? 100.0 * all.top1 / all.n : 0.0,
                  all.n ? 100.0 * all.top5 / all.n : 0.0);
    std::printf(
        "| %s | %d | %s | %s (%d) | %s (%d) | %s (%d) | %s (%d) | "
        "%.3f |\n",
        row.name.c_str(), all.n, figures, kinds[kSwapped].Cell().c_str(),
        kinds[kSwapped].n, kinds[kDoubled].Cell().c_str(), kinds[kDoubled].n,
        kinds[kDropped].Cell().c_str(), kinds[kDropped].n,
        kinds[kOther].Cell().c_str(), kinds[kOther].n,
        all.n ? total_ms / all.n : 0.0);
    std::fflush(stdout);
  }
  return 0;
}
