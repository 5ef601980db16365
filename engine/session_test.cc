// Session ids, bad-id handling, closing a session with what it holds, and
// many threads opening and closing sessions at once.
#include "engine/session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "block/block.h"
#include "lexicon/lexicon.h"
#include "platform/engine_lock.h"
#include "tests/log_capture.h"
#include "velt.h"

namespace velt {
namespace {

// Every test closes what it opened, so each starts with all slots free.
class SessionTest : public ::testing::Test {
 protected:
  // Covers sessions still open when a test ends, including one cut short by a failed ASSERT.
  void TearDown() override {
    for (int16_t id : open_) VELT_CloseSession(id);
  }
  // Only valid ids are remembered, so TearDown never passes an error code to VELT_CloseSession.
  int16_t Open() {
    int16_t id = VELT_OpenSession();
    if (id >= 0) open_.push_back(id);
    return id;
  }
  void Close(int16_t id) {
    EXPECT_EQ(VELT_CloseSession(id), 0);
    // Without this TearDown would close the id a second time.
    std::erase(open_, id);
  }

  std::vector<int16_t> open_;
};

// The lowest free slot wins: with 1 open and 0 closed the next open returns 0, and only the one
// after it gets the new id 2.
TEST_F(SessionTest, ClosedIdIsHandedOutAgainBeforeTableGrows) {
  LogCapture log;
  EXPECT_EQ(Open(), 0);
  Close(0);
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(Open(), 1);
  Close(0);
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(Open(), 2);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{
                            "VELT_OpenSession: session 0 opened",
                            "VELT_CloseSession: Session 0 closed",
                            "VELT_OpenSession: session 0 opened",
                            "VELT_OpenSession: session 1 opened",
                            "VELT_CloseSession: Session 0 closed",
                            "VELT_OpenSession: session 0 opened",
                            "VELT_OpenSession: session 2 opened",
                        }));
}

// Forty sessions outgrow the initial room several times. Starting from 4 + 2 = 6 slots, the
// capacity goes 10, 16, 25, 39, 60, and each step copies the records to new storage. A different
// language per session shows that none was lost or swapped.
TEST_F(SessionTest, TableGrowthKeepsOpenSessions) {
  for (int16_t i = 0; i < 40; ++i) {
    ASSERT_EQ(Open(), i);
    // The previous value also proves that each new session starts with the default language.
    ASSERT_EQ(VELT_SetOption(i, VELT_OPTION_LANGUAGE, 1000 + i), 0x616D);
  }
  for (int16_t i = 0; i < 40; ++i) {
    EXPECT_EQ(VELT_GetOption(i, VELT_OPTION_LANGUAGE), 1000 + i);
  }
}

TEST_F(SessionTest, BadSessionIdIsLoggedAndChangesNothing) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Open(), 1);
  Close(1);  // count stays 2: ids 1 (closed) and 2 (== count) are both bad
  LogCapture log;
  // Lambdas without captures convert to plain function pointers, and the int32_t return type gives
  // all three calls one signature.
  struct {
    const char* name;
    int32_t (*call)(int16_t id);
  } const kCalls[] = {
      {"VELT_CloseSession",
       [](int16_t id) -> int32_t { return VELT_CloseSession(id); }},
      {"VELT_SetOption", [](int16_t id) { return VELT_SetOption(id, 1, 1); }},
      {"VELT_GetOption", [](int16_t id) { return VELT_GetOption(id, 1); }},
  };
  for (int16_t id : {-1, 1, 2, INT16_MIN, INT16_MAX}) {
    for (const auto& c : kCalls) {
      EXPECT_EQ(c.call(id), VELT_ERR_BAD_SESSION) << c.name << " " << id;
      // Comparing after each call demands exactly one line, carrying the name of the function that
      // was called.
      EXPECT_EQ(log.Take(), std::vector<std::string>{std::string(c.name) +
                                                     ": bad session id " +
                                                     std::to_string(id)});
    }
  }
  // Session 0 is still open and its options untouched.
  EXPECT_EQ(VELT_GetOption(0, VELT_OPT_IGNORE_CAPPED_WORDS), 0);
  EXPECT_EQ(Open(), 1);  // the closed slot, not a new one
}

// A lexicon kind of the test's own that records its closes.
std::vector<int> g_closed_states;
// The state is a pointer to one of the test's ints, whose value identifies the lexicon being
// closed.
int16_t RecordClose(void* state) {
  g_closed_states.push_back(*static_cast<int*>(state));
  return 0;
}
// Only the close entry is set, so lexicons with this table can be closed but not used for anything
// else.
const LexOps kRecordingOps = {nullptr, nullptr, nullptr, RecordClose, nullptr,
                              nullptr, nullptr, nullptr, nullptr};

// Records are put straight into the session's tables, so the test controls which slots are free
// and sees each close. The states array is declared outside the inner block because the lexicons
// point into it until Close has run.
TEST_F(SessionTest, CloseReleasesLexiconsAndBlocksInIdOrder) {
  int16_t id = Open();
  ASSERT_GE(id, 0);
  int states[3] = {10, 11, 12};
  {
    // Session_Lookup and the table changes need the engine lock; it is released again before
    // Close, which takes it itself.
    ASSERT_TRUE(EngineLock_Acquire(kEngineLockTimeoutMs));
    Session* session = Session_Lookup(id);
    ASSERT_NE(session, nullptr);
    for (int i = 0; i < 3; ++i) {
      // Slot 1 is free: it must be skipped.
      Lexicon lex = {i == 1 ? kLexFree : kLexTemporary, &kRecordingOps,
                     &states[i]};
      // The table copies the record, so lex may go out of scope after each round.
      SlotTable_Append(&session->lexicons, &lex);
    }
    for (uint16_t owned : {1, 0, 1}) {
      auto* block = static_cast<Block*>(std::malloc(sizeof(Block)));
      static char host_text[] = "host text";
      // Owned text comes from malloc, the other is a static array that must not be freed, so the
      // mix shows whether closing respects the owned flag.
      block->text = owned ? static_cast<char*>(std::malloc(8)) : host_text;
      block->size = owned ? 8 : sizeof host_text;
      block->cursor = 0;
      block->owned = owned;
      BlockSlot slot = {block};
      SlotTable_Append(&session->blocks, &slot);
    }
    // An empty slot at the end checks that closing skips null blocks.
    BlockSlot free_slot = {nullptr};
    SlotTable_Append(&session->blocks, &free_slot);
    EngineLock_Release();
  }
  g_closed_states.clear();
  LogCapture log;
  Close(id);
  // State 11 is missing because slot 1 was marked free; the log below likewise goes from lexId 0
  // to 2.
  EXPECT_EQ(g_closed_states, (std::vector<int>{10, 12}));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{
                            "VELT_CloseSession: closing lexId 0",
                            "VELT_CloseSession: closing lexId 2",
                            "VELT_CloseSession: Session 0 closed",
                        }));
  // The leak checker of the sanitizer build catches blocks left behind.
  EXPECT_EQ(VELT_GetOption(id, 1), VELT_ERR_BAD_SESSION);
  EXPECT_EQ(Open(), id);
}

// Goes through the public calls alone, with a lexicon, a copied block, a block in the host's
// buffer and an unfinished compression all open when the session closes.
TEST_F(SessionTest, CloseEndsRealLexiconsBlocksAndCompression) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() /
                 ("velt_close_" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  int16_t id = Open();
  ASSERT_GE(id, 0);
  ASSERT_EQ(VELT_CreateLex(id, nullptr, VELT_LANGUAGE_UNSPECIFIED), 0);
  ASSERT_EQ(VELT_AddToLex(id, 0, "word", VELT_ACTION_IGNORE, nullptr), 0);
  char text[32] = "some text";
  ASSERT_EQ(VELT_OpenBlock(id, text, 9, sizeof text, 1), 0);  // a copy
  ASSERT_EQ(VELT_OpenBlock(id, text, 9, sizeof text, 0), 1);  // in place
  uint32_t lines = 0;
  std::string output = (dir / "out.clx").string();
  ASSERT_EQ(VELT_CompressLexInit(id, output.c_str(), nullptr, 0x656E, &lines),
            0);
  Close(id);
  EXPECT_STREQ(text, "some text");  // the host's buffer is left alone
  EXPECT_TRUE(fs::is_empty(dir));   // the compression's output is gone
  fs::remove_all(dir);
  // Reopened, the slot starts empty: the old lexicon and block ids are bad.
  ASSERT_EQ(Open(), id);
  char other[64];
  // The reused id must not reach the old lexicon, which held this very word under lexicon id 0.
  EXPECT_EQ(VELT_FindLexWord(id, 0, "word", other, sizeof other),
            VELT_ERR_BAD_LEX);
  EXPECT_EQ(VELT_CloseBlock(id, 0), VELT_ERR_BAD_BLOCK);
}

// Each round opens a session, stores a value of its own, lets other threads run and reads the
// value back. If two threads were given the same slot, or growth lost a record, a value would
// differ.
TEST_F(SessionTest, ConcurrentOpenUseAndCloseKeepSessionsApart) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      for (int round = 0; round < kRounds; ++round) {
        int16_t id = VELT_OpenSession();
        // The thread number goes in the high byte and the round in the low one: thread 3, round 5
        // gives 0x305. With 200 rounds no value repeats, and the largest, 0x7C7, stays positive as
        // int16_t.
        const uint32_t mine = 0x100 * t + round % 0x100;
        // A previous value other than the default would mean the slot still held another session's
        // data.
        if (id < 0 ||
            VELT_SetOption(id, VELT_OPTION_LANGUAGE, mine) != 0x616D) {
          ++failures;
        }
        // Gives other threads a chance to open and close sessions between the write and the read.
        std::this_thread::yield();
        if (VELT_GetOption(id, VELT_OPTION_LANGUAGE) !=
                static_cast<int16_t>(mine) ||
            VELT_CloseSession(id) != 0) {
          ++failures;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(Open(), 0);  // every slot was given back
}

}  // namespace
}  // namespace velt
