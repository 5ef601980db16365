// The word-frequency side file: what is written reads back, its indexes
// find every form, and damaged files are refused with a reason.
#include "rank/frequency_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rank/sound_key.h"
#include "velt.h"

namespace velt {
namespace {

namespace fs = std::filesystem;

// The suffix is the address of the caller's string, not a counter, so two calls are not sure to
// give different paths. Each test therefore calls this once and keeps the result.
std::string TempPath(const std::string& name) {
  return (fs::temp_directory_path() /
          (name + "_" + std::to_string(reinterpret_cast<uintptr_t>(&name))))
      .string();
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The empty braces make an end-of-stream iterator, so the copy runs to the end of the file. A
  // file that can't be opened gives an empty vector, which the size check in the damage test would
  // catch.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Twelve entries but eleven words: "the" comes twice, with levels 10 and 50. Paris/paris and US/us
// differ only in case, caf\xE9 has a byte above 0x7F, and fysics/physics serve the sound look-up.
// The tests below depend on these words and levels.
const std::vector<std::pair<std::string, uint8_t>> kWords = {
    {"the", 10},     {"then", 10},    {"Paris", 35},   {"paris", 80},
    {"US", 20},      {"us", 10},      {"zygote", 60},  {"caf\xE9", 50},
    {"they're", 20}, {"fysics", 100}, {"physics", 35}, {"the", 50},
};

class WrittenTable : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = TempPath("velt_frq_table");
    std::string message;
    // A failed ASSERT here makes gtest skip the test body, so no test uses a null table_. TearDown
    // still runs and removes the file.
    ASSERT_EQ(0, WriteFrequencyFile(path_, kWords, &message)) << message;
    ASSERT_EQ(0, FrequencyTable::Load(path_, &table_, &message)) << message;
  }
  void TearDown() override { fs::remove(path_); }
  std::string path_;
  std::unique_ptr<FrequencyTable> table_;
};

TEST_F(WrittenTable, EveryWordReadsBackSortedWithItsCommonestLevel) {
  ASSERT_EQ(11u, table_->size());  // "the" twice is one word
  for (uint32_t i = 1; i < table_->size(); ++i) {
    // Strictly less, so this proves both the order and that no word is stored twice. string_view
    // compares bytes as unsigned, which puts capitals before small letters and caf\xE9 after every
    // ASCII word starting with "caf".
    EXPECT_LT(table_->Word(i - 1), table_->Word(i));
  }
  for (const auto& [word, level] : kWords) {
    std::vector<uint32_t> found;
    std::string lower = word;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    // The look-up visits both Paris and paris for "paris", so the exact comparison picks out the
    // one form under test.
    table_->ForEachForm(lower, [&](uint32_t i) {
      if (table_->Word(i) == word) found.push_back(i);
    });
    ASSERT_EQ(1u, found.size()) << word;
    // The second "the" entry carries 50 but must also read back as 10, because the smaller level
    // of a duplicate is kept.
    EXPECT_EQ(word == "the" ? 10 : level, table_->LevelOf(found[0])) << word;
  }
}

// The lowest level is taken over all the forms: Paris 35 and paris 80 give 35. A mere prefix
// ("pari") or a word without its apostrophe ("theyre") must find nothing and give -1.
TEST_F(WrittenTable, LoweredLookUpFindsEveryCaseForm) {
  const struct {
    const char* lower;
    std::vector<std::string> forms;
    int lowest;
  } kCases[] = {
      {"paris", {"Paris", "paris"}, 35},
      {"us", {"US", "us"}, 10},
      {"caf\xE9", {"caf\xE9"}, 50},
      {"they're", {"they're"}, 20},
      {"pari", {}, -1},
      {"theyre", {}, -1},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> forms;
    table_->ForEachForm(
        c.lower, [&](uint32_t i) { forms.emplace_back(table_->Word(i)); });
    // Forms are visited in the order of their slots, which depends on the hash, so they are sorted
    // before the comparison.
    std::sort(forms.begin(), forms.end());
    EXPECT_EQ(c.forms, forms) << c.lower;
    EXPECT_EQ(c.lowest, table_->LowestLevel(c.lower)) << c.lower;
  }
}

// The misspelling itself is not in the table; only its key leads to the two words. A limit of 1
// must cut that pair to one, and an empty key has no neighbours.
TEST_F(WrittenTable, SoundNeighboursShareTheKey) {
  std::vector<std::string> words;
  for (uint32_t i : table_->SoundNeighbours(SoundKey("fisiks"), 10)) {
    words.emplace_back(table_->Word(i));
  }
  std::sort(words.begin(), words.end());
  EXPECT_EQ((std::vector<std::string>{"fysics", "physics"}), words);
  EXPECT_EQ(1u, table_->SoundNeighbours(SoundKey("fisiks"), 1).size());
  EXPECT_TRUE(table_->SoundNeighbours("", 10).empty());
}

TEST_F(WrittenTable, RewritingReplacesTheFileWithoutLeftovers) {
  std::string message;
  ASSERT_EQ(0, WriteFrequencyFile(path_, {{"only", 10}}, &message));
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
  // Loading into the same pointer replaces the table of eleven words that SetUp made, so a size of
  // 1 can only come from the new file.
  ASSERT_EQ(0, FrequencyTable::Load(path_, &table_, &message));
  EXPECT_EQ(1u, table_->size());
}

TEST(FrequencyFile, WordsThatCannotBeStoredAreRefused) {
  const std::string path = TempPath("velt_frq_refused");
  // Each list breaks one rule, just outside its limit where there is one: 64 bytes against 63,
  // levels 0 and 101 against 1..100. The explicit length 3 keeps the NUL inside the string, where
  // a plain literal would end at it.
  const std::vector<std::pair<std::string, uint8_t>> kBad[] = {
      {{"", 10}},
      {{std::string(64, 'a'), 10}},
      {{std::string("a\0b", 3), 10}},
      {{"word", 0}},
      {{"word", 101}},
  };
  for (const auto& words : kBad) {
    std::string message;
    EXPECT_EQ(VELT_ERR_BAD_WORD, WriteFrequencyFile(path, words, &message));
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(fs::exists(path));
  }
}

TEST(FrequencyFile, DamagedFilesAreRefusedWithAReason) {
  const std::string path = TempPath("velt_frq_damaged");
  std::string message;
  ASSERT_EQ(0, WriteFrequencyFile(path, {{"abc", 10}, {"abd", 20}}, &message));
  const std::vector<uint8_t> good = ReadBytes(path);
  fs::remove(path);
  // Header (12 bytes), then "abc": 10 0 3 'a' 'b' 'c', "abd": 20 2 1 'd'.
  ASSERT_EQ(12u + 6 + 4, good.size());
  std::unique_ptr<FrequencyTable> table;
  // The undamaged bytes must parse first; otherwise the refusals below could come from something
  // other than the damage.
  ASSERT_EQ(0,
            FrequencyTable::Parse(good.data(), good.size(), &table, &message));
  const struct {
    const char* what;
    size_t at;  // byte changed, or the size the file is cut to
    int value;  // new byte; -1: cut at `at`
    const char* reason;
  } kDamage[] = {
      {"magic", 0, 'X', "header"},
      {"empty", 0, -1, "header"},
      {"count too large", 8, 200, "count"},
      {"cut in an entry", 20, -1, "cut"},
      {"cut in the header", 10, -1, "header"},
      {"level 0", 12, 0, "level"},
      {"level 101", 12, 101, "level"},
      {"shared beyond the previous word", 19, 4, "length"},
      {"empty suffix", 20, 0, "length"},
      {"suffix past the end", 20, 9, "length"},
      {"out of order", 21, 'a', "order"},
      {"NUL in a word", 17, 0, "NUL"},
      {"trailing bytes", 22, 'z', "after"},
      {"count smaller than the entries", 8, 1, "after"},
  };
  for (const auto& d : kDamage) {
    std::vector<uint8_t> bytes = good;
    if (d.value < 0) {
      bytes.resize(d.at);
    } else if (d.at >= bytes.size()) {
      // An offset equal to the size, as in "trailing bytes" (22), adds a byte instead of changing
      // one.
      bytes.push_back(static_cast<uint8_t>(d.value));
    } else {
      bytes[d.at] = static_cast<uint8_t>(d.value);
    }
    // Cleared on each round, so that the null table and the reason checked below come from this
    // call and not from an earlier one.
    table.reset();
    message.clear();
    EXPECT_EQ(
        VELT_ERR_BAD_FORMAT,
        FrequencyTable::Parse(bytes.data(), bytes.size(), &table, &message))
        << d.what;
    EXPECT_EQ(nullptr, table) << d.what;
    EXPECT_NE(std::string::npos, message.find(d.reason))
        << d.what << ": " << message;
  }
}

TEST(FrequencyFile, MissingFilesAndDirectoriesAreNotFound) {
  std::unique_ptr<FrequencyTable> table;
  std::string message;
  EXPECT_EQ(VELT_ERR_FILE_NOT_FOUND,
            FrequencyTable::Load("/nonexistent/x.frq", &table, &message));
  EXPECT_NE(std::string::npos, message.find("/nonexistent/x.frq"));
  // A directory exists but can't be loaded as a file; it must give the same code as a missing
  // path, not a read error.
  EXPECT_EQ(VELT_ERR_FILE_NOT_FOUND,
            FrequencyTable::Load(fs::temp_directory_path().string(), &table,
                                 &message));
}

}  // namespace
}  // namespace velt
