// The export frame: id validation with its log lines, the lock timeout, and
// the lexicon list handed to the checker.
#include "engine/call_frame.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "block/block.h"
#include "lexicon/lexicon.h"
#include "platform/engine_lock.h"
#include "tests/log_capture.h"
#include "velt.h"

namespace velt {
namespace {

// A session record of the test's own: lexicon slots of the given kinds and
// block slots that are used (true) or free.
class FrameTest : public ::testing::Test {
 protected:
  // Can be called repeatedly in one test. The old tables and lists are freed before the record is
  // overwritten, since the assignment would lose the pointers to them.
  void Open(const std::vector<uint32_t>& kinds, const std::vector<bool>& used) {
    Close();
    Session_FreeLexiconLists(&session_);
    session_ = Session{};
    ASSERT_EQ(SlotTable_Init(&session_.lexicons, sizeof(Lexicon), 4), 0);
    ASSERT_EQ(SlotTable_Init(&session_.blocks, sizeof(BlockSlot), 4), 0);
    session_.inUse = 1;
    for (size_t i = 0; i < kinds.size(); ++i) {
      // Each slot gets the address of its own element of states_, so a test can tell slots apart;
      // beyond 64 slots the addresses repeat.
      Lexicon lex = {kinds[i], nullptr, &states_[i % 64]};
      ASSERT_GE(SlotTable_Append(&session_.lexicons, &lex), 0);
    }
    for (bool in_use : used) {
      BlockSlot slot = {in_use ? &block_ : nullptr};
      ASSERT_GE(SlotTable_Append(&session_.blocks, &slot), 0);
    }
  }
  // Leaves the lexicon lists alone, so a test can drop the tables and still read a list built from
  // them. It may run twice in a row, once from a test and again from Open or TearDown.
  void Close() {
    SlotTable_Free(&session_.lexicons);
    SlotTable_Free(&session_.blocks);
  }
  void TearDown() override {
    Close();
    Session_FreeLexiconLists(&session_);
  }

  Session session_ = {};
  Block block_ = {};
  int states_[64] = {};
};

TEST_F(FrameTest, BadLexiconAndBlockIdsAreLogged) {
  Open({kLexTemporary, kLexFree, kLexText}, {true, false});
  LogCapture log;
  CallFrame frame("VELT_CloseLex");
  struct {
    int16_t id;
    // Three slots exist, so 3 is the first id past the end, while 1 is in range but free and must
    // be refused all the same.
    bool valid;
  } const kLexIds[] = {{-1, false}, {0, true},  {1, false},
                       {2, true},   {3, false}, {INT16_MAX, false}};
  for (const auto& c : kLexIds) {
    Lexicon* lex = frame.ValidateLexicon(&session_, c.id);
    EXPECT_EQ(lex != nullptr, c.valid) << c.id;
    std::vector<std::string> expected;
    if (!c.valid) {
      // For id -1 the expected line is "VELT_CloseLex: bad lex id -1", with the name given to the
      // frame in front.
      expected.push_back("VELT_CloseLex: bad lex id " + std::to_string(c.id));
    } else {
      EXPECT_EQ(lex, SlotTable_At(&session_.lexicons, c.id));
    }
    // Compared after each id, so a valid id is also shown to log nothing.
    EXPECT_EQ(log.Take(), expected);
  }
  CallFrame block_frame("VELT_CloseBlock");
  struct {
    int16_t id;
    bool valid;
  } const kBlockIds[] = {{-1, false}, {0, true}, {1, false}, {2, false}};
  // Id 1 is a slot whose block pointer is null, and id 2 equals the table's count; both must fail
  // like a negative id.
  for (const auto& c : kBlockIds) {
    Block* block = block_frame.ValidateBlock(&session_, c.id);
    EXPECT_EQ(block, c.valid ? &block_ : nullptr) << c.id;
    std::vector<std::string> expected;
    if (!c.valid) {
      expected.push_back("VELT_CloseBlock: bad block id " +
                         std::to_string(c.id));
    }
    EXPECT_EQ(log.Take(), expected);
  }
}

TEST_F(FrameTest, LexiconListCopiesEverySlotAndEndsWithNull) {
  // Sizes on both sides of the inline storage.
  for (int count : {0, 1, 16, 17, 40}) {
    std::vector<uint32_t> kinds;
    for (int i = 0; i < count; ++i) {
      // Slots 1, 4, 7 and so on are free. The list must keep them, so that an entry's index still
      // equals its lexicon id.
      kinds.push_back(i % 3 == 1 ? kLexFree : kLexCompressed);
    }
    Open(kinds, {});
    LexiconList list;
    ASSERT_EQ(list.Build("VELT_CheckWord", &session_), 0);
    // The list must not depend on the table once built.
    Close();
    Lexicon** entries = list.get();
    for (int i = 0; i < count; ++i) {
      ASSERT_NE(entries[i], nullptr) << count << " " << i;
      EXPECT_EQ(entries[i]->kind, kinds[i]);
      EXPECT_EQ(entries[i]->state, &states_[i % 64]);
    }
    // With a count of 0 this is entries[0]: an empty session still yields a list, holding just the
    // terminator.
    EXPECT_EQ(entries[count], nullptr) << count;
  }
}

TEST_F(FrameTest, HeldListKeepsItsSlotsWhileTheSessionsListFollowsChanges) {
  Open({kLexCompressed, kLexFree}, {});
  LexiconList first;
  ASSERT_EQ(first.Build("VELT_CheckWord", &session_), 0);
  LexiconList again;
  ASSERT_EQ(again.Build("VELT_CheckWord", &session_), 0);
  // Comparing the pointers, not the contents, proves that the second Build reused the list.
  EXPECT_EQ(again.get(), first.get()) << "an unchanged session copies nothing";

  // Each kind of change a lexicon call makes: a slot filled, one freed, one
  // appended. A list taken before must still read as it was.
  struct {
    const char* change;
    int slot;       // changed slot, or -1 to append one
    uint32_t kind;  // its new kind
    int state;      // index into states_
  } const kChanges[] = {{"fill a free slot", 1, kLexTemporary, 7},
                        {"free a slot", 0, kLexFree, 0},
                        {"append a slot", -1, kLexText, 9}};
  // Mirrors the session's slots as kind and state pairs, and is updated along with each change
  // below.
  std::vector<std::pair<uint32_t, void*>> expected = {
      {kLexCompressed, &states_[0]}, {kLexFree, &states_[1]}};
  for (const auto& c : kChanges) {
    LexiconList before;
    ASSERT_EQ(before.Build("VELT_CheckWord", &session_), 0);
    using Slots = std::vector<std::pair<uint32_t, void*>>;
    // Copied before the change, because expected is about to move on while the earlier list must
    // still match this.
    const Slots old = expected;
    if (c.slot < 0) {
      Lexicon lex = {c.kind, nullptr, &states_[c.state]};
      ASSERT_GE(SlotTable_Append(&session_.lexicons, &lex), 0);
      expected.push_back({c.kind, &states_[c.state]});
    } else {
      auto* lex =
          static_cast<Lexicon*>(SlotTable_At(&session_.lexicons, c.slot));
      lex->kind = c.kind;
      lex->state = &states_[c.state];
      expected[c.slot] = {c.kind, &states_[c.state]};
    }
    // The table was edited directly, so the session has to be told; Build returns the stored list
    // as long as there is one, and would otherwise hand back the old slots.
    Session_LexiconsChanged(&session_);
    LexiconList after;
    ASSERT_EQ(after.Build("VELT_CheckWord", &session_), 0);
    // Both lists are read after the change: the earlier one against the old slots, the new one
    // against the updated slots.
    const std::pair<Lexicon**, const Slots*> kLists[] = {
        {before.get(), &old}, {after.get(), &expected}};
    for (const auto& [list, want] : kLists) {
      for (size_t i = 0; i < want->size(); ++i) {
        ASSERT_NE(list[i], nullptr) << c.change << " " << i;
        EXPECT_EQ(list[i]->kind, (*want)[i].first) << c.change << " " << i;
        EXPECT_EQ(list[i]->state, (*want)[i].second) << c.change << " " << i;
      }
      EXPECT_EQ(list[want->size()], nullptr) << c.change;
    }
  }
}

// Holds the engine lock on another thread until told to let go.
class LockHolder {
 public:
  // Returns only when the thread has its answer: held_ is 0 while waiting, 1 once the lock is
  // taken and -1 if the attempt timed out. The thread then sleeps, still holding the engine lock,
  // and later releases it itself, so the lock is taken and given up on the same thread.
  LockHolder() {
    thread_ = std::thread([this] {
      bool got = EngineLock_Acquire(kEngineLockTimeoutMs);
      std::unique_lock<std::mutex> lock(mutex_);
      held_ = got ? 1 : -1;
      changed_.notify_all();
      // The wait gives up mutex_, which lets the constructor see held_. The predicate covers
      // spurious wakeups and a done_ set before the wait began.
      changed_.wait(lock, [this] { return done_; });
      if (got) EngineLock_Release();
    });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return held_ != 0; });
  }
  ~LockHolder() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    // After the join the engine lock is free again, and the thread no longer touches the members
    // about to be destroyed.
    thread_.join();
  }
  // Reads without the mutex, as held_ is not written again after the constructor returns.
  bool held() const { return held_ == 1; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  bool done_ = false;
  std::thread thread_;
};

TEST(CallFrameLockTest, TimedOutWaitIsLoggedAndReportedWithoutWork) {
  // Opened before the holder starts, since opening a session needs the engine lock too.
  int16_t session = VELT_OpenSession();
  ASSERT_GE(session, 0);
  {
    LogCapture log;
    // The three calls below each wait out the full timeout, so about 150 ms in total instead of
    // three waits of normal length.
    CallFrame_SetLockTimeoutForTesting(50);
    {
      // Lives in an inner scope so that the lock is free again before the calls that must succeed.
      LockHolder holder;
      ASSERT_TRUE(holder.held());
      EXPECT_EQ(VELT_SetOption(session, VELT_OPT_IGNORE_CAPPED_WORDS, 1),
                VELT_ERR_LOCK_TIMEOUT);
      EXPECT_EQ(VELT_OpenSession(), VELT_ERR_LOCK_TIMEOUT);
      EXPECT_EQ(VELT_CloseSession(session), VELT_ERR_LOCK_TIMEOUT);
    }
    // The setting is process-wide, so it is put back for the tests that follow.
    CallFrame_SetLockTimeoutForTesting(kEngineLockTimeoutMs);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{
                              "VELT_SetOption: engine lock timed out",
                              "VELT_OpenSession: engine lock timed out",
                              "VELT_CloseSession: engine lock timed out",
                          }));
  }
  // None of the timed-out calls did anything.
  EXPECT_EQ(VELT_GetOption(session, VELT_OPT_IGNORE_CAPPED_WORDS), 0);
  // Success here shows that the timed-out close left the session open, just as the option still
  // reading 0 shows that the timed-out set changed nothing.
  EXPECT_EQ(VELT_CloseSession(session), 0);
}

TEST(CallFrameLockTest, FrameReleasesLockOnEveryExit) {
  {
    CallFrame frame("VELT_GetOption");
    ASSERT_EQ(frame.Lock(), 0);
    // A failed validation does not give up the lock; that is left to Release or the destructor.
    EXPECT_EQ(frame.ValidateSession(-1), nullptr);
    frame.Release();
    frame.Release();  // a second release must not give up someone else's
  }
  {
    CallFrame frame("VELT_GetOption");
    ASSERT_EQ(frame.Lock(), 0);
  }                   // released by the destructor
  // Asks from another thread, so it succeeds only if both frames above really let go.
  LockHolder holder;  // would time out if the lock were still held
  EXPECT_TRUE(holder.held());
}

}  // namespace
}  // namespace velt
