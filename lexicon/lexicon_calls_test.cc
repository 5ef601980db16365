// The exported lexicon calls: ids and their reuse, results and log lines,
// normalisation of words, the word list, file recognition on open, and which
// calls work on a lexicon without holding the engine lock.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/call_frame.h"
#include "engine/session.h"
#include "engine/slot_table.h"
#include "lexicon/lexicon.h"
#include "lexicon/temp_lexicon.h"
#include "platform/engine_lock.h"
#include "tests/log_capture.h"
#include "velt.h"

namespace velt {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// Drives the exported lexicon calls through a real session and compares return codes, word lists
// and captured log lines with exact expected values. The fixture opens one session per test, and
// the tests reach lexicons by the ids the calls hand back. Log lines gather in a shared capture,
// so a test takes them out before the part it wants to compare. Later tests swap a slot's
// operations for spies, or hold the engine lock from a second thread, to show which work happens
// outside the lock.
class LexCallsTest : public ::testing::Test {
 protected:
  // Drains the log after opening the session, so that a test's first comparison holds only lines
  // its own calls produced.
  void SetUp() override {
    session_ = VELT_OpenSession();
    ASSERT_GE(session_, 0);
    log_.Take();
  }
  // The session is closed before the files are deleted, because some tests end with a lexicon from
  // one of these files still open.
  void TearDown() override {
    VELT_CloseSession(session_);
    for (const std::string& path : files_) std::remove(path.c_str());
  }

  // A file of the test's own holding bytes.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + "velt_lexcalls_" + name;
    // Binary mode keeps the bytes exactly as given, so "\r\n" and embedded NULs reach the lexicon
    // reader unchanged on every platform.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file != nullptr) {
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    }
    // Recorded even if the file could not be written; removing a missing file at teardown merely
    // fails, and that result is ignored.
    files_.push_back(path);
    return path;
  }

  // Returns the raw word list, NULs included, by asking for the size first and then passing a
  // buffer of exactly that size. The 0x7f filler makes any byte the call did not write show up in
  // a comparison. An error code in place of a size falls back to one byte, which keeps data()
  // usable while the checks report the failure.
  std::string List(int16_t lex) {
    int32_t size = 0;
    EXPECT_EQ(VELT_GetLexInfo(session_, lex, &size, nullptr, nullptr), 0);
    std::string buffer(static_cast<size_t>(size > 0 ? size : 1), '\x7f');
    EXPECT_GE(VELT_GetLex(session_, lex, buffer.data(), size), 0);
    return buffer;
  }

  // Gathers one call's result and its three outputs, so that a single EXPECT_EQ compares them all.
  struct Info {
    int16_t rc;
    int32_t size;
    int16_t format;
    int16_t language;
    bool operator==(const Info&) const = default;
  };
  Info GetInfo(int16_t lex) {
    // Format starts at -1 because 0 and 1 are both real answers; an output left unwritten can then
    // be told apart.
    Info info = {0, 0, -1, 0};
    info.rc = VELT_GetLexInfo(session_, lex, &info.size, &info.format,
                              &info.language);
    return info;
  }

  LogCapture log_;
  int16_t session_ = -1;
  std::vector<std::string> files_;
};

// Ids are the lowest free slot: with 0, 1 and 2 taken and 1 closed, the next create gets 1 again,
// and the one after it appends 3. A null name is logged as "temporary lex", while an empty name
// also makes a temporary lexicon but is logged as it stands, hence the two spaces in the second
// line.
TEST_F(LexCallsTest, TemporaryLexiconsAreNamedInTheLogAndIdsAreReused) {
  EXPECT_EQ(VELT_CreateLex(session_, nullptr, 0x6465), 0);
  EXPECT_EQ(VELT_CreateLex(session_, "", 0x6465), 1);
  EXPECT_EQ(VELT_CreateLex(session_, nullptr, 0x6465), 2);
  EXPECT_EQ(VELT_CloseLex(session_, 1), 0);
  EXPECT_EQ(VELT_FindLexWord(session_, 1, "w", nullptr, 0), VELT_ERR_BAD_LEX);
  EXPECT_EQ(VELT_CreateLex(session_, nullptr, 0x6465), 1);
  EXPECT_EQ(VELT_CreateLex(session_, nullptr, 0x6465), 3);
  EXPECT_EQ(log_.Take(), (Lines{
                             "VELT_CreateLex: temporary lex created; id=0",
                             "VELT_CreateLex:  created; id=1",
                             "VELT_CreateLex: temporary lex created; id=2",
                             "VELT_CloseLex: closing 1",
                             "VELT_FindLexWord: bad lex id 1",
                             "VELT_CreateLex: temporary lex created; id=1",
                             "VELT_CreateLex: temporary lex created; id=3",
                         }));
  // Size 1 is the lone terminator of an empty list, and format 1 means editable.
  EXPECT_EQ(GetInfo(1), (Info{0, 1, 1, 0x6465}));
  // Each output pointer may be null; with all three null the call only tells whether the ids are
  // valid.
  EXPECT_EQ(VELT_GetLexInfo(session_, 1, nullptr, nullptr, nullptr), 0);
}

// The action is tested before the call takes the lock or looks at the session, so even session -1
// yields the action error. Letters are logged as numbers ('x' is 120, 'I' is 73), and 'I' is
// refused although 'i' is an action.
TEST_F(LexCallsTest, UnknownActionIsRefusedBeforeIdsAreLookedAt) {
  const int16_t lex = VELT_CreateLex(session_, nullptr, 0);
  log_.Take();
  const struct {
    int16_t session;
    int16_t action;
  } kCases[] = {{-1, 'x'}, {session_, 'x'}, {session_, 0}, {session_, 'I'}};
  for (const auto& c : kCases) {
    EXPECT_EQ(VELT_AddToLex(c.session, lex, "word", c.action, nullptr),
              VELT_ERR_BAD_ACTION);
  }
  EXPECT_EQ(log_.Take(), (Lines{
                             "VELT_AddToLex: unknown action 120",
                             "VELT_AddToLex: unknown action 120",
                             "VELT_AddToLex: unknown action 0",
                             "VELT_AddToLex: unknown action 73",
                         }));
  // The s suffix makes this a string of one NUL byte; a plain "\0" literal would convert to an
  // empty string and not match.
  EXPECT_EQ(List(lex), "\0"s);
}

TEST_F(LexCallsTest, BadIdsAreLoggedWithTheCallsName) {
  const int16_t lex = VELT_CreateLex(session_, nullptr, 0);
  ASSERT_EQ(lex, 0);
  log_.Take();
  char buffer[8];
  int32_t size;
  // The only lexicon has id 0, so -1 and 1 lie just outside the table on either side. The session
  // is checked before the lexicon, so the first two rows fail on the session although their
  // lexicon id is good.
  const struct {
    int16_t session;
    int16_t lex;
    int16_t expected;
  } kIds[] = {{-1, lex, VELT_ERR_BAD_SESSION},
              {static_cast<int16_t>(session_ + 100), lex, VELT_ERR_BAD_SESSION},
              {session_, -1, VELT_ERR_BAD_LEX},
              {session_, 1, VELT_ERR_BAD_LEX}};
  for (const auto& c : kIds) {
    EXPECT_EQ(VELT_AddToLex(c.session, c.lex, "w", 'i', nullptr), c.expected);
    EXPECT_EQ(VELT_DelFromLex(c.session, c.lex, "w"), c.expected);
    EXPECT_EQ(VELT_FindLexWord(c.session, c.lex, "w", buffer, 8), c.expected);
    EXPECT_EQ(VELT_ClearLex(c.session, c.lex), c.expected);
    EXPECT_EQ(VELT_GetLex(c.session, c.lex, buffer, 8), c.expected);
    EXPECT_EQ(VELT_GetLexInfo(c.session, c.lex, &size, nullptr, nullptr),
              c.expected);
    EXPECT_EQ(VELT_CloseLex(c.session, c.lex), c.expected);
    const std::string what =
        c.expected == VELT_ERR_BAD_SESSION
            ? ": bad session id " + std::to_string(c.session)
            : ": bad lex id " + std::to_string(c.lex);
    EXPECT_EQ(log_.Take(), (Lines{
                               "VELT_AddToLex" + what,
                               "VELT_DelFromLex" + what,
                               "VELT_FindLexWord" + what,
                               "VELT_ClearLex" + what,
                               "VELT_GetLex" + what,
                               "VELT_GetLexInfo" + what,
                               "VELT_CloseLex" + what,
                           }));
  }
  // These two calls take no lexicon id, so a bad session is the only id error they can report.
  EXPECT_EQ(VELT_OpenLex(-1, "x.tlx", 0), VELT_ERR_BAD_SESSION);
  EXPECT_EQ(VELT_CreateLex(-1, nullptr, 0), VELT_ERR_BAD_SESSION);
  EXPECT_EQ(log_.Take(), (Lines{"VELT_OpenLex: bad session id -1",
                                "VELT_CreateLex: bad session id -1"}));
}

TEST_F(LexCallsTest, WordsAreNormalisedForAddAndFindButNotForDelete) {
  const int16_t lex = VELT_CreateLex(session_, nullptr, 0);
  // New sessions strip possessives.
  EXPECT_EQ(VELT_AddToLex(session_, lex, "dog's", 'i', nullptr), 0);
  // Only the word itself is normalised. The replacement keeps its possessive, as the list below
  // shows: each entry is word, tab, action letter, replacement and NUL, with one more NUL closing
  // the list.
  EXPECT_EQ(VELT_AddToLex(session_, lex, "teh", 'a', "the's"), 0);
  EXPECT_EQ(List(lex), "dog\ti\0teh\tathe's\0\0"s);
  char other[8] = "";
  // The trailing apostrophe is stripped before the lookup, so "teh'" finds the entry "teh".
  EXPECT_EQ(VELT_FindLexWord(session_, lex, "teh'", other, sizeof other), 'a');
  EXPECT_STREQ(other, "the's");
  EXPECT_EQ(VELT_FindLexWord(session_, lex, "dog's", nullptr, 0), 'i');
  log_.Take();
  // Delete passes its word on unchanged. The entry was stored as "dog", so only that spelling
  // removes it.
  EXPECT_EQ(VELT_DelFromLex(session_, lex, "dog's"), VELT_ERR_WORD_NOT_FOUND);
  EXPECT_EQ(VELT_DelFromLex(session_, lex, "dog"), 0);
  EXPECT_EQ(log_.Take(), (Lines{"VELT_DelFromLex: returning -3"}));

  ASSERT_EQ(VELT_SetOption(session_, VELT_OPT_STRIP_POSSESSIVES, 0), 1);
  // With stripping off, "cat's" is stored whole and "cat" no longer matches it.
  EXPECT_EQ(VELT_AddToLex(session_, lex, "cat's", 'e', nullptr), 0);
  EXPECT_EQ(VELT_FindLexWord(session_, lex, "cat", nullptr, 0),
            VELT_ERR_WORD_NOT_FOUND);
  EXPECT_EQ(VELT_FindLexWord(session_, lex, "cat's", nullptr, 0), 'e');

  // Normalising cuts a word to fit its buffer, so the 80 letters are stored as the first 63, and a
  // lookup of exactly 63 letters finds the entry.
  const std::string long_word(80, 'q');
  EXPECT_EQ(VELT_AddToLex(session_, lex, long_word.c_str(), 'i', nullptr), 0);
  EXPECT_EQ(VELT_FindLexWord(session_, lex, long_word.substr(0, 63).c_str(),
                             nullptr, 0),
            'i');
  EXPECT_EQ(log_.Take(), Lines{});  // not found is not logged
}

// The option is read from the session on each lookup and is not fixed in the lexicon, so switching
// it changes the answer for an entry already stored.
TEST_F(LexCallsTest, CaseSensitiveOptionDecidesCaseOnlyMatches) {
  const int16_t lex = VELT_CreateLex(session_, nullptr, 0);
  EXPECT_EQ(VELT_AddToLex(session_, lex, "Paris", 'i', nullptr), 0);
  ASSERT_EQ(VELT_GetOption(session_, VELT_OPT_CASE_SENSITIVE), 1);
  EXPECT_EQ(VELT_FindLexWord(session_, lex, "paris", nullptr, 0),
            VELT_ERR_WORD_NOT_FOUND);
  VELT_SetOption(session_, VELT_OPT_CASE_SENSITIVE, 0);
  EXPECT_EQ(VELT_FindLexWord(session_, lex, "paris", nullptr, 0), 'i');
}

TEST_F(LexCallsTest, WordListFitsExactlyAndEmptyListIsOneNul) {
  const int16_t lex = VELT_CreateLex(session_, nullptr, 0);
  // Starts as a non-NUL character, so the check below proves that the call wrote the terminator
  // even though it returned zero words.
  char empty[2] = "x";
  EXPECT_EQ(VELT_GetLex(session_, lex, empty, 2), 0);
  EXPECT_EQ(empty[0], '\0');

  EXPECT_EQ(VELT_AddToLex(session_, lex, "b", 'c', "bee"), 0);
  EXPECT_EQ(VELT_AddToLex(session_, lex, "a", 'i', nullptr), 0);
  int32_t size = 0;
  EXPECT_EQ(VELT_GetLexInfo(session_, lex, &size, nullptr, nullptr), 0);
  // Entry a takes 4 bytes (a, tab, i, NUL), entry b takes 7 (b, tab, c, bee, NUL) and the closing
  // NUL 1: 12 in all. One byte less is refused, and the exact size succeeds and returns the number
  // of words. The entries come back sorted, although b was added first.
  ASSERT_EQ(size, 12);
  std::string buffer(12, '\x7f');
  log_.Take();
  EXPECT_EQ(VELT_GetLex(session_, lex, buffer.data(), 11),
            VELT_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(log_.Take(), (Lines{"VELT_GetLex: returning -8"}));
  EXPECT_EQ(VELT_GetLex(session_, lex, buffer.data(), 12), 2);
  EXPECT_EQ(buffer, "a\ti\0b\tcbee\0\0"s);

  EXPECT_EQ(VELT_ClearLex(session_, lex), 0);
  EXPECT_EQ(List(lex), "\0"s);
}

TEST_F(LexCallsTest, OpenRecognisesFilesAndLeavesNoSlotBehindOnFailure) {
  const std::string missing = ::testing::TempDir() + "velt_lexcalls_none.tlx";
  std::string legacy(256, 'w');
  legacy += "\x02\x00\x00\x57"s;
  const std::string legacy_path = WriteFile("legacy.lex", legacy);
  const std::string damaged_path =
      WriteFile("damaged.clx", "\x57\x00\x05\x01garbage"s);
  const std::string empty_path = WriteFile("empty.tlx", "");

  EXPECT_EQ(VELT_OpenLex(session_, missing.c_str(), 0),
            VELT_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(VELT_OpenLex(session_, legacy_path.c_str(), 0),
            VELT_ERR_UNSUPPORTED);
  // A null name is reported as a missing file and shown as an empty name in the log.
  EXPECT_EQ(VELT_OpenLex(session_, nullptr, 0), VELT_ERR_FILE_NOT_FOUND);
  Lines lines = log_.Take();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "VELT_OpenLex(" + missing + "): returning -4");
  EXPECT_EQ(lines[1], "VELT_OpenLex(" + legacy_path + "): returning -13");
  EXPECT_EQ(lines[2], "VELT_OpenLex(): returning -4");

  const int16_t damaged = VELT_OpenLex(session_, damaged_path.c_str(), 0);
  EXPECT_LT(damaged, 0);
  lines = log_.Take();
  ASSERT_FALSE(lines.empty());
  // Only the last line is compared, since opening the file may log lines of its own before the
  // call reports its result.
  EXPECT_EQ(lines.back(), "VELT_OpenLex(" + damaged_path + "): returning " +
                              std::to_string(damaged));
  // A failed open returns before it fills its slot. The slot appended for it stays free, so id 0
  // is still invalid here, and the next successful open receives that same id.
  EXPECT_EQ(VELT_GetLexInfo(session_, 0, nullptr, nullptr, nullptr),
            VELT_ERR_BAD_LEX);
  log_.Take();

  EXPECT_EQ(VELT_OpenLex(session_, empty_path.c_str(), 1000), 0);
  lines = log_.Take();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "VELT_OpenLex: " + empty_path + " opened; id=0");
  // An empty file opens as an editable text lexicon with no words and no stated language.
  EXPECT_EQ(GetInfo(0), (Info{0, 1, 1, VELT_LANGUAGE_UNSPECIFIED}));
  EXPECT_EQ(List(0), "\0"s);
}

// Checks keep the session's lexicon list between calls: every call that
// changes a lexicon slot must make the next check, block check and
// suggestion see the change.
TEST_F(LexCallsTest, EveryChangeOfTheLexiconSlotsReachesTheNextCheck) {
  const std::string tlx = WriteFile("gamma.tlx", "#LID 24941\r\ngamma\ti\r\n");
  const std::string missing = ::testing::TempDir() + "velt_lexcalls_no.tlx";
  // Filled in by the steps below, which capture it by reference, so a later step can close a
  // lexicon that an earlier one made.
  int16_t ids[3] = {-1, -1, -1};
  struct Step {
    const char* what;
    std::function<void()> change;
    int16_t alpha, beta, gamma;  // VELT_CheckWord of each word
  };
  // The steps run in order on one session, each building on the slots left by the one before; 0
  // means the word is known and 1 that it is not. The failing open is there because it still
  // alters the table: with slots 0 to 2 taken it appends slot 3 and leaves it free, and the words
  // must go on being found past that free slot.
  const Step kSteps[] = {
      {"no lexicon", [] {}, 1, 1, 1},
      {"temporary lexicon with alpha",
       [&] {
         ids[0] = VELT_CreateLex(session_, nullptr, 0);
         VELT_AddToLex(session_, ids[0], "alpha", 'i', nullptr);
       },
       0, 1, 1},
      {"second one with beta",
       [&] {
         ids[1] = VELT_CreateLex(session_, "", 0);
         VELT_AddToLex(session_, ids[1], "beta", 'i', nullptr);
       },
       0, 0, 1},
      {"first closed", [&] { VELT_CloseLex(session_, ids[0]); }, 1, 0, 1},
      {"its slot reused, empty",
       [&] { ids[0] = VELT_CreateLex(session_, nullptr, 0); }, 1, 0, 1},
      {"alpha added to it",
       [&] { VELT_AddToLex(session_, ids[0], "alpha", 'i', nullptr); }, 0, 0,
       1},
      {"a file opened",
       [&] { ids[2] = VELT_OpenLex(session_, tlx.c_str(), 0); }, 0, 0, 0},
      {"an open that fails",
       [&] { EXPECT_LT(VELT_OpenLex(session_, missing.c_str(), 0), 0); }, 0, 0,
       0},
      {"beta's lexicon closed", [&] { VELT_CloseLex(session_, ids[1]); }, 0, 1,
       0},
      {"the file closed", [&] { VELT_CloseLex(session_, ids[2]); }, 0, 1, 1},
  };
  for (const Step& step : kSteps) {
    step.change();
    const struct {
      const char* word;
      int16_t expected;
    } kWords[] = {
        {"alpha", step.alpha}, {"beta", step.beta}, {"gamma", step.gamma}};
    for (const auto& w : kWords) {
      char other[64];
      EXPECT_EQ(VELT_CheckWord(session_, w.word, other, sizeof other),
                w.expected)
          << step.what << ": " << w.word;
      char text[16];
      std::snprintf(text, sizeof text, "%s", w.word);
      const int16_t block = VELT_OpenBlock(
          session_, text, static_cast<int32_t>(std::strlen(text)), sizeof text,
          0);
      ASSERT_GE(block, 0);
      char word[64];
      // A block check does not stop at a known word, so where the single check gives 0, this one
      // runs on to the end of the block.
      EXPECT_EQ(VELT_CheckBlock(session_, block, word, sizeof word, other,
                                sizeof other),
                w.expected != 0 ? w.expected : VELT_RESULT_END_OF_BLOCK)
          << step.what << ": " << w.word;
      VELT_CloseBlock(session_, block);
    }
    // A known word is its own first suggestion; an unknown one is not.
    char list[10 * 64 + 1];
    int16_t scores[10];
    ASSERT_EQ(
        VELT_Suggest(session_, "alpha", 50, list, sizeof list, scores, 10), 0);
    // Building the string stops at the first NUL, so only the first suggestion is compared.
    EXPECT_EQ(std::string(list) == "alpha", step.alpha == 0) << step.what;
  }
}

TEST_F(LexCallsTest, CompressedLexiconIsReadOnlyAndLeavesOtherWordAlone) {
  const std::string words = WriteFile("words.txt", "apple\r\nbanana\r\n");
  const std::string clx = ::testing::TempDir() + "velt_lexcalls_words.clx";
  // This file is written by the library and not by WriteFile, so it has to be listed by hand to be
  // removed at teardown.
  files_.push_back(clx);
  uint32_t lines = 0;
  ASSERT_EQ(
      VELT_CompressLexInit(session_, clx.c_str(), nullptr, 0x6465, &lines), 0);
  ASSERT_EQ(VELT_CompressLexFile(session_, words.c_str(), &lines), 0);
  ASSERT_EQ(VELT_CompressLexEnd(session_), 0);
  const int16_t lex = VELT_OpenLex(session_, clx.c_str(), 0);
  ASSERT_GE(lex, 0);

  // The call itself succeeds: a kind without a list size has its error code stored in the size
  // output, while format 0 and the language are still filled in.
  EXPECT_EQ(GetInfo(lex), (Info{0, VELT_ERR_UNSUPPORTED, 0, 0x6465}));

  char other[8] = "keep";
  char list[64];
  log_.Take();
  EXPECT_EQ(VELT_FindLexWord(session_, lex, "banana", other, sizeof other),
            'i');
  // A match in this kind carries no replacement, and the caller's buffer keeps its old contents
  // instead of being emptied.
  EXPECT_STREQ(other, "keep");
  EXPECT_EQ(VELT_FindLexWord(session_, lex, "cherry", other, sizeof other),
            VELT_ERR_WORD_NOT_FOUND);
  EXPECT_EQ(VELT_AddToLex(session_, lex, "cherry", 'i', nullptr),
            VELT_ERR_UNSUPPORTED);
  EXPECT_EQ(VELT_DelFromLex(session_, lex, "apple"), VELT_ERR_UNSUPPORTED);
  EXPECT_EQ(VELT_ClearLex(session_, lex), VELT_ERR_UNSUPPORTED);
  EXPECT_EQ(VELT_GetLex(session_, lex, list, sizeof list),
            VELT_ERR_UNSUPPORTED);
  // Add and clear were refused as well but return their code without logging it, and a word not
  // found is not logged either, so just two lines appear.
  EXPECT_EQ(log_.Take(), (Lines{"VELT_DelFromLex: returning -13",
                                "VELT_GetLex: returning -13"}));
  EXPECT_EQ(VELT_FindLexWord(session_, lex, "apple", nullptr, 0), 'i');
}

// ---- Lock spans
// --------------------------------------------------------------

// Whether another thread can take the engine lock right now.
bool LockIsFree() {
  // The attempt is made on a separate thread so that it competes with whoever holds the lock, even
  // when that is the calling thread. It waits only briefly, gives the lock straight back, and is
  // joined before the result is read.
  bool got = false;
  std::thread probe([&got] {
    got = EngineLock_Acquire(20);
    if (got) EngineLock_Release();
  });
  probe.join();
  return got;
}

// A temporary lexicon whose operations first note whether the engine lock
// was free while they ran.
int g_ops_run = 0;
int g_ops_locked = 0;

void NoteLock() {
  ++g_ops_run;
  if (!LockIsFree()) ++g_ops_locked;
}

// Each spy notes the lock state and then passes its arguments on to the temporary lexicon's
// operation, so the state it receives must belong to a lexicon of that kind.
int16_t SpyAdd(void* s, const char* w, int16_t a, const char* o) {
  NoteLock();
  return kTempLexOps.add(s, w, a, o);
}
int16_t SpyDelete(void* s, const char* w) {
  NoteLock();
  return kTempLexOps.del(s, w);
}
int16_t SpyClear(void* s) {
  NoteLock();
  return kTempLexOps.clear(s);
}
// Where the spy sits, so that its close can look at its own slot.
int16_t g_spy_session = -1;
int16_t g_spy_lex = -1;
bool g_slot_free_at_close = false;

// Asks about its own slot through the exported call while the close is running. With null outputs
// that call runs no lexicon operation, so it adds nothing to the counters, and a bad id means the
// slot was already free. This comes before the real close, which ends the use of the state.
int16_t SpyClose(void* s) {
  NoteLock();
  g_slot_free_at_close = VELT_GetLexInfo(g_spy_session, g_spy_lex, nullptr,
                                         nullptr, nullptr) == VELT_ERR_BAD_LEX;
  return kTempLexOps.close(s);
}
int16_t SpyFind(void* s, const char* w, bool c, char* o, int32_t n) {
  NoteLock();
  return kTempLexOps.find(s, w, c, o, n);
}
int32_t SpyGetWords(void* s, char* b, int32_t n) {
  NoteLock();
  return kTempLexOps.get_words(s, b, n);
}
int32_t SpyListSize(void* s) {
  NoteLock();
  return kTempLexOps.list_size(s);
}
int16_t SpyLanguage(void* s) {
  NoteLock();
  return kTempLexOps.language(s);
}

// The initialisers are matched by position, so they must follow the field order of LexOps. Suggest
// is passed through without a spy, as the test below never asks for suggestions.
const LexOps kSpyOps = {SpyAdd,      SpyDelete,   SpyClear,
                        SpyClose,    SpyFind,     SpyGetWords,
                        SpyListSize, SpyLanguage, kTempLexOps.suggest};

TEST_F(LexCallsTest, CallsOnOneLexiconWorkWithoutTheEngineLock) {
  const int16_t lex = VELT_CreateLex(session_, nullptr, 0);
  ASSERT_GE(lex, 0);
  EXPECT_TRUE(LockIsFree());
  // Replaces the operations in the table itself. Each call copies the slot when it starts, so all
  // later calls on this id go through the spies, while the kind and the state stay those of a
  // temporary lexicon.
  static_cast<Lexicon*>(SlotTable_At(&Session_Lookup(session_)->lexicons, lex))
      ->ops = &kSpyOps;
  g_ops_run = 0;
  g_ops_locked = 0;
  g_spy_session = session_;
  g_spy_lex = lex;
  char buffer[32];
  int32_t size;
  int16_t language;
  EXPECT_EQ(VELT_AddToLex(session_, lex, "w", 'i', nullptr), 0);
  EXPECT_EQ(VELT_FindLexWord(session_, lex, "w", buffer, 32), 'i');
  EXPECT_EQ(VELT_GetLex(session_, lex, buffer, 32), 1);
  EXPECT_EQ(VELT_GetLexInfo(session_, lex, &size, nullptr, &language), 0);
  EXPECT_EQ(VELT_DelFromLex(session_, lex, "w"), 0);
  EXPECT_EQ(VELT_ClearLex(session_, lex), 0);
  EXPECT_EQ(VELT_CloseLex(session_, lex), 0);
  // Seven calls give eight operations, because the info call runs both the language and the list
  // size; no format is asked for, and that would need no operation anyway.
  EXPECT_EQ(g_ops_run, 8);
  EXPECT_EQ(g_ops_locked, 0);
  EXPECT_TRUE(g_slot_free_at_close);  // freed before the unlocked close
  EXPECT_TRUE(LockIsFree());
}

TEST_F(LexCallsTest, UnknownActionIsAnsweredWhileTheLockIsHeldElsewhere) {
  const int16_t lex = VELT_CreateLex(session_, nullptr, 0);
  ASSERT_GE(lex, 0);
  log_.Take();
  // Shortens the wait so that the call meant to time out does so quickly; the normal value is put
  // back once the holder has finished.
  CallFrame_SetLockTimeoutForTesting(30);
  int held = 0;  // 1 held, -1 could not take it
  bool release = false;
  std::mutex mutex;
  std::condition_variable changed;
  // Takes the engine lock, reports the outcome through held, and then sleeps on the condition
  // until release is set. Waiting gives up only the mutex, so the engine lock stays held
  // throughout.
  std::thread holder([&] {
    const bool got = EngineLock_Acquire(1000);
    std::unique_lock<std::mutex> lock(mutex);
    held = got ? 1 : -1;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
    if (got) EngineLock_Release();
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return held != 0; });
  }
  // Not an ASSERT: returning early would destroy a thread that has not been joined, which ends the
  // whole program. The failure is recorded and the calls are skipped, but the release and join
  // below still run.
  EXPECT_EQ(held, 1);
  if (held == 1) {
    // The bad action is answered at once, since it is tested before the lock is requested; the
    // valid one has to wait for the lock and times out.
    EXPECT_EQ(VELT_AddToLex(session_, lex, "w", 'x', nullptr),
              VELT_ERR_BAD_ACTION);
    EXPECT_EQ(VELT_AddToLex(session_, lex, "w", 'i', nullptr),
              VELT_ERR_LOCK_TIMEOUT);
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  changed.notify_all();
  holder.join();
  CallFrame_SetLockTimeoutForTesting(kEngineLockTimeoutMs);
  EXPECT_EQ(log_.Take(), (Lines{"VELT_AddToLex: unknown action 120",
                                "VELT_AddToLex: engine lock timed out"}));
  // Neither refused call left an entry behind, and the lexicon is usable again once the lock is
  // free.
  EXPECT_EQ(List(lex), "\0"s);
}

}  // namespace
}  // namespace velt
