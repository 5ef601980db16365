// peer_bench: runs one engine on one dictionary over a text corpus and a
// misspelling list and prints its figures as key=value lines; with --report
// it turns the results of several runs into one comparison table. One
// process per run keeps the memory figures of the engines apart.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "corpus_words.h"
#include "peer_engines.h"
#include "peer_report.h"

namespace velt_peers {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSuggestPasses = 5;
constexpr double kSuggestBudgetSeconds = 2.0;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), or -1.
long StatusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, field.size() + 1, field + ":") == 0) {
      return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
  }
  return -1;
}

struct Options {
  std::string engine;
  std::string dict;  // label of the dictionary: "standard" or "wamerican"
  DictionaryFiles files;
  std::string corpus;
  std::string misspellings;
  int opens = 5;
  int passes = 3;
  bool open_only = false;     // a fresh process: open once, print, exit
  bool skip_suggest = false;  // checking figures only
  std::vector<int> depths;    // VELT's suggestion depths
};

const char kUsage[] =
    "usage: peer_bench --engine velt|hunspell|aspell|nuspell --dict LABEL\n"
    "         [--clx FILE] [--aff FILE --dic FILE] [--aspell-lang LANG]\n"
    "         [--aspell-master FILE] --corpus FILE --misspellings FILE\n"
    "         [--opens N] [--passes N] [--depth N]...\n"
    "       peer_bench --check-only ... (no suggestions)\n"
    "       peer_bench --open-only --engine ... [dictionary files]\n"
    "       peer_bench --report RESULT_FILE...\n";

bool ParseOptions(int argc, char** argv, Options* o) {
  std::map<std::string, std::string*> strings = {
      {"--engine", &o->engine},
      {"--dict", &o->dict},
      {"--clx", &o->files.clx_path},
      {"--aff", &o->files.aff_path},
      {"--dic", &o->files.dic_path},
      {"--aspell-lang", &o->files.aspell_lang},
      {"--aspell-master", &o->files.aspell_master},
      {"--corpus", &o->corpus},
      {"--misspellings", &o->misspellings}};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--open-only" || arg == "--check-only") {
      (arg == "--open-only" ? o->open_only : o->skip_suggest) = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (auto it = strings.find(arg); it != strings.end()) {
      *it->second = value;
    } else if (arg == "--opens") {
      o->opens = std::max(1, std::atoi(value.c_str()));
    } else if (arg == "--passes") {
      o->passes = std::max(1, std::atoi(value.c_str()));
    } else if (arg == "--depth") {
      o->depths.push_back(std::atoi(value.c_str()));
    } else {
      return false;
    }
  }
  if (o->depths.empty()) o->depths.push_back(50);
  if (o->open_only) return !o->engine.empty();
  return !o->engine.empty() && !o->dict.empty() && !o->corpus.empty() &&
         !o->misspellings.empty();
}

// Position of the correction among the suggestions (0 = first), or -1.
int RankOf(const std::vector<std::string>& suggestions,
           const std::string& right) {
  const auto it = std::find(suggestions.begin(), suggestions.end(), right);
  return it == suggestions.end() ? -1
                                 : static_cast<int>(it - suggestions.begin());
}

// The first open of a process, which is what a host pays: the peers keep
// process-wide caches that make later opens cheaper.
int OpenOnce(const Options& o) {
  std::unique_ptr<Engine> engine = MakeEngine(o.engine);
  if (engine == nullptr) {
    std::fprintf(stderr, "peer_bench: no engine %s\n", o.engine.c_str());
    return 1;
  }
  const long rss_before = StatusKb("VmRSS");
  const long anon_before = StatusKb("RssAnon");
  const Clock::time_point start = Clock::now();
  std::string error;
  if (!engine->Open(o.files, &error)) {
    std::fprintf(stderr, "peer_bench: %s\n", error.c_str());
    return 1;
  }
  const double seconds = SecondsSince(start);
  const long rss_open = StatusKb("VmRSS");
  const long anon_open = StatusKb("RssAnon");
  std::printf("fresh.open_ms=%.4f\nfresh.rss_before_kb=%ld\n", seconds * 1e3,
              rss_before);
  std::printf("fresh.rss_open_kb=%ld\n", rss_open);
  // Heap and other private memory only, without the code and file pages
  // that the open touched first.
  std::printf("fresh.anon_before_kb=%ld\nfresh.anon_open_kb=%ld\n", anon_before,
              anon_open);
  return 0;
}

int Run(const Options& o) {
  std::string text;
  if (!ReadFile(o.corpus, &text)) {
    std::fprintf(stderr, "peer_bench: cannot read %s\n", o.corpus.c_str());
    return 1;
  }
  TokenStats stats;
  const std::vector<std::string> words = TokenizeText(text, &stats);
  std::vector<Misspelling> misspellings;
  std::string error;
  if (!ReadMisspellings(o.misspellings, &misspellings, &error)) {
    std::fprintf(stderr, "peer_bench: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<Engine> engine = MakeEngine(o.engine);
  if (engine == nullptr || words.empty() || misspellings.empty()) {
    std::fprintf(stderr, "peer_bench: no engine %s or empty inputs\n",
                 o.engine.c_str());
    return 1;
  }
  // Inputs are ready before the baseline, so the memory figures hold only
  // what the engine adds.
  std::vector<std::string> encoded;
  encoded.reserve(words.size());
  for (const std::string& w : words) encoded.push_back(engine->Encode(w));

  const long rss_before = StatusKb("VmRSS");
  Clock::time_point start = Clock::now();
  if (!engine->Open(o.files, &error)) {
    std::fprintf(stderr, "peer_bench: %s\n", error.c_str());
    return 1;
  }
  std::vector<double> open_seconds = {SecondsSince(start)};
  const long rss_open = StatusKb("VmRSS");

  // Checking: the first pass also pays for whatever the engine loads on
  // first use; the best pass is the steady rate.
  double first_pass = 0, best_pass = 0;
  size_t flagged = 0;
  for (int pass = 0; pass < o.passes; ++pass) {
    size_t rejected = 0;
    start = Clock::now();
    for (const std::string& w : encoded) rejected += engine->Check(w) ? 0 : 1;
    const double seconds = SecondsSince(start);
    if (pass == 0) first_pass = seconds, flagged = rejected;
    best_pass = pass == 0 ? seconds : std::min(best_pass, seconds);
  }
  const long rss_checked = StatusKb("VmRSS");
  size_t misspellings_flagged = 0;
  for (const Misspelling& m : misspellings) {
    misspellings_flagged += engine->Check(engine->Encode(m.wrong)) ? 0 : 1;
  }

  struct SuggestFigures {
    int depth;
    double mean_ms, p95_ms, max_ms;
    size_t top1, top5, any;
    int passes;
  };
  std::vector<SuggestFigures> suggest;
  std::vector<int> depths = o.engine == "velt" ? o.depths : std::vector<int>{0};
  if (o.skip_suggest) depths.clear();
  std::vector<std::string> suggestions;
  for (int depth : depths) {
    engine->SetSuggestDepth(depth);
    // Passes over the list while they fit the time budget (at least one, at
    // most kSuggestPasses); each call's fastest time counts, so that a
    // burst of load on the machine does not make a fast engine look slow.
    std::vector<double> ms(misspellings.size(), 1e300);
    SuggestFigures f = {depth, 0, 0, 0, 0, 0, 0, 0};
    const Clock::time_point passes_start = Clock::now();
    for (int pass = 0; pass < kSuggestPasses; ++pass) {
      for (size_t i = 0; i < misspellings.size(); ++i) {
        const Misspelling& m = misspellings[i];
        start = Clock::now();
        engine->Suggest(m.wrong, &suggestions);
        ms[i] = std::min(ms[i], SecondsSince(start) * 1e3);
        if (pass != 0) continue;
        const int rank = RankOf(suggestions, m.right);
        f.top1 += rank == 0 ? 1 : 0;
        f.top5 += rank >= 0 && rank < 5 ? 1 : 0;
        f.any += rank >= 0 ? 1 : 0;
      }
      f.passes = pass + 1;
      if (SecondsSince(passes_start) > kSuggestBudgetSeconds) break;
    }
    double sum = 0;
    for (double v : ms) sum += v;
    f.mean_ms = sum / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    const size_t p95 =
        static_cast<size_t>(std::ceil(0.95 * static_cast<double>(ms.size())));
    f.p95_ms = ms[std::max<size_t>(p95, 1) - 1];
    f.max_ms = ms.back();
    suggest.push_back(f);
  }
  const long rss_end = StatusKb("VmRSS");  // after checking and suggesting
  const long hwm = StatusKb("VmHWM");

  // More opens, for a median; after the memory figures, as each one leaves
  // freed memory behind in the allocator, and with the first dictionary
  // closed, so that no engine serves an open from a cache of loaded ones.
  engine.reset();
  for (int i = 1; i < o.opens; ++i) {
    std::unique_ptr<Engine> extra = MakeEngine(o.engine);
    start = Clock::now();
    if (!extra->Open(o.files, &error)) break;
    open_seconds.push_back(SecondsSince(start));
  }
  // The median of the reopens alone, when there are any.
  const double first_open = open_seconds.front();
  if (open_seconds.size() > 1) open_seconds.erase(open_seconds.begin());
  std::sort(open_seconds.begin(), open_seconds.end());

  const double n = static_cast<double>(words.size());
  std::printf("engine=%s\ndict=%s\n", o.engine.c_str(), o.dict.c_str());
  std::printf("corpus_bytes=%zu\nwords=%zu\n", text.size(), words.size());
  std::printf("dropped_digits=%zu\ndropped_unmappable=%zu\n", stats.with_digits,
              stats.unmappable);
  std::printf("dropped_too_long=%zu\n", stats.too_long);
  std::printf("reopens=%zu\nopen_ms_median=%.4f\nopen_ms_first=%.4f\n",
              open_seconds.size(), open_seconds[open_seconds.size() / 2] * 1e3,
              first_open * 1e3);
  std::printf("rss_before_kb=%ld\nrss_open_kb=%ld\nrss_checked_kb=%ld\n",
              rss_before, rss_open, rss_checked);
  std::printf("rss_end_kb=%ld\n", rss_end);
  std::printf("hwm_kb=%ld\n", hwm);
  std::printf("check_passes=%d\ncheck_wps_first=%.0f\ncheck_wps_best=%.0f\n",
              o.passes, n / first_pass, n / best_pass);
  std::printf("flagged=%zu\nflagged_fraction=%.5f\n", flagged,
              static_cast<double>(flagged) / n);
  std::printf("misspellings=%zu\nmisspellings_flagged=%zu\n",
              misspellings.size(), misspellings_flagged);
  for (const SuggestFigures& f : suggest) {
    const double count = static_cast<double>(misspellings.size());
    std::printf("sug.%d.mean_ms=%.4f\nsug.%d.p95_ms=%.4f\n", f.depth, f.mean_ms,
                f.depth, f.p95_ms);
    std::printf("sug.%d.max_ms=%.4f\nsug.%d.passes=%d\n", f.depth, f.max_ms,
                f.depth, f.passes);
    std::printf("sug.%d.top1=%.4f\nsug.%d.top5=%.4f\nsug.%d.found=%.4f\n",
                f.depth, static_cast<double>(f.top1) / count, f.depth,
                static_cast<double>(f.top5) / count, f.depth,
                static_cast<double>(f.any) / count);
  }
  return 0;
}

}  // namespace
}  // namespace velt_peers

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--report") {
    return velt_peers::PrintReport(
        std::vector<std::string>(argv + 2, argv + argc));
  }
  velt_peers::Options options;
  if (!velt_peers::ParseOptions(argc, argv, &options)) {
    std::fputs(velt_peers::kUsage, stderr);
    return 2;
  }
  return options.open_only ? velt_peers::OpenOnce(options)
                           : velt_peers::Run(options);
}
