// The fixture of the hostile-input suites: guarded caller buffers, hostile
// words, and a session with a temporary, a text and a compressed lexicon
// that must still work when each test ends.
#ifndef VELT_TESTS_HOSTILE_FIXTURE_H_
#define VELT_TESTS_HOSTILE_FIXTURE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "velt.h"

namespace velt {

namespace fs = std::filesystem;

constexpr unsigned char kFill = 0xA5;
constexpr size_t kGuard = 32;

// A caller's buffer with guard bytes on both sides: whatever the engine
// writes outside [0, limit) shows.
class Guarded {
 public:
  explicit Guarded(int64_t size)
      : size_(size > 0 ? static_cast<size_t>(size) : 0),
        bytes_(size_ + 2 * kGuard, kFill) {}
  char* get() { return reinterpret_cast<char*>(bytes_.data() + kGuard); }
  // Nothing was written before the buffer or at or after byte limit.
  bool UntouchedOutside(size_t limit) const {
    for (size_t i = 0; i < bytes_.size(); ++i) {
      if ((i < kGuard || i >= kGuard + limit) && bytes_[i] != kFill) {
        return false;
      }
    }
    return true;
  }
  bool Intact() const { return UntouchedOutside(size_); }
  // The bytes up to the first NUL within the size; npos-length when none.
  bool Terminated() const {
    return std::memchr(bytes_.data() + kGuard, 0, size_) != nullptr;
  }
  std::string Text() const {
    return std::string(reinterpret_cast<const char*>(bytes_.data() + kGuard));
  }
  // The whole buffer as the engine left it.
  std::string Raw() const {
    return std::string(reinterpret_cast<const char*>(bytes_.data() + kGuard),
                       size_);
  }

 private:
  size_t size_;
  std::vector<unsigned char> bytes_;
};

// 16-bit scores between guard elements.
class GuardedScores {
 public:
  explicit GuardedScores(int32_t count)
      : count_(count > 0 ? static_cast<size_t>(count) : 0),
        scores_(count_ + 2 * kGuard, kSentinel) {}
  int16_t* get() { return scores_.data() + kGuard; }
  bool UntouchedOutside(size_t limit) const {
    for (size_t i = 0; i < scores_.size(); ++i) {
      if ((i < kGuard || i >= kGuard + limit) && scores_[i] != kSentinel) {
        return false;
      }
    }
    return true;
  }

 private:
  static constexpr int16_t kSentinel = 0x5A5A;
  size_t count_;
  std::vector<int16_t> scores_;
};

inline std::string Bytes(int first, int last) {
  std::string s;
  for (int c = first; c <= last; ++c) s += static_cast<char>(c);
  return s;
}

inline std::string Repeat(const std::string& unit, size_t times) {
  std::string s;
  for (size_t i = 0; i < times; ++i) s += unit;
  return s;
}

// Words no call should choke on, with what they stand for.
struct HostileWord {
  const char* what;
  std::string word;
};

inline std::vector<HostileWord> HostileWords() {
  return {
      {"empty", ""},
      {"63 letters", std::string(63, 'a')},
      {"64 letters", std::string(64, 'a')},
      {"65 letters", std::string(65, 'a')},
      {"1000 letters", std::string(1000, 'a')},
      {"40000 letters", std::string(40000, 'a')},
      {"control bytes", Bytes(0x01, 0x1F)},
      {"high bytes", Bytes(0x80, 0xFF)},
      {"63 capital A", std::string(63, 'A')},
      {"63 accented capitals", std::string(63, '\xC9')},
      {"63 y-diaeresis", std::string(63, '\xFF')},
      {"capital then 62 lower", "A" + std::string(62, 'a')},
      {"only an apostrophe s", "'s"},
      {"apostrophes", std::string(70, '\'')},
      {"hyphens", std::string(70, '-')},
      {"1000 hyphenated parts", Repeat("a-", 500)},
      {"1000 contracted parts", Repeat("a'", 500)},
      {"periods", Repeat("a.", 40)},
      {"digits", std::string(80, '7')},
      {"mixed case", Repeat("aB", 40)},
      {"possessive of 63", std::string(63, 'a') + "'s"},
      {"blanks", std::string(100, ' ')},
  };
}

// Whether a NUL-separated list (ended by an empty string) holds word.
inline bool ListHas(const std::string& raw, const std::string& word) {
  for (size_t i = 0; i < raw.size() && raw[i] != '\0';
       i = raw.find('\0', i) + 1) {
    if (raw.compare(i, word.size() + 1, word.c_str(), word.size() + 1) == 0) {
      return true;
    }
  }
  return false;
}

class HostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velt_hostile_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    session_ = VELT_OpenSession();
    ASSERT_GE(session_, 0);
    temp_ = VELT_CreateLex(session_, nullptr, VELT_LANGUAGE_UNSPECIFIED);
    ASSERT_GE(temp_, 0);
    ASSERT_EQ(0, VELT_AddToLex(session_, temp_, "teh", 'a', "the"));
    ASSERT_EQ(0, VELT_AddToLex(session_, temp_, "recieve", 'c', "receive"));
    ASSERT_EQ(0, VELT_AddToLex(session_, temp_, "Paris", 'i', nullptr));
    text_path_ = Path("user.tlx");
    text_ = VELT_CreateLex(session_, text_path_.c_str(), 0x656E);
    ASSERT_GE(text_, 0);
    ASSERT_EQ(0, VELT_AddToLex(session_, text_, "velt", 'i', nullptr));
    clx_path_ = BuildClx("main", {"cat", "dog", "hello", "the", "world"});
    clx_ = VELT_OpenLex(session_, clx_path_.c_str(), 100000);
    ASSERT_GE(clx_, 0);
  }

  void TearDown() override {
    if (session_ >= 0) {
      ExpectSessionWorks();
      EXPECT_EQ(0, VELT_CloseSession(session_));
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& name) const {
    return (dir_ / name).string();
  }

  void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

  std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A compressed lexicon of the sorted words, built through the exports.
  std::string BuildClx(const std::string& name,
                       const std::vector<std::string>& words) {
    const std::string list = Path(name + ".txt");
    std::string bytes;
    for (const auto& w : words) bytes += w + "\r\n";
    WriteFile(list, bytes);
    const std::string clx = Path(name + ".clx");
    uint32_t lines = 0;
    EXPECT_EQ(0, VELT_CompressLexInit(session_, clx.c_str(), nullptr, 0x656E,
                                      &lines));
    EXPECT_EQ(0, VELT_CompressLexFile(session_, list.c_str(), &lines));
    EXPECT_EQ(0, VELT_CompressLexEnd(session_));
    return clx;
  }

  // What every test leaves behind: a session that still checks, suggests
  // and finds with the lexicons it had.
  void ExpectSessionWorks() {
    Guarded other(64);
    EXPECT_EQ(
        0, VELT_CheckWord(session_, "hello world velt Paris", other.get(), 64));
    EXPECT_EQ(VELT_RESULT_AUTO_CHANGE,
              VELT_CheckWord(session_, "teh", other.get(), 64));
    EXPECT_EQ("the", other.Text());
    EXPECT_EQ(VELT_RESULT_MISSPELLED,
              VELT_CheckWord(session_, "wrold", other.get(), 64));
    EXPECT_TRUE(other.Intact());
    Guarded list(256);
    int16_t scores[8] = {};
    ASSERT_EQ(0,
              VELT_Suggest(session_, "wrold", 100, list.get(), 256, scores, 8));
    EXPECT_TRUE(ListHas(list.Raw(), "world"));
    EXPECT_EQ('i', VELT_FindLexWord(session_, clx_, "dog", nullptr, 0));
    EXPECT_EQ('i', VELT_FindLexWord(session_, text_, "velt", nullptr, 0));
  }

  // A block over a copy of text, in a buffer of size bytes.
  int16_t OpenCopy(const std::string& text, int32_t size) {
    std::vector<char> host(text.begin(), text.end());
    host.push_back('\0');
    return VELT_OpenBlock(session_, host.data(),
                          static_cast<int32_t>(text.size()), size, 1);
  }

  std::string BlockText(int16_t block) {
    int32_t length = -1;
    EXPECT_EQ(0, VELT_GetBlockInfo(session_, block, &length, nullptr, nullptr,
                                   nullptr));
    std::vector<char> buffer(static_cast<size_t>(length) + 1, 'x');
    EXPECT_EQ(0, VELT_GetBlock(session_, block, buffer.data(), length + 1));
    return std::string(buffer.data());
  }

  int32_t Cursor(int16_t block) {
    int32_t cursor = -1;
    EXPECT_EQ(0, VELT_GetBlockInfo(session_, block, nullptr, nullptr, &cursor,
                                   nullptr));
    return cursor;
  }

  fs::path dir_;
  int16_t session_ = -1;
  int16_t temp_ = -1;
  int16_t text_ = -1;
  int16_t clx_ = -1;
  std::string text_path_;
  std::string clx_path_;
};

// The entries of a lexicon as a sorted list of "word\tA other" texts.
inline std::vector<std::string> Entries(int16_t session, int16_t lex) {
  int32_t size = 0;
  EXPECT_EQ(0, VELT_GetLexInfo(session, lex, &size, nullptr, nullptr));
  std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 1));
  EXPECT_LE(0, VELT_GetLex(session, lex, buffer.data(), size));
  std::vector<std::string> entries;
  for (const char* p = buffer.data(); *p != '\0'; p += std::strlen(p) + 1) {
    entries.emplace_back(p);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace velt

#endif  // VELT_TESTS_HOSTILE_FIXTURE_H_
