// The comparison table. Ratios are always VELT's figure divided by the
// peer's, whatever the direction of "better", and the goal lines say which
// way each one has to go.
#include "peer_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace velt_peers {
namespace {

// Every value of a key, in file order (fresh-process runs repeat theirs).
using Result = std::map<std::string, std::vector<std::string>>;

bool ReadResult(const std::string& path, Result* out) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) {
      (*out)[line.substr(0, eq)].push_back(line.substr(eq + 1));
    }
  }
  return out->count("engine") != 0 && out->count("dict") != 0;
}

std::vector<double> Values(const Result& r, const std::string& key) {
  std::vector<double> values;
  const auto it = r.find(key);
  if (it == r.end()) return values;
  for (const std::string& v : it->second) {
    values.push_back(std::strtod(v.c_str(), nullptr));
  }
  return values;
}

double Median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The key's value; the median when the key is repeated.
double Num(const Result& r, const std::string& key) {
  return Median(Values(r, key));
}

// Median of after - before over paired repeated keys.
double MedianGrowth(const Result& r, const std::string& after,
                    const std::string& before) {
  const std::vector<double> a = Values(r, after);
  const std::vector<double> b = Values(r, before);
  std::vector<double> growth;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    growth.push_back(a[i] - b[i]);
  }
  return Median(growth);
}

const std::string& Text(const Result& r, const std::string& key) {
  return r.at(key).front();
}

// Figures of one run at one suggestion depth.
struct Row {
  std::string name;
  std::string engine, dict;
  bool full = true;  // false: a further depth of a run, suggestions only
  double open_ms, reopen_ms, rss_open_mb, anon_open_mb, rss_total_mb,
      rss_end_mb, mwps, flagged;
  double sug_mean, sug_p95, top1, top5;
};

std::string DisplayName(const Result& r, int depth, bool several_depths) {
  const std::string& engine = Text(r, "engine");
  const std::string& dict = Text(r, "dict");
  if (engine == "velt") {
    std::string name = "VELT veltam2.clx (= wamerican)";
    if (several_depths) name += ", depth " + std::to_string(depth);
    return name;
  }
  std::string name = engine == "hunspell" ? "Hunspell"
                     : engine == "aspell" ? "Aspell"
                                          : "Nuspell";
  return name + (dict == "standard" ? " en_US (standard)" : " " + dict);
}

// The depths of a run's suggestion figures, from keys "sug.<depth>.mean_ms".
std::vector<int> Depths(const Result& r) {
  std::vector<int> depths;
  for (const auto& [key, value] : r) {
    if (key.compare(0, 4, "sug.") == 0 && key.size() > 12 &&
        key.compare(key.size() - 8, 8, ".mean_ms") == 0) {
      depths.push_back(std::atoi(key.c_str() + 4));
    }
  }
  std::sort(depths.begin(), depths.end());
  return depths;
}

std::vector<Row> RowsOf(const Result& r) {
  std::vector<Row> rows;
  const std::vector<int> depths = Depths(r);
  const double before = Num(r, "rss_before_kb");
  for (size_t i = 0; i < depths.size(); ++i) {
    const std::string s = "sug." + std::to_string(depths[i]) + ".";
    Row row;
    row.name = DisplayName(r, depths[i], depths.size() > 1);
    row.engine = Text(r, "engine");
    row.dict = Text(r, "dict");
    row.full = i == 0;
    // Opening is measured in fresh processes when the run has them.
    const bool fresh = r.count("fresh.open_ms") != 0;
    row.open_ms = fresh ? Num(r, "fresh.open_ms") : Num(r, "open_ms_first");
    row.rss_open_mb =
        (fresh ? MedianGrowth(r, "fresh.rss_open_kb", "fresh.rss_before_kb")
               : Num(r, "rss_open_kb") - before) /
        1024;
    row.reopen_ms = Num(r, "open_ms_median");
    row.anon_open_mb =
        MedianGrowth(r, "fresh.anon_open_kb", "fresh.anon_before_kb") / 1024;
    row.rss_total_mb =
        (fresh ? Num(r, "fresh.rss_open_kb") : Num(r, "rss_open_kb")) / 1024;
    // After the corpus, before the suggestions: Aspell's memory keeps
    // growing with every suggestion call, so later figures depend on how
    // many calls a run makes.
    row.rss_end_mb = (Num(r, "rss_checked_kb") - before) / 1024;
    // Checking is repeated in several processes; the machine's other load
    // only ever slows a run down, so the best one counts.
    const std::vector<double> wps = Values(r, "check_wps_best");
    row.mwps =
        wps.empty() ? NAN : *std::max_element(wps.begin(), wps.end()) / 1e6;
    row.flagged = Num(r, "flagged_fraction") * 100;
    row.sug_mean = Num(r, s + "mean_ms");
    row.sug_p95 = Num(r, s + "p95_ms");
    row.top1 = Num(r, s + "top1") * 100;
    row.top5 = Num(r, s + "top5") * 100;
    rows.push_back(row);
  }
  return rows;
}

// Three significant digits, no exponent.
std::string Sig(double v) {
  if (std::isnan(v)) return "n/a";
  const double a = std::fabs(v);
  const int decimals =
      a == 0
          ? 0
          : std::clamp(2 - static_cast<int>(std::floor(std::log10(a))), 0, 6);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

std::string Pct(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

std::string Points(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%+.1f pt", v);
  return buffer;
}

std::string Ratio(double velt, double peer) {
  if (std::isnan(velt) || std::isnan(peer) || peer == 0) return "n/a";
  return "×" + Sig(velt / peer);
}

void PrintRow(const std::vector<std::string>& cells) {
  std::string line = "|";
  for (const std::string& c : cells) line += " " + c + " |";
  std::puts(line.c_str());
}

// One goal line: VELT's figure against the best peer's of the same word
// list, with the ratio it must stay at or above (at_least) or at or below.
void PrintGoal(const char* what, const std::vector<Row>& peers, const Row& velt,
               const std::function<double(const Row&)>& get,
               bool higher_is_better, double bound, const char* unit) {
  const Row* best = nullptr;
  for (const Row& p : peers) {
    if (std::isnan(get(p))) continue;
    if (best == nullptr ||
        (higher_is_better ? get(p) > get(*best) : get(p) < get(*best))) {
      best = &p;
    }
  }
  if (best == nullptr) return;
  const double ratio = get(velt) / get(*best);
  const bool met = higher_is_better ? ratio >= bound : ratio <= bound;
  std::printf(
      "- %s: VELT %s %s, best peer %s %s %s: ratio %s (goal %s %s): "
      "%s\n",
      what, Sig(get(velt)).c_str(), unit, best->name.c_str(),
      Sig(get(*best)).c_str(), unit, Ratio(get(velt), get(*best)).c_str(),
      higher_is_better ? ">=" : "<=", Sig(bound).c_str(),
      met ? "MET" : "MISSED");
}

}  // namespace

int PrintReport(const std::vector<std::string>& result_files) {
  std::vector<Row> rows;
  for (const std::string& path : result_files) {
    Result r;
    if (!ReadResult(path, &r)) {
      std::fprintf(stderr, "peer_bench: cannot read results %s\n",
                   path.c_str());
      return 1;
    }
    for (const Row& row : RowsOf(r)) rows.push_back(row);
  }
  // VELT first, then the peers in a fixed order, standard before wamerican.
  auto order = [](const Row& row) {
    const int engine = row.engine == "velt"       ? 0
                       : row.engine == "hunspell" ? 1
                       : row.engine == "aspell"   ? 2
                                                  : 3;
    return engine * 2 + (row.dict == "standard" ? 0 : 1);
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    return order(a) < order(b);
  });
  const auto velt = std::find_if(rows.begin(), rows.end(), [](const Row& r) {
    return r.engine == "velt" && r.full;
  });
  if (velt == rows.end()) {
    std::fputs("peer_bench: no VELT result among the files\n", stderr);
    return 1;
  }
  PrintRow({"run", "open ms", "reopen ms", "RSS after open MB", "private MB",
            "RSS total MB", "RSS after checking MB", "check M words/s",
            "flagged %", "suggest mean ms", "suggest p95 ms", "top-1 %",
            "top-5 %"});
  PrintRow({"---", "---:", "---:", "---:", "---:", "---:", "---:", "---:",
            "---:", "---:", "---:", "---:", "---:"});
  const std::string dash = "";
  for (const Row& r : rows) {
    PrintRow(
        {r.name, r.full ? Sig(r.open_ms) : dash,
         r.full ? Sig(r.reopen_ms) : dash, r.full ? Sig(r.rss_open_mb) : dash,
         r.full ? Sig(r.anon_open_mb) : dash,
         r.full ? Sig(r.rss_total_mb) : dash, r.full ? Sig(r.rss_end_mb) : dash,
         r.full ? Sig(r.mwps) : dash, r.full ? Pct(r.flagged) : dash,
         Sig(r.sug_mean), Sig(r.sug_p95), Pct(r.top1), Pct(r.top5)});
  }
  std::vector<Row> wamerican_peers;
  for (const Row& p : rows) {
    if (p.engine == "velt") continue;
    if (p.dict == "wamerican") wamerican_peers.push_back(p);
    PrintRow({"**VELT ÷ " + p.name + "**", Ratio(velt->open_ms, p.open_ms),
              Ratio(velt->reopen_ms, p.reopen_ms),
              Ratio(velt->rss_open_mb, p.rss_open_mb),
              Ratio(velt->anon_open_mb, p.anon_open_mb),
              Ratio(velt->rss_total_mb, p.rss_total_mb),
              Ratio(velt->rss_end_mb, p.rss_end_mb), Ratio(velt->mwps, p.mwps),
              "", Ratio(velt->sug_mean, p.sug_mean),
              Ratio(velt->sug_p95, p.sug_p95), Points(velt->top1 - p.top1),
              Points(velt->top5 - p.top5)});
  }
  std::puts("");
  std::puts("Goals, against the peers on the same wamerican word list:");
  struct Goal {
    const char* what;
    double Row::*figure;
    bool higher_is_better;
    double bound;  // of VELT's figure over the best peer's
    const char* unit;
  };
  static const Goal kGoals[] = {
      {"check throughput", &Row::mwps, true, 2.0, "M words/s"},
      {"open time", &Row::open_ms, false, 0.1, "ms"},
      {"RSS after open", &Row::rss_open_mb, false, 0.25, "MB"},
      {"suggestion latency, mean", &Row::sug_mean, false, 0.5, "ms"},
      {"suggestion latency, p95", &Row::sug_p95, false, 1.0, "ms"},
  };
  for (const Goal& g : kGoals) {
    PrintGoal(
        g.what, wamerican_peers, *velt,
        [&g](const Row& r) { return r.*g.figure; }, g.higher_is_better, g.bound,
        g.unit);
  }
  return 0;
}

}  // namespace velt_peers
