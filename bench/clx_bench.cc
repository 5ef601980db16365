// Compressed-lexicon costs for about 100,000 real words (the system word
// list, UTF-8 converted to Windows-1252 and sorted by bytes): compressing,
// the file's size, opening, memory after open and when fully loaded,
// look-ups exact and ignoring case, and VELT_Suggest at depths 50 and 100.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "velt.h"

namespace {

const char* WordListPath() {
  const char* path = std::getenv("VELT_BENCH_WORDS");
  return path != nullptr ? path : "/usr/share/dict/american-english";
}

// The Windows-1252 form of a line of the list: ASCII and the two-byte
// sequences of U+00A0..U+00FF (all the list's accented letters); false for
// anything else.
bool ToLatin1(const std::string& utf8, std::string* out) {
  out->clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
      continue;
    }
    if ((c != 0xC2 && c != 0xC3) || i + 1 >= utf8.size()) return false;
    const unsigned char next = static_cast<unsigned char>(utf8[++i]);
    if ((next & 0xC0) != 0x80) return false;
    const unsigned cp = ((c & 0x1Fu) << 6) | (next & 0x3Fu);
    if (cp < 0xA0) return false;
    out->push_back(static_cast<char>(cp));
  }
  return true;
}

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = -1;
  if (!(statm >> pages >> resident)) return -1;
  return resident * 4096;
}

// The word list, its CR LF text file and the compressed lexicon, made once.
struct Corpus {
  std::vector<std::string> words;  // sorted by bytes
  std::string dir;
  std::string list;  // words.txt
  std::string clx;   // lex.clx
  std::string error;
  int64_t file_bytes = 0;
  ~Corpus() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

int16_t Compress(const std::string& list, const std::string& out) {
  const int16_t session = VELT_OpenSession();
  uint32_t lines = 0;
  int16_t rc =
      VELT_CompressLexInit(session, out.c_str(), nullptr, 0x616D, &lines);
  if (rc == 0) rc = VELT_CompressLexFile(session, list.c_str(), &lines);
  const int16_t end = VELT_CompressLexEnd(session);
  VELT_CloseSession(session);
  return rc != 0 ? rc : end;
}

const Corpus& SharedCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    std::ifstream in(WordListPath());
    if (!in) {
      c.error = std::string("cannot read ") + WordListPath();
      return c;
    }
    std::string line, word;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line.size() < 64 && ToLatin1(line, &word) &&
          word.size() < 64) {
        c.words.push_back(word);
      }
    }
    std::sort(c.words.begin(), c.words.end(),
              [](const std::string& a, const std::string& b) {
                return std::strcmp(a.c_str(), b.c_str()) < 0;
              });
    c.words.erase(std::unique(c.words.begin(), c.words.end()), c.words.end());
    c.dir = (std::filesystem::temp_directory_path() /
             ("velt_clx_bench_" + std::to_string(std::random_device{}())))
                .string();
    std::filesystem::create_directories(c.dir);
    c.list = c.dir + "/words.txt";
    c.clx = c.dir + "/lex.clx";
    std::ofstream text(c.list, std::ios::binary);
    for (const std::string& w : c.words) text << w << "\r\n";
    text.close();
    if (Compress(c.list, c.clx) != 0) {
      c.error = "compressing the word list failed";
      return c;
    }
    c.file_bytes = static_cast<int64_t>(std::filesystem::file_size(c.clx));
    return c;
  }();
  return corpus;
}

// A session with the lexicon open, every segment loaded.
struct OpenLexicon {
  int16_t session;
  int16_t lex;
  explicit OpenLexicon(const Corpus& c) {
    session = VELT_OpenSession();
    lex = VELT_OpenLex(session, c.clx.c_str(), 0);
    VELT_SetOption(session, VELT_OPT_CASE_SENSITIVE, 1);
    // Possessives in the list are words of their own.
    VELT_SetOption(session, VELT_OPT_STRIP_POSSESSIVES, 0);
    for (const std::string& w : c.words) {
      VELT_FindLexWord(session, lex, w.c_str(), nullptr, 0);
    }
  }
  ~OpenLexicon() { VELT_CloseSession(session); }
};

bool Ready(benchmark::State& state, const Corpus& c) {
  if (c.error.empty()) return true;
  state.SkipWithError(c.error.c_str());
  return false;
}

// Memory first, before the other benchmarks leave freed blocks behind: the
// resident growth per lexicon over several lexicons, after open and after
// every word has been looked up.
void BM_Memory(benchmark::State& state) {
  const Corpus& c = SharedCorpus();
  if (!Ready(state, c)) return;
  constexpr int kLexicons = 20;
  double after_open = 0, loaded = 0;
  for (auto _ : state) {
    const int16_t session = VELT_OpenSession();
    VELT_SetOption(session, VELT_OPT_CASE_SENSITIVE, 1);
    VELT_SetOption(session, VELT_OPT_STRIP_POSSESSIVES, 0);
    const long base = ResidentBytes();
    int16_t ids[kLexicons];
    for (int16_t& id : ids) id = VELT_OpenLex(session, c.clx.c_str(), 0);
    const long opened = ResidentBytes();
    for (int16_t id : ids) {
      for (const std::string& w : c.words) {
        VELT_FindLexWord(session, id, w.c_str(), nullptr, 0);
      }
    }
    const long full = ResidentBytes();
    VELT_CloseSession(session);
    after_open = static_cast<double>(opened - base) / kLexicons;
    loaded = static_cast<double>(full - base) / kLexicons;
  }
  state.counters["words"] = static_cast<double>(c.words.size());
  state.counters["file_bytes"] = static_cast<double>(c.file_bytes);
  state.counters["rss_after_open"] = after_open;
  state.counters["rss_loaded"] = loaded;
}
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Compress(benchmark::State& state) {
  const Corpus& c = SharedCorpus();
  if (!Ready(state, c)) return;
  const std::string out = c.dir + "/again.clx";
  for (auto _ : state) {
    if (Compress(c.list, out) != 0) {
      state.SkipWithError("compression failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(c.words.size()));
}
BENCHMARK(BM_Compress)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
  const Corpus& c = SharedCorpus();
  if (!Ready(state, c)) return;
  const int16_t session = VELT_OpenSession();
  for (auto _ : state) {
    const int16_t lex = VELT_OpenLex(session, c.clx.c_str(), 0);
    if (lex < 0) {
      state.SkipWithError("open failed");
      break;
    }
    VELT_CloseLex(session, lex);
  }
  VELT_CloseSession(session);
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

// Look-ups of stored words in a shuffled order; the argument picks exact
// (1) or case-insensitive (0) look-up of the capitalised forms, as the
// checker does at the start of a sentence.
void BM_Find(benchmark::State& state) {
  const Corpus& c = SharedCorpus();
  if (!Ready(state, c)) return;
  const bool exact = state.range(0) != 0;
  OpenLexicon open(c);
  VELT_SetOption(open.session, VELT_OPT_CASE_SENSITIVE, exact ? 1 : 0);
  std::vector<std::string> queries = c.words;
  if (!exact) {
    for (std::string& q : queries) {
      if (q[0] >= 'a' && q[0] <= 'z') q[0] = static_cast<char>(q[0] - 32);
    }
  }
  std::shuffle(queries.begin(), queries.end(), std::mt19937(7));
  size_t next = 0;
  int64_t misses = 0;
  for (auto _ : state) {
    misses += VELT_FindLexWord(open.session, open.lex, queries[next].c_str(),
                               nullptr, 0) != VELT_ACTION_IGNORE;
    if (++next == queries.size()) next = 0;
  }
  if (misses != 0) state.SkipWithError("a stored word was not found");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Find)->Arg(1)->Arg(0);

// Words that are not there: each stored word with one more letter.
void BM_FindMissing(benchmark::State& state) {
  const Corpus& c = SharedCorpus();
  if (!Ready(state, c)) return;
  OpenLexicon open(c);
  std::vector<std::string> queries;
  for (size_t i = 0; i < c.words.size(); i += 7) {
    queries.push_back(c.words[i] + "qz");
  }
  std::shuffle(queries.begin(), queries.end(), std::mt19937(8));
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(VELT_FindLexWord(
        open.session, open.lex, queries[next].c_str(), nullptr, 0));
    if (++next == queries.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindMissing);

const char* const kMisspellings[] = {
    "teh",      "wrold",   "acommodate", "recieve", "seperate",  "definately",
    "thier",    "occured", "becuase",    "untill",  "Goverment", "beleive",
    "tommorow", "wierd",   "neccessary", "thecat",
};

// One VELT_Suggest (typographical scoring) per iteration at the depth of
// the argument, with every segment already loaded.
void BM_Suggest(benchmark::State& state) {
  const Corpus& c = SharedCorpus();
  if (!Ready(state, c)) return;
  OpenLexicon open(c);
  VELT_SetOption(open.session,
                 VELT_OPT_PHONETIC_SUGGESTIONS | VELT_OPT_SUGGEST_SPLIT_WORDS,
                 0);
  VELT_SetOption(open.session, VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS, 1);
  const int16_t depth = static_cast<int16_t>(state.range(0));
  int16_t scores[10];
  char buffer[2048];
  size_t next = 0;
  for (auto _ : state) {
    if (VELT_Suggest(open.session, kMisspellings[next], depth, buffer,
                     sizeof buffer, scores, 10) != 0) {
      state.SkipWithError("VELT_Suggest failed");
      break;
    }
    benchmark::DoNotOptimize(buffer[0]);
    next = (next + 1) % (sizeof kMisspellings / sizeof kMisspellings[0]);
  }
}
BENCHMARK(BM_Suggest)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
