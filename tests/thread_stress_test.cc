// Threads through the exported calls, in both shapes a host uses: each
// thread on a session of its own, and several threads checking through one
// shared session and its lexicons (compressed with and without a budget,
// and a user dictionary that another session keeps changing). Every answer
// must equal the one a single thread got; the ThreadSanitizer stage of
// scripts/test.sh runs this to find the races themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "velt.h"

namespace {

constexpr int kThreads = 4;

// What one thread learns about a word: check bits, the user lexicon's
// answer and the suggestions.
struct Answer {
  int16_t check;
  int16_t find;
  std::string suggestions;
  bool operator==(const Answer&) const = default;
};

class ThreadStressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "velt_thread_stress_" +
           std::to_string(std::random_device{}()) + "/";
    std::filesystem::create_directories(dir_);
    std::mt19937 random(7);
    std::set<std::string> words;
    while (words.size() < 6000) {
      std::string w;
      const int length = 3 + static_cast<int>(random() % 8);
      for (int i = 0; i < length; ++i)
        w += static_cast<char>('a' + random() % 26);
      words.insert(w);
    }
    const std::string list = dir_ + "words.txt";
    {
      std::ofstream out(list, std::ios::binary);
      for (const std::string& w : words) out << w << "\r\n";
    }
    clx_ = dir_ + "main.clx";
    tlx_ = dir_ + "user.tlx";
    {
      std::ofstream out(tlx_, std::ios::binary);
      out << "#LID 24941\r\nuserword\ti\r\nteh\tathe\r\n";
    }
    const int16_t session = VELT_OpenSession();
    ASSERT_GE(session, 0);
    uint32_t lines = 0;
    ASSERT_EQ(
        VELT_CompressLexInit(session, clx_.c_str(), nullptr, 0x616D, &lines),
        0);
    ASSERT_EQ(VELT_CompressLexFile(session, list.c_str(), &lines), 0);
    ASSERT_EQ(VELT_CompressLexEnd(session), 0);
    VELT_CloseSession(session);
    // Known words, the same with one letter changed, and capitalised ones.
    for (const std::string& w : words) {
      if (random() % 16 != 0) continue;
      queries_.push_back(w);
      std::string typo = w;
      typo[random() % typo.size()] = static_cast<char>('a' + random() % 26);
      queries_.push_back(typo);
      std::string capital = w;
      capital[0] = static_cast<char>(capital[0] - 32);
      queries_.push_back(capital);
    }
    queries_.push_back("userword");
    queries_.push_back("teh");
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A session with the main lexicon (under budget when given) and the user
  // lexicon; *user receives the user lexicon's id.
  int16_t OpenChecking(int32_t budget, int16_t* user) {
    const int16_t session = VELT_OpenSession();
    if (session < 0) return session;
    if (VELT_OpenLex(session, clx_.c_str(), budget) < 0) return -1;
    *user = VELT_OpenLex(session, tlx_.c_str(), 0);
    return *user < 0 ? -1 : session;
  }

  static Answer Ask(int16_t session, int16_t user, const std::string& word,
                    bool suggest) {
    Answer answer;
    char other[64];
    answer.check = VELT_CheckWord(session, word.c_str(), other, sizeof other);
    answer.find =
        VELT_FindLexWord(session, user, word.c_str(), other, sizeof other);
    if (suggest) {
      char list[10 * 64 + 1];
      int16_t scores[10];
      if (VELT_Suggest(session, word.c_str(), 50, list, sizeof list, scores,
                       10) == 0) {
        for (const char* p = list; *p != '\0'; p += std::strlen(p) + 1) {
          answer.suggestions += p;
          answer.suggestions += ',';
        }
      } else {
        answer.suggestions = "<error>";
      }
    }
    return answer;
  }

  // Problems found walking a block of the queries from start to end.
  static int BlockProblems(int16_t session, const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(text.size() + 1, '\0');
    const int16_t block = VELT_OpenBlock(
        session, buffer.data(), static_cast<int32_t>(text.size()),
        static_cast<int32_t>(buffer.size()), 1);
    if (block < 0) return -1;
    int problems = 0;
    for (;;) {
      char word[64];
      char other[64];
      const int16_t bits = VELT_CheckBlock(session, block, word, sizeof word,
                                           other, sizeof other);
      if (bits < 0) return -1;
      if (bits & VELT_RESULT_END_OF_BLOCK) break;
      ++problems;
      if (VELT_NextBlockWord(session, block) != 0) break;
    }
    VELT_CloseBlock(session, block);
    return problems;
  }

  std::string BlockText(size_t from, size_t count) const {
    std::string text;
    for (size_t i = from; i < from + count && i < queries_.size(); ++i) {
      text += queries_[i] + " ";
    }
    return text;
  }

  std::string dir_;
  std::string clx_;
  std::string tlx_;
  std::vector<std::string> queries_;
};

// Suggestions cost most; every sixteenth word gets them.
bool Suggests(size_t i) { return i % 16 == 0; }

TEST_F(ThreadStressTest, ThreadsSharingOneSessionGetSingleThreadAnswers) {
  for (int32_t budget : {0, 4096}) {
    SCOPED_TRACE(budget);
    int16_t user = -1;
    const int16_t session = OpenChecking(budget, &user);
    ASSERT_GE(session, 0);
    std::vector<Answer> expected;
    for (size_t i = 0; i < queries_.size(); ++i) {
      expected.push_back(Ask(session, user, queries_[i], Suggests(i)));
    }
    const std::string block_text = BlockText(0, 200);
    const int expected_problems = BlockProblems(session, block_text);
    ASSERT_GT(expected_problems, 0);
    // Reopened so that the threads meet cold segments and an empty cache.
    VELT_CloseSession(session);
    const int16_t shared = OpenChecking(budget, &user);
    ASSERT_GE(shared, 0);

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (size_t k = 0; k < queries_.size(); ++k) {
          // Each thread walks the list from another place.
          const size_t i =
              (k + t * queries_.size() / kThreads) % queries_.size();
          if (!(Ask(shared, user, queries_[i], Suggests(i)) == expected[i])) {
            ++wrong;
          }
        }
        if (BlockProblems(shared, block_text) != expected_problems) ++wrong;
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    VELT_CloseSession(shared);
  }
}

TEST_F(ThreadStressTest, ThreadsOnSessionsOfTheirOwnGetSingleThreadAnswers) {
  int16_t user = -1;
  const int16_t session = OpenChecking(0, &user);
  ASSERT_GE(session, 0);
  std::vector<Answer> expected;
  for (size_t i = 0; i < queries_.size(); ++i) {
    expected.push_back(Ask(session, user, queries_[i], Suggests(i)));
  }
  VELT_CloseSession(session);
  std::atomic<int> wrong{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2 * kThreads; ++t) {
    threads.emplace_back([&, t] {
      int16_t own_user = -1;
      const int16_t own = OpenChecking(t % 2 == 0 ? 0 : 8192, &own_user);
      if (own < 0) {
        ++failed;
        return;
      }
      for (size_t i = t; i < queries_.size(); i += 3) {
        if (!(Ask(own, own_user, queries_[i], Suggests(i)) == expected[i])) {
          ++wrong;
        }
      }
      VELT_CloseSession(own);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(wrong.load(), 0);
}

// Readers of one session's user dictionary while another session adds to
// the same file: the readers' copy is swapped under them (at most once a
// second), and every look-up sees a whole copy.
TEST_F(ThreadStressTest, ReadersOfAUserDictionaryThatAnotherSessionChanges) {
  int16_t user = -1;
  const int16_t shared = OpenChecking(0, &user);
  ASSERT_GE(shared, 0);
  const int16_t writer_session = VELT_OpenSession();
  ASSERT_GE(writer_session, 0);
  const int16_t writer = VELT_OpenLex(writer_session, tlx_.c_str(), 0);
  ASSERT_GE(writer, 0);
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < kThreads; ++t) {
    readers.emplace_back([&] {
      char other[64];
      while (!done.load()) {
        if (VELT_FindLexWord(shared, user, "userword", other, sizeof other) !=
            'i') {
          ++wrong;
        }
        if (VELT_CheckWord(shared, "userword", other, sizeof other) != 0) {
          ++wrong;
        }
      }
    });
  }
  const auto start = std::chrono::steady_clock::now();
  int added = 0;
  // Long enough for the readers to swap in new copies more than once.
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
    const std::string word = "added" + std::to_string(added);
    if (VELT_AddToLex(writer_session, writer, word.c_str(), 'i', "") == 0) {
      ++added;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  done = true;
  for (auto& thread : readers) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  ASSERT_GT(added, 0);
  // The readers' session sees the other session's words without a change
  // of its own (after the next check of the file's stamp).
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  char other[64];
  const std::string last = "added" + std::to_string(added - 1);
  EXPECT_EQ(VELT_FindLexWord(shared, user, last.c_str(), other, sizeof other),
            'i');
  VELT_CloseSession(writer_session);
  VELT_CloseSession(shared);
}

}  // namespace
