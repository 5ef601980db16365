// Candidate gathering and ordering of the ranking stage.
#include "rank/ranker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "rank/rank_text.h"
#include "rank/sound_key.h"
#include "velt.h"

namespace velt {

namespace {

constexpr size_t kMaxWord = 63;
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz'";

struct Candidate {
  std::string form;  // as it would be offered
  double cost = 0;
};

int EngineSuggest(int16_t session, std::string_view word, int depth, int count,
                  std::vector<std::string>* out) {
  std::string w(word);
  std::vector<char> buffer(static_cast<size_t>(count) * (kMaxWord + 1) + 1);
  std::vector<int16_t> scores(static_cast<size_t>(count));
  const int16_t rc =
      VELT_Suggest(session, w.c_str(), static_cast<int16_t>(depth),
                   buffer.data(), static_cast<int32_t>(buffer.size()),
                   scores.data(), static_cast<int16_t>(count));
  if (rc < 0 && rc != VELT_ERR_BUFFER_TOO_SMALL) return rc;
  const char* p = buffer.data();
  const char* end = p + buffer.size();
  while (p < end && *p != '\0' && static_cast<int>(out->size()) < count) {
    const char* stop = static_cast<const char*>(std::memchr(p, '\0', end - p));
    if (stop == nullptr) break;
    out->emplace_back(p, stop);
    p = stop + 1;
  }
  return 0;
}

// Calls visit with every string one edit away from word (lower case): an
// exchanged pair, a letter less, another or one more. A string may come more
// than once; the caller drops repeated candidates.
template <typename Visit>
void ForEachEdit(const std::string& word, Visit visit) {
  const size_t n = word.size();
  std::string s = word;
  for (size_t i = 0; i + 1 < n; ++i) {
    if (s[i] == s[i + 1]) continue;
    std::swap(s[i], s[i + 1]);
    visit(std::string_view(s));
    std::swap(s[i], s[i + 1]);
  }
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && word[i] == word[i - 1]) continue;  // same string again
    s.assign(word, 0, i);
    s.append(word, i + 1, std::string::npos);
    if (!s.empty()) visit(std::string_view(s));
  }
  s = word;
  for (size_t i = 0; i < n; ++i) {
    const char keep = s[i];
    for (const char* a = kAlphabet; *a != '\0'; ++a) {
      if (*a == keep) continue;
      s[i] = *a;
      visit(std::string_view(s));
    }
    s[i] = keep;
  }
  if (n + 1 > kMaxWord) return;
  for (size_t i = 0; i <= n; ++i) {
    s.assign(word, 0, i);
    s.push_back(' ');
    s.append(word, i, std::string::npos);
    for (const char* a = kAlphabet; *a != '\0'; ++a) {
      s[i] = *a;
      visit(std::string_view(s));
    }
  }
}

bool HasUpper(std::string_view s) {
  for (char c : s) {
    if (RankIsUpper(static_cast<uint8_t>(c))) return true;
  }
  return false;
}

// The SCOWL level of a lower-case form (each word of a split), or -1.
int LevelOf(const FrequencyTable& table, const std::string& lower) {
  int level = -1;
  size_t start = 0;
  while (start <= lower.size()) {
    size_t blank = lower.find(' ', start);
    if (blank == std::string::npos) blank = lower.size();
    const int part =
        table.LowestLevel(std::string_view(lower).substr(start, blank - start));
    if (part < 0) return -1;
    level = std::max(level, part);
    start = blank + 1;
  }
  return level;
}

// The possessive ending the engine strips and puts back, or "".
std::string PossessiveEnding(std::string_view word) {
  const size_t n = word.size();
  if (n >= 3 && word[n - 2] == '\'' &&
      (word[n - 1] == 's' || word[n - 1] == 'S'))
    return std::string(word.substr(n - 2));
  if (n >= 3 && (word[n - 2] == 's' || word[n - 2] == 'S') &&
      word[n - 1] == '\'')
    return "'";
  return "";
}

// Puts the word's possessive ending back on a suggestion, as the engine does.
void RestoreEnding(std::string_view word, const std::string& ending,
                   std::string* form) {
  if (ending.empty()) return;
  if (ending == "'") {
    const bool ends_in_s =
        !form->empty() && (form->back() == 's' || form->back() == 'S');
    form->append(ends_in_s ? "'" : std::string("'") + word[word.size() - 2]);
  } else {
    form->append(ending);
  }
}

// A suggestion without the possessive ending that RestoreEnding put back.
std::string WithoutEnding(const std::string& form, const std::string& ending) {
  if (ending.empty()) return form;
  const size_t n = form.size();
  if (n >= 3 && form[n - 2] == '\'' &&
      (form[n - 1] == 's' || form[n - 1] == 'S'))
    return form.substr(0, n - 2);
  if (n >= 2 && form[n - 1] == '\'') return form.substr(0, n - 1);
  return form;
}

// True when the session accepts the form (each word of a split).
bool Accepted(int16_t session, const std::string& form) {
  char other[kMaxWord + 1];
  size_t start = 0;
  while (start <= form.size()) {
    size_t blank = form.find(' ', start);
    if (blank == std::string::npos) blank = form.size();
    const std::string part = form.substr(start, blank - start);
    if (VELT_CheckWord(session, part.c_str(), other, sizeof other) != 0) {
      return false;
    }
    start = blank + 1;
  }
  return true;
}

}  // namespace

const RankModel& DefaultRankModel() {
  static const RankModel model;
  return model;
}

int RankSuggestions(const RankRequest& request, const RankModel& model,
                    std::vector<std::string>* out) {
  out->clear();
  if (request.count <= 0) return 0;
  const int16_t session = request.session;
  const std::string_view word = request.word;
  if (request.exact_order) {
    return EngineSuggest(session, word,
                         request.depth > 0 ? request.depth : kExactDepth,
                         request.count, out);
  }
  const int depth = request.depth > 0 ? request.depth : model.engine_depth;
  std::vector<std::string> engine;
  const int rc =
      EngineSuggest(session, word, depth,
                    std::max(request.count, model.engine_list), &engine);
  if (rc < 0) return rc;
  const bool accented_caps =
      VELT_GetOption(session, VELT_OPT_ALLOW_ACCENTED_CAPS) == 1;
  const bool strip = VELT_GetOption(session, VELT_OPT_STRIP_POSSESSIVES) == 1;

  std::vector<Candidate> candidates;
  std::unordered_map<std::string, size_t> index;  // form -> candidate
  auto offer = [&](std::string form) {
    if (form.empty()) return;
    if (index.emplace(form, candidates.size()).second) {
      candidates.push_back({std::move(form), 0});
    }
  };
  for (auto& form : engine) offer(std::move(form));

  // A change entry of a lexicon for this very word stays first.
  std::string pinned;
  {
    std::string w(word);
    char other[kMaxWord + 1] = "";
    const int16_t result =
        VELT_CheckWord(session, w.c_str(), other, sizeof other);
    if (result > 0 &&
        (result & (VELT_RESULT_AUTO_CHANGE | VELT_RESULT_CONDITIONAL_CHANGE)) &&
        other[0] != '\0') {
      pinned = other;
    }
  }

  const std::string ending = strip ? PossessiveEnding(word) : "";
  const std::string_view base = word.substr(0, word.size() - ending.size());
  const std::string lower = RankLower(base);
  const FrequencyTable* table = request.frequencies;
  // Own candidates, checked against the session before they are offered.
  std::vector<std::string> own;
  if (!lower.empty() && lower.size() <= kMaxWord) {
    // With an index: the edits are gathered first and their slots fetched
    // ahead, then looked up.
    std::string edits;
    std::vector<std::pair<uint32_t, uint8_t>> spans;
    ForEachEdit(lower, [&](std::string_view edit_view) {
      if (table != nullptr) {
        spans.emplace_back(static_cast<uint32_t>(edits.size()),
                           static_cast<uint8_t>(edit_view.size()));
        edits.append(edit_view);
        table->Prefetch(edit_view);
        return;
      }
      // No index of the dictionary: ask the session for each edit.
      const std::string edit(edit_view);
      char other[kMaxWord + 1];
      const int16_t result =
          VELT_CheckWord(session, edit.c_str(), other, sizeof other);
      if (result == 0) {
        own.push_back(edit);
      } else if (result > 0 && (result & VELT_RESULT_CAPITALIZATION)) {
        std::string capital = edit;
        capital[0] =
            static_cast<char>(RankToUpper(static_cast<uint8_t>(capital[0])));
        own.push_back(std::move(capital));
      }
    });
    for (const auto& [start, size] : spans) {
      table->ForEachForm(std::string_view(edits).substr(start, size),
                         [&](uint32_t i) { own.emplace_back(table->Word(i)); });
    }
    if (table != nullptr) {
      for (uint32_t i :
           table->SoundNeighbours(SoundKey(lower), model.sound_limit)) {
        const std::string_view w = table->Word(i);
        const size_t n = lower.size();
        if (w.size() + 2 < n || w.size() > n + 2) continue;
        own.emplace_back(w);
      }
    }
  }
  for (std::string& form : own) {
    RankMatchCase(word, accented_caps, &form);
    RestoreEnding(word, ending, &form);
    offer(std::move(form));
  }

  const std::string word_lower = RankLower(word);
  const std::string word_key = SoundKey(word_lower);
  const bool word_has_upper = HasUpper(word);
  for (Candidate& c : candidates) {
    const std::string c_lower = RankLower(c.form);
    double cost = EditCost(word_lower, c_lower, model.edit);
    // People seldom miss the first letter, but do exchange the first two.
    const bool first_two_exchanged =
        c_lower.size() >= 2 && word_lower.size() >= 2 &&
        c_lower[0] == word_lower[1] && c_lower[1] == word_lower[0];
    if (!c_lower.empty() && !word_lower.empty() && !first_two_exchanged &&
        RankBaseLetter(static_cast<uint8_t>(c_lower[0])) !=
            RankBaseLetter(static_cast<uint8_t>(word_lower[0]))) {
      cost += model.first_letter;
    }
    if (!word_key.empty() && SoundKey(c_lower) == word_key) {
      cost -= model.sound_alike;
    }
    if (!word_has_upper && HasUpper(c.form)) cost += model.capitalised;
    if (c.form.find(' ') != std::string::npos) cost += model.split;
    if (table != nullptr) {
      const int level =
          LevelOf(*table, RankLower(WithoutEnding(c.form, ending)));
      if (level < 0 || level >= kUnlistedLevel) {
        cost += model.per_level * (95 - 10) + model.unlisted;
      } else {
        cost += model.per_level * (level - 10);
      }
    }
    c.cost = cost;
  }
  std::vector<size_t> order(candidates.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (candidates[a].cost != candidates[b].cost) {
      return candidates[a].cost < candidates[b].cost;
    }
    return candidates[a].form < candidates[b].form;
  });
  if (!pinned.empty()) out->push_back(pinned);
  for (size_t i : order) {
    if (static_cast<int>(out->size()) >= request.count) break;
    const Candidate& c = candidates[i];
    if (c.form == pinned) continue;
    // Every suggestion must pass a check of the session: the engine's
    // search can offer a word that a lexicon with a higher id excludes.
    if (!Accepted(session, WithoutEnding(c.form, ending))) continue;
    out->push_back(c.form);
  }
  return 0;
}

}  // namespace velt
