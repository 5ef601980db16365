// Hostile arguments to every exported call, through the public header only:
// bad and closed ids, full id tables, missing pointers, sizes at and past
// their limits, oversized words and odd bytes. Each call must answer with its
// error code or a sound result, write nothing past the size it was given, and
// leave the session fit for use; the sanitizer build adds leak and overrun
// checks. Blocks and files have suites of their own beside this one.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/hostile_fixture.h"
#include "velt.h"

namespace velt {
namespace {

// ---- Ids ------------------------------------------------------------------

enum class IdKind { kSession, kLexicon, kBlock };

// The kind picks which id the test spoils. A kSession row is tried with bad sessions and ignores
// its second argument; the other kinds are also tried with a good session and bad ids of their own
// table.
struct IdCall {
  const char* name;
  IdKind kind;
  std::function<int32_t(int16_t session, int16_t id)> call;
};

// Runs in two passes for each row. Bad sessions come first, paired with an id that is good in
// session_, so the session error has to win. Then the good session is paired with bad lexicon or
// block ids, and the code must match the kind of id. The checks at the end show that the refused
// calls had no effect on the good session.
TEST_F(HostileTest, BadAndClosedIdsGetTheirCodeFromEveryCall) {
  // The closed ids are made by opening and closing, so each was valid once. Freed ids are handed
  // out again, so a successful open after this in the same table could bring a closed id back to
  // life and break the test.
  const int16_t closed_session = VELT_OpenSession();
  ASSERT_GE(closed_session, 0);
  ASSERT_EQ(0, VELT_CloseSession(closed_session));
  const int16_t closed_lex = VELT_CreateLex(session_, nullptr, 0);
  ASSERT_GE(closed_lex, 0);
  ASSERT_EQ(0, VELT_CloseLex(session_, closed_lex));
  char host[] = "hello wrold";
  // The text is 11 bytes and the size 12, which leaves room for the NUL. The last argument 1 makes
  // the block work on a copy, so both blocks can be opened from the same host array.
  const int16_t block = VELT_OpenBlock(session_, host, 11, 12, 1);
  ASSERT_GE(block, 0);
  // Opened while the first block is still open, so that it gets an id of its own. Closing it then
  // leaves the first block usable as the good id.
  const int16_t closed_block = VELT_OpenBlock(session_, host, 11, 12, 1);
  ASSERT_GE(closed_block, 0);
  ASSERT_EQ(0, VELT_CloseBlock(session_, closed_block));

  char word[64];
  char other[64];
  char list[256];
  int16_t scores[8];
  // These outputs are shared by many rows, and one variable even serves several outputs of one
  // call, because just the return code is compared.
  int32_t n32 = 0;
  int16_t n16 = 0;
  uint32_t lines = 0;
  const std::string out = Path("never.clx");
  const std::string words = Path("main.txt");
  const IdCall kCalls[] = {
      {"CloseSession", IdKind::kSession,
       [](int16_t s, int16_t) { return VELT_CloseSession(s); }},
      {"SetOption", IdKind::kSession,
       [](int16_t s, int16_t) { return VELT_SetOption(s, 0x1, 1); }},
      {"SetOption language", IdKind::kSession,
       [](int16_t s, int16_t) {
         return VELT_SetOption(s, VELT_OPTION_LANGUAGE, 0x7878);
       }},
      {"GetOption", IdKind::kSession,
       [](int16_t s, int16_t) { return VELT_GetOption(s, 0x200); }},
      {"CheckWord", IdKind::kSession,
       [&](int16_t s, int16_t) {
         return VELT_CheckWord(s, "wrold", other, 64);
       }},
      {"Suggest", IdKind::kSession,
       [&](int16_t s, int16_t) {
         return VELT_Suggest(s, "wrold", 10, list, 256, scores, 8);
       }},
      {"OpenLex", IdKind::kSession,
       [&](int16_t s, int16_t) {
         return VELT_OpenLex(s, clx_path_.c_str(), 1000);
       }},
      {"CreateLex", IdKind::kSession,
       [](int16_t s, int16_t) { return VELT_CreateLex(s, nullptr, 0); }},
      {"CompressLexInit", IdKind::kSession,
       [&](int16_t s, int16_t) {
         return VELT_CompressLexInit(s, out.c_str(), nullptr, 0, &lines);
       }},
      {"CompressLexFile", IdKind::kSession,
       [&](int16_t s, int16_t) {
         return VELT_CompressLexFile(s, words.c_str(), &lines);
       }},
      {"CompressLexEnd", IdKind::kSession,
       [](int16_t s, int16_t) { return VELT_CompressLexEnd(s); }},
      {"OpenBlock", IdKind::kSession,
       [&](int16_t s, int16_t) { return VELT_OpenBlock(s, host, 11, 12, 1); }},
      {"CloseLex", IdKind::kLexicon,
       [](int16_t s, int16_t l) { return VELT_CloseLex(s, l); }},
      {"AddToLex", IdKind::kLexicon,
       [](int16_t s, int16_t l) {
         return VELT_AddToLex(s, l, "word", 'i', nullptr);
       }},
      {"DelFromLex", IdKind::kLexicon,
       [](int16_t s, int16_t l) { return VELT_DelFromLex(s, l, "teh"); }},
      {"FindLexWord", IdKind::kLexicon,
       [&](int16_t s, int16_t l) {
         return VELT_FindLexWord(s, l, "teh", other, 64);
       }},
      {"ClearLex", IdKind::kLexicon,
       [](int16_t s, int16_t l) { return VELT_ClearLex(s, l); }},
      {"GetLex", IdKind::kLexicon,
       [&](int16_t s, int16_t l) { return VELT_GetLex(s, l, list, 256); }},
      {"GetLexInfo", IdKind::kLexicon,
       [&](int16_t s, int16_t l) {
         return VELT_GetLexInfo(s, l, &n32, &n16, &n16);
       }},
      {"CloseBlock", IdKind::kBlock,
       [](int16_t s, int16_t b) { return VELT_CloseBlock(s, b); }},
      {"GetBlock", IdKind::kBlock,
       [&](int16_t s, int16_t b) { return VELT_GetBlock(s, b, list, 256); }},
      {"GetBlockInfo", IdKind::kBlock,
       [&](int16_t s, int16_t b) {
         return VELT_GetBlockInfo(s, b, &n32, &n32, &n32, &n32);
       }},
      {"GetBlockWord", IdKind::kBlock,
       [&](int16_t s, int16_t b) { return VELT_GetBlockWord(s, b, word, 64); }},
      {"NextBlockWord", IdKind::kBlock,
       [](int16_t s, int16_t b) { return VELT_NextBlockWord(s, b); }},
      {"SetBlockCursor", IdKind::kBlock,
       [](int16_t s, int16_t b) { return VELT_SetBlockCursor(s, b, 0); }},
      {"ReplaceBlockWord", IdKind::kBlock,
       [](int16_t s, int16_t b) { return VELT_ReplaceBlockWord(s, b, "x"); }},
      {"DelBlockWord", IdKind::kBlock,
       [&](int16_t s, int16_t b) {
         return VELT_DelBlockWord(s, b, other, 64);
       }},
      {"DelBlockText", IdKind::kBlock,
       [](int16_t s, int16_t b) { return VELT_DelBlockText(s, b, 1); }},
      {"InsertBlockText", IdKind::kBlock,
       [](int16_t s, int16_t b) { return VELT_InsertBlockText(s, b, "x"); }},
      {"CheckBlock", IdKind::kBlock,
       [&](int16_t s, int16_t b) {
         return VELT_CheckBlock(s, b, word, 64, other, 64);
       }},
  };
  const int16_t kBadSessions[] = {-1, INT16_MIN, INT16_MAX, closed_session};
  for (const auto& c : kCalls) {
    SCOPED_TRACE(c.name);
    // Session rows get the block id here too, but their lambdas drop it.
    const int16_t good_id = c.kind == IdKind::kLexicon ? temp_ : block;
    for (int16_t s : kBadSessions) {
      EXPECT_EQ(VELT_ERR_BAD_SESSION, c.call(s, good_id)) << "session " << s;
    }
    // A session call has no second id to spoil, so the pass over bad ids would just run it for
    // real on session_, for example closing the session the test still needs.
    if (c.kind == IdKind::kSession) continue;
    const int16_t closed =
        c.kind == IdKind::kLexicon ? closed_lex : closed_block;
    const int32_t expected =
        c.kind == IdKind::kLexicon ? VELT_ERR_BAD_LEX : VELT_ERR_BAD_BLOCK;
    // The closed id differs by kind, so it joins the three fixed values here instead of standing
    // in a shared array as the sessions do.
    for (int16_t id :
         {int16_t{-1}, int16_t{INT16_MIN}, int16_t{INT16_MAX}, closed}) {
      EXPECT_EQ(expected, c.call(session_, id)) << "id " << id;
    }
  }
  // Abort stands outside the table because no result of it is compared. It just has to return for
  // each bad session and leave session_ alone.
  for (int16_t s : kBadSessions) VELT_CompressLexAbort(s);
  // None of it changed the block or the lexicons.
  EXPECT_EQ("hello wrold", BlockText(block));
  // NextBlockWord and SetBlockCursor were called with this block's good id under bad sessions; a
  // call that ignored the session check could have moved the cursor.
  EXPECT_EQ(0, Cursor(block));
  // ClearLex, and DelFromLex with this very word, were given temp_ under bad sessions, so the
  // entry's survival shows they stopped before touching the lexicon.
  EXPECT_EQ('a', VELT_FindLexWord(session_, temp_, "teh", nullptr, 0));
  EXPECT_EQ(VELT_ERR_BAD_SESSION, VELT_GetOption(closed_session, 0x200));
  // The SetOption rows ran on bad sessions alone, so the options of session_ must still read as
  // they did, one on and one off.
  EXPECT_EQ(1, VELT_GetOption(session_, VELT_OPT_CASE_SENSITIVE));
  EXPECT_EQ(0, VELT_GetOption(session_, VELT_OPT_IGNORE_CAPPED_WORDS));
  // CompressLexInit was handed this path with bad sessions only, so the refusal must come before
  // the output file is created.
  EXPECT_FALSE(fs::exists(out));
}

// The actions include wrong-case letters and values that match a valid action in their low byte:
// 'a' + 256 is 353 and 'i' - 256 is -151. Narrowing the action to a char before the test would let
// those two through.
TEST_F(HostileTest, UnknownActionIsRefusedBeforeTheIds) {
  const int16_t kActions[] = {0,   -1,  INT16_MIN, INT16_MAX, 'x',
                              'I', 'E', 'b',       'a' + 256, 'i' - 256};
  for (int16_t action : kActions) {
    SCOPED_TRACE(action);
    EXPECT_EQ(VELT_ERR_BAD_ACTION,
              VELT_AddToLex(session_, temp_, "word", action, "other"));
    // Both ids are bad as well here, yet the action's code is expected, which fixes the order of
    // the checks: action first, then ids.
    EXPECT_EQ(VELT_ERR_BAD_ACTION,
              VELT_AddToLex(-1, INT16_MIN, "word", action, "other"));
  }
  // A refused action must not leave the word behind in the lexicon.
  EXPECT_EQ(VELT_ERR_WORD_NOT_FOUND,
            VELT_FindLexWord(session_, temp_, "word", nullptr, 0));
}

// Every id table ends where 16-bit ids end: one more session, lexicon or
// block is refused instead of getting a negative id, and a freed id is
// handed out again.
TEST_F(HostileTest, IdTablesStopAtTheLastSixteenBitId) {
  char host[] = "text";
  // Each row gives the ways in and out of one id table. Lexicons can be created or opened from a
  // file, and blocks can copy the text or use it in place; both ways must draw on the same table.
  // Sessions have one way in, so it is listed twice.
  struct {
    const char* what;
    std::function<int16_t()> open;
    std::function<int16_t(int16_t)> close;
    std::function<int16_t()> other_open;  // another way in, refused too
  } const kTables[] = {
      {"lexicons", [&] { return VELT_CreateLex(session_, nullptr, 0); },
       [&](int16_t id) { return VELT_CloseLex(session_, id); },
       [&] { return VELT_OpenLex(session_, clx_path_.c_str(), 0); }},
      {"blocks", [&] { return VELT_OpenBlock(session_, host, 4, 5, 1); },
       [&](int16_t id) { return VELT_CloseBlock(session_, id); },
       [&] { return VELT_OpenBlock(session_, host, 4, 5, 0); }},
      {"sessions", [] { return VELT_OpenSession(); },
       [](int16_t id) { return VELT_CloseSession(id); },
       [] { return VELT_OpenSession(); }},
  };
  for (const auto& table : kTables) {
    SCOPED_TRACE(table.what);
    std::vector<int16_t> ids;
    int16_t id = 0;
    // Fills the table until an open is refused. The rows run one after another, and each gives its
    // ids back before the next row starts.
    while ((id = table.open()) >= 0) {
      ids.push_back(id);
      // Ids run from 0 to 32767, so at most 32768 can be open at once. Going past that would mean
      // ids are handed out twice, and without this stop the loop might not end.
      ASSERT_LE(ids.size(), size_t{INT16_MAX} + 1);
    }
    EXPECT_EQ(VELT_ERR_NO_MEMORY, id);
    EXPECT_EQ(VELT_ERR_NO_MEMORY, table.other_open());
    ASSERT_FALSE(ids.empty());
    // The last id given out is the highest 16-bit one, so the table is used to its end. The number
    // of ids is not compared, because the fixture already holds a session and some lexicons that
    // occupy places.
    EXPECT_EQ(INT16_MAX, ids.back());
    // With the table full, closing one id leaves a single free place, so the next open can return
    // nothing but that id.
    ASSERT_EQ(0, table.close(ids[100]));
    EXPECT_EQ(ids[100], table.open());
    // The reopened id has the value it had before, so the list is right again and each id is
    // closed once. The fixture's own ids are not in the list and stay open.
    for (int16_t open : ids) ASSERT_EQ(0, table.close(open));
  }
}

// ---- Missing pointers -----------------------------------------------------

// The call only has to return: what it answers is not fixed.
constexpr int32_t kAnyResult = INT32_MIN;

// The name goes into the failure message, and the expected value is compared unless it is
// kAnyResult.
struct NullCase {
  const char* name;
  std::function<int32_t()> call;
  int32_t expected;
};

// The cases share one session and one block and run in table order, so several depend on earlier
// ones. The missing word is looked up before it is added and deleted after, the compression calls
// form one job from init to end, and DelBlockWord comes last because it changes the block. Keep
// the order when adding a case.
TEST_F(HostileTest, MissingPointersGiveACodeNotACrash) {
  char host[] = "hello wrold";
  const int16_t block = VELT_OpenBlock(session_, host, 11, 32, 1);
  ASSERT_GE(block, 0);
  // Offset 6 is the "w" of "wrold", after the five letters of "hello" and the space. The block
  // cases below act on this misspelled word.
  ASSERT_EQ(0, VELT_SetBlockCursor(session_, block, 6));
  char list[256];
  int16_t scores[8];
  uint32_t lines = 0;
  const std::string out = Path("null.clx");
  const std::string words = Path("main.txt");
  const NullCase kCases[] = {
      {"CheckWord bad session, no word",
       [] { return VELT_CheckWord(-1, nullptr, nullptr, 0); },
       VELT_ERR_BAD_SESSION},
      {"CheckWord no word",
       [&] { return VELT_CheckWord(session_, nullptr, list, 64); }, 0},
      {"CheckWord no other word",
       [&] { return VELT_CheckWord(session_, "teh", nullptr, 64); },
       VELT_RESULT_AUTO_CHANGE},
      {"CheckBlock no buffers",
       [&] {
         // The sizes say 64 although the pointers are null, so a call that trusted the size alone
         // would write through null. The word is still checked and reported.
         return VELT_CheckBlock(session_, block, nullptr, 64, nullptr, 64);
       },
       VELT_RESULT_MISSPELLED},
      {"Suggest no word",
       [&] {
         return VELT_Suggest(session_, nullptr, 10, list, 256, scores, 8);
       },
       0},
      {"Suggest no buffer",
       [&] {
         return VELT_Suggest(session_, "wrold", 10, nullptr, 256, scores, 8);
       },
       VELT_ERR_BUFFER_TOO_SMALL},
      {"Suggest no scores",
       [&] {
         return VELT_Suggest(session_, "wrold", 10, list, 256, nullptr, 8);
       },
       0},
      {"OpenLex no name", [&] { return VELT_OpenLex(session_, nullptr, 1000); },
       VELT_ERR_FILE_NOT_FOUND},
      {"OpenLex empty name", [&] { return VELT_OpenLex(session_, "", 1000); },
       VELT_ERR_FILE_NOT_FOUND},
      {"CreateLex no name makes a temporary lexicon",
       [&] {
         // Any id from 0 up counts as success, so the id is turned into the result of closing it,
         // which should be 0. An error code is passed on as it is.
         const int16_t lex = VELT_CreateLex(session_, nullptr, 0);
         return lex >= 0 ? VELT_CloseLex(session_, lex) : lex;
       },
       0},
      {"AddToLex no other word",
       [&] { return VELT_AddToLex(session_, temp_, "nil", 'a', nullptr); }, 0},
      {"DelFromLex no word",
       [&] { return VELT_DelFromLex(session_, temp_, nullptr); },
       VELT_ERR_WORD_NOT_FOUND},
      {"FindLexWord no word",
       [&] { return VELT_FindLexWord(session_, temp_, nullptr, list, 64); },
       VELT_ERR_WORD_NOT_FOUND},
      {"FindLexWord no other word",
       [&] { return VELT_FindLexWord(session_, temp_, "teh", nullptr, 64); },
       'a'},
      {"AddToLex no word, temporary lexicon",
       [&] { return VELT_AddToLex(session_, temp_, nullptr, 'i', nullptr); },
       0},
      {"AddToLex no word, text lexicon",
       [&] { return VELT_AddToLex(session_, text_, nullptr, 'e', nullptr); },
       0},
      {"AddToLex no word, compressed lexicon",
       [&] { return VELT_AddToLex(session_, clx_, nullptr, 'i', nullptr); },
       VELT_ERR_UNSUPPORTED},
      {"DelFromLex no word, as added",
       [&] {
         // Undoes the two additions of a missing word made above. Before them the same deletion
         // gave VELT_ERR_WORD_NOT_FOUND, so a missing word can be stored and removed like an
         // entry. The sum lets one case cover both lexicons.
         return VELT_DelFromLex(session_, temp_, nullptr) +
                VELT_DelFromLex(session_, text_, nullptr);
       },
       0},
      {"GetLex no buffer",
       [&] { return VELT_GetLex(session_, temp_, nullptr, 256); },
       VELT_ERR_BUFFER_TOO_SMALL},
      {"GetLex compressed, no buffer",
       [&] { return VELT_GetLex(session_, clx_, nullptr, 256); },
       VELT_ERR_UNSUPPORTED},
      {"GetLexInfo no outputs",
       [&] {
         return VELT_GetLexInfo(session_, temp_, nullptr, nullptr, nullptr);
       },
       0},
      {"CompressLexInit no output name",
       [&] {
         // Init may refuse the missing name or leave that to the end call, so its result is left
         // open. The next case asks that the end fails with some negative code, which it folds to
         // -1.
         return VELT_CompressLexInit(session_, nullptr, nullptr, 0, &lines);
       },
       kAnyResult},
      {"CompressLexEnd without an output name",
       [&] { return VELT_CompressLexEnd(session_) < 0 ? -1 : 0; }, -1},
      {"CompressLexInit no counter",
       [&] {
         // Starts the job that the next cases feed and finish. The file case without a name must
         // fail without spoiling it, since the real input and the end call after it still have to
         // succeed.
         return VELT_CompressLexInit(session_, out.c_str(), nullptr, 0,
                                     nullptr);
       },
       0},
      {"CompressLexFile no input name",
       [&] { return VELT_CompressLexFile(session_, nullptr, &lines); },
       VELT_ERR_CREATE},
      {"CompressLexFile no counter",
       [&] { return VELT_CompressLexFile(session_, words.c_str(), nullptr); },
       0},
      {"CompressLexEnd", [&] { return VELT_CompressLexEnd(session_); }, 0},
      {"OpenBlock no text",
       [&] { return VELT_OpenBlock(session_, nullptr, 0, 16, 0); },
       VELT_ERR_BUFFER_TOO_SMALL},
      {"OpenBlock no text to copy",
       [&] { return VELT_OpenBlock(session_, nullptr, 5, 16, 1); },
       VELT_ERR_BUFFER_TOO_SMALL},
      {"GetBlock no buffer",
       [&] { return VELT_GetBlock(session_, block, nullptr, 32); },
       VELT_ERR_BUFFER_TOO_SMALL},
      {"GetBlockInfo no outputs",
       [&] {
         return VELT_GetBlockInfo(session_, block, nullptr, nullptr, nullptr,
                                  nullptr);
       },
       0},
      {"GetBlockWord no buffer",
       [&] { return VELT_GetBlockWord(session_, block, nullptr, 64); },
       VELT_ERR_BUFFER_TOO_SMALL},
      {"ReplaceBlockWord no word",
       [&] { return VELT_ReplaceBlockWord(session_, block, nullptr); },
       VELT_ERR_BUFFER_TOO_SMALL},
      {"InsertBlockText no text",
       [&] { return VELT_InsertBlockText(session_, block, nullptr); },
       VELT_ERR_BUFFER_TOO_SMALL},
      {"DelBlockWord no buffer",
       [&] { return VELT_DelBlockWord(session_, block, nullptr, 64); }, 5},
  };
  // A wrong result is recorded without stopping the loop, so one failure does not hide the cases
  // that follow.
  for (const auto& c : kCases) {
    const int32_t r = c.call();
    if (c.expected != kAnyResult) {
      EXPECT_EQ(c.expected, r) << c.name;
    }
  }
  // DelBlockWord removed "wrold" and the space before it as well, even though it had no buffer to
  // return the text in.
  EXPECT_EQ("hello", BlockText(block));
  EXPECT_TRUE(fs::exists(out));
  // Existence alone would not show that the compressed file is usable, so it is opened again and
  // must hold a word of the input.
  const int16_t built = VELT_OpenLex(session_, out.c_str(), 1000);
  EXPECT_GE(built, 0);
  EXPECT_EQ('i', VELT_FindLexWord(session_, built, "world", nullptr, 0));
  EXPECT_EQ(0, VELT_CloseLex(session_, built));
  VELT_Version(nullptr, 16);
  VELT_Version(nullptr, INT16_MIN);
  EXPECT_EQ(0, GetPort_CriticalRegionCount());
}

// ---- Output buffers at every size -----------------------------------------

// A call that writes into a caller's buffer. Truncating calls store at most
// size - 1 bytes and a NUL; list calls refuse a buffer the whole list does
// not fit with VELT_ERR_BUFFER_TOO_SMALL. Each call sets up its own state,
// so it can be repeated.
enum class Result { kFixed, kLength, kAny };

// The size is handed over as 32 bits for every row, and rows marked sixteen_bit narrow it in their
// lambda, so the loop must not pass them a size that changes when cut to 16 bits.
struct BufferCall {
  const char* name;
  bool list;
  bool sixteen_bit;  // the size travels as S16
  Result result;     // the same for every size, the length copied, or any
  std::function<int32_t(char* buffer, int32_t size)> call;
};

// The length of a NUL-separated list up to and including its empty string.
size_t ListLength(const std::string& raw) {
  // Steps from string to string. For "ab", NUL, "c", NUL, NUL the index goes 0, 3, 5 and the
  // result is 6. Each string must end in a NUL within raw: find would otherwise give npos, and
  // adding 1 wraps to 0 and starts over.
  size_t i = 0;
  while (i < raw.size() && raw[i] != '\0') i = raw.find('\0', i) + 1;
  return i + 1;
}

// Each call first runs with 4096 bytes, and that output becomes the reference. The length it needs
// then sets the critical sizes: none, 1, 2, one short, exact and one over. At each the guards must
// be intact and the output must agree with the reference.
TEST_F(HostileTest, NoCallWritesPastTheSizeItIsGiven) {
  ASSERT_EQ(0, VELT_AddToLex(session_, temp_, "seventh", 'c', "seventieth"));
  // Offsets used below: 0 is "the", 5 is "wrold" after the double space, and 16 is "seventh".
  const std::string kText = "the  wrold is a seventh place";
  // Opens a fresh block for every call, so a word deleted at one size is there again at the next.
  // It uses EXPECT since the ASSERT macros return without a value and cannot stand in a lambda
  // that returns one.
  auto with_block = [&](int32_t cursor, auto body) {
    const int16_t b = OpenCopy(kText, 64);
    EXPECT_GE(b, 0);
    EXPECT_EQ(0, VELT_SetBlockCursor(session_, b, cursor));
    const int32_t r = body(b);
    EXPECT_EQ(0, VELT_CloseBlock(session_, b));
    return r;
  };
  const BufferCall kCalls[] = {
      {"Version", false, true, Result::kFixed,
       [](char* p, int32_t n) {
         VELT_Version(p, static_cast<int16_t>(n));
         return 0;
       }},
      {"CheckWord other word", false, true, Result::kFixed,
       [&](char* p, int32_t n) {
         return VELT_CheckWord(session_, "seventh", p, static_cast<int16_t>(n));
       }},
      {"CheckWord other word with a possessive ending", false, true,
       Result::kFixed,
       [&](char* p, int32_t n) {
         return VELT_CheckWord(session_, "seventh's", p,
                               static_cast<int16_t>(n));
       }},
      {"CheckWord other word in lower case", false, true, Result::kFixed,
       [&](char* p, int32_t n) {
         // The option is on just for this call and is cleared again, so the later rows see the
         // same options at every size.
         VELT_SetOption(session_, VELT_OPT_REPORT_MIXED_CASE, 1);
         const int32_t r = VELT_CheckWord(session_, "SeVeNtHpLaCe", p,
                                          static_cast<int16_t>(n));
         VELT_SetOption(session_, VELT_OPT_REPORT_MIXED_CASE, 0);
         return r;
       }},
      {"FindLexWord other word", false, true, Result::kFixed,
       [&](char* p, int32_t n) {
         return VELT_FindLexWord(session_, temp_, "seventh", p,
                                 static_cast<int16_t>(n));
       }},
      {"GetBlock", false, false, Result::kFixed,
       [&](char* p, int32_t n) {
         return with_block(
             0, [&](int16_t b) { return VELT_GetBlock(session_, b, p, n); });
       }},
      {"GetBlockWord", false, true, Result::kLength,
       [&](char* p, int32_t n) {
         // The result follows the size: for "seventh" it is 7 when the word fits, and 1 with a
         // 2-byte buffer that holds one letter and the NUL.
         return with_block(16, [&](int16_t b) {
           return VELT_GetBlockWord(session_, b, p, static_cast<int16_t>(n));
         });
       }},
      {"DelBlockWord deleted text", false, true, Result::kFixed,
       [&](char* p, int32_t n) {
         return with_block(5, [&](int16_t b) {
           return VELT_DelBlockWord(session_, b, p, static_cast<int16_t>(n));
         });
       }},
      {"CheckBlock word", false, true, Result::kAny,
       [&](char* p, int32_t n) {
         return with_block(0, [&](int16_t b) {
           return VELT_CheckBlock(session_, b, p, static_cast<int16_t>(n),
                                  nullptr, 0);
         });
       }},
      {"CheckBlock other word", false, true, Result::kFixed,
       [&](char* p, int32_t n) {
         // The word buffer keeps its full 64 bytes, so the check sees the whole word and its
         // result stays the same while the other buffer shrinks. Starting at 16 passes over
         // "wrold".
         return with_block(16, [&](int16_t b) {
           char word[64];
           return VELT_CheckBlock(session_, b, word, 64, p,
                                  static_cast<int16_t>(n));
         });
       }},
      {"Suggest", true, false, Result::kFixed,
       [&](char* p, int32_t n) {
         int16_t scores[16];
         return VELT_Suggest(session_, "wrold", 20, p, n, scores, 16);
       }},
      {"GetLex", true, false, Result::kFixed,
       [&](char* p, int32_t n) { return VELT_GetLex(session_, temp_, p, n); }},
  };
  for (const auto& c : kCalls) {
    SCOPED_TRACE(c.name);
    Guarded full(4096);
    const int32_t full_result = c.call(full.get(), 4096);
    ASSERT_TRUE(full.Intact());
    const std::string raw = full.Raw();
    // Counts the closing NUL, and for a list also the empty string that ends it, so this is the
    // smallest buffer that holds everything.
    const size_t needed =
        c.list ? ListLength(raw) : std::strlen(raw.c_str()) + 1;
    // An empty list would need 1 byte, and no positive size could then be refused, so a list needs
    // at least 2. Text needs at least 3, two letters and a NUL, so that size 2 both keeps a letter
    // and cuts one off.
    ASSERT_GE(needed, c.list ? 2u : 3u) << "the case needs a longer output";

    // Sizes that leave no room at all: nothing is written.
    const int32_t kNoRoom[] = {c.sixteen_bit ? INT16_MIN : INT32_MIN, -1, 0};
    for (int32_t size : kNoRoom) {
      Guarded none(0);
      const int32_t r = c.call(none.get(), size);
      EXPECT_TRUE(none.Intact()) << "size " << size;
      if (c.list) {
        EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL, r) << "size " << size;
      }
      // Null with no room must not be touched either; the call just has to return.
      c.call(nullptr, size);
    }
    const int32_t n = static_cast<int32_t>(needed);
    for (int32_t size : {1, 2, n - 1, n, n + 1}) {
      if (size < 1) continue;
      Guarded buffer(size);
      const int32_t r = c.call(buffer.get(), size);
      EXPECT_TRUE(buffer.Intact()) << "size " << size;
      if (c.list) {
        // Lists are all or nothing: from the needed size on, the result and bytes equal the
        // reference, and one byte less is refused.
        if (size >= n) {
          EXPECT_EQ(full_result, r) << "size " << size;
          EXPECT_EQ(raw.substr(0, needed), buffer.Raw().substr(0, needed));
        } else {
          EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL, r) << "size " << size;
        }
        continue;
      }
      ASSERT_TRUE(buffer.Terminated()) << "size " << size;
      // For "seventh", needed is 8, and the sizes 1, 2, 7, 8 and 9 keep 0, 1, 6, 7 and 7 letters.
      const size_t kept = std::min<size_t>(needed - 1, size - 1);
      // A word buffer cut short makes the checker look at the cut word.
      if (c.result == Result::kAny) continue;
      EXPECT_EQ(
          c.result == Result::kFixed ? full_result : static_cast<int32_t>(kept),
          r)
          << "size " << size;
      // A cut output must be a plain prefix of the full one.
      EXPECT_EQ(raw.substr(0, kept), buffer.Text()) << "size " << size;
    }
  }
}

// The strings of a NUL-separated list before its empty string.
size_t CountStrings(const std::string& raw) {
  // Walks as ListLength does but counts the steps, so "ab", NUL, "c", NUL, NUL gives 2. A raw
  // string that starts with a NUL gives 0.
  size_t count = 0;
  for (size_t i = 0; i < raw.size() && raw[i] != '\0';
       i = raw.find('\0', i) + 1) {
    ++count;
  }
  return count;
}

// The count limits how many suggestions are returned: negative counts are an error, while 0 is a
// valid request that yields an empty list. The depth has no invalid value, so even negative ones
// must succeed.
TEST_F(HostileTest, SuggestCopesWithAnyScoreCountAndDepth) {
  struct {
    int16_t count;
    int16_t expected;
  } const kCounts[] = {{INT16_MIN, VELT_ERR_NO_MEMORY},
                       {-1, VELT_ERR_NO_MEMORY},
                       {0, 0},
                       {1, 0},
                       {2, 0},
                       {INT16_MAX, 0}};
  for (const auto& c : kCounts) {
    SCOPED_TRACE(c.count);
    Guarded list(4096);
    GuardedScores scores(c.count);
    EXPECT_EQ(c.expected, VELT_Suggest(session_, "wrold", 100, list.get(), 4096,
                                       scores.get(), c.count));
    EXPECT_TRUE(list.Intact());
    // The bound is the number of strings really listed, not the count passed in, so with INT16_MAX
    // a score written past the last suggestion is still noticed.
    EXPECT_TRUE(scores.UntouchedOutside(CountStrings(list.Raw())));
    if (c.count == 0) {
      EXPECT_EQ(std::string(1, '\0'), list.Raw().substr(0, 1));
    }
    // With room for one score the list must start with "world", so the best suggestion is the one
    // that is kept.
    if (c.count == 1) {
      EXPECT_EQ("world", list.Text());
    }
  }
  for (int16_t depth : {int16_t{INT16_MIN}, int16_t{-1}, int16_t{0}, int16_t{1},
                        int16_t{100}, int16_t{INT16_MAX}}) {
    SCOPED_TRACE(depth);
    Guarded list(512);
    GuardedScores scores(32);
    EXPECT_EQ(0, VELT_Suggest(session_, "wrold", depth, list.get(), 512,
                              scores.get(), 32));
    EXPECT_TRUE(list.Intact());
    EXPECT_TRUE(scores.UntouchedOutside(32));
  }
  // An empty list fits a 1-byte buffer; a suggestion does not.
  Guarded one(1);
  int16_t scores[4];
  // The list for an empty word is just its closing NUL, which is why 1 byte is enough.
  EXPECT_EQ(0, VELT_Suggest(session_, "", 10, one.get(), 1, scores, 4));
  EXPECT_EQ("", one.Text());
  EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
            VELT_Suggest(session_, "wrold", 10, one.get(), 1, scores, 4));
  EXPECT_TRUE(one.Intact());
}

// ---- Hostile words ----------------------------------------------------------

// Every word-taking call with every hostile word, under the default options,
// with every option bit set and with accented capitals not allowed (the
// variant search over capitals).
TEST_F(HostileTest, HostileWordsThroughEveryWordCall) {
  const uint32_t defaults = VELT_OPT_DEFAULTS;
  const uint32_t kOptionSets[] = {
      defaults, 0xFFFFFFFFu,
      (defaults | VELT_OPT_SUGGEST_SPLIT_WORDS | VELT_OPT_PHONETIC_SUGGESTIONS |
       VELT_OPT_SPLIT_WORDS | VELT_OPT_REPORT_CAPITALIZATION |
       VELT_OPT_REPORT_MIXED_CASE | VELT_OPT_REPORT_DOUBLED_WORDS |
       VELT_OPT_SPLIT_CONTRACTED_WORDS) &
          ~VELT_OPT_ALLOW_ACCENTED_CAPS,
      defaults & ~(VELT_OPT_ALLOW_ACCENTED_CAPS | VELT_OPT_CASE_SENSITIVE)};
  const int16_t lexicons[] = {temp_, text_, clx_};
  for (uint32_t options : kOptionSets) {
    // Setting with 1 turns on the given bits and leaves others as they were, so all bits are
    // cleared first. Otherwise options of the previous set would carry over.
    VELT_SetOption(session_, 0xFFFFFFFFu, 0);
    VELT_SetOption(session_, options, 1);
    for (const auto& w : HostileWords()) {
      SCOPED_TRACE(std::string(w.what) + ", options " +
                   std::to_string(options));
      const char* word = w.word.c_str();
      Guarded other(64);
      // An odd word is to be judged like any other, so each result from 0 up is accepted and a
      // negative code is a failure.
      const int16_t checked = VELT_CheckWord(session_, word, other.get(), 64);
      EXPECT_GE(checked, 0);
      EXPECT_TRUE(other.Intact());

      Guarded list(2048);
      GuardedScores scores(16);
      EXPECT_EQ(0, VELT_Suggest(session_, word, 100, list.get(), 2048,
                                scores.get(), 16));
      EXPECT_TRUE(list.Intact());
      EXPECT_TRUE(scores.UntouchedOutside(16));

      for (int16_t lex : lexicons) {
        Guarded found(64);
        const int16_t r =
            VELT_FindLexWord(session_, lex, word, found.get(), 64);
        EXPECT_TRUE(r == VELT_ERR_WORD_NOT_FOUND || r > 0) << r;
        EXPECT_TRUE(found.Intact());
      }
      // Here the word serves as a file name; no such lexicon exists, so the open has to fail with
      // a negative code.
      EXPECT_GT(0, VELT_OpenLex(session_, word, 1000));

      // The block gets 100 of the 128 bytes and, with the last argument 0, edits this array in
      // place. The initializer fills the rest with zeros, so bytes 100 to 127 can show a write
      // past the block's size.
      char host[128] = "one two three";
      const int16_t block = VELT_OpenBlock(session_, host, 13, 100, 0);
      ASSERT_GE(block, 0);
      ASSERT_EQ(0, VELT_SetBlockCursor(session_, block, 4));
      const int32_t replaced = VELT_ReplaceBlockWord(session_, block, word);
      const int32_t inserted = VELT_InsertBlockText(session_, block, word);
      // Replacing "two" leaves 10 of the 13 bytes, so a word of 91 makes 101 and cannot fit in
      // 100. Inserting has even less room.
      if (w.word.size() > 90) {
        EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL, replaced);
        EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL, inserted);
      } else {
        // The insert result is left unchecked because a second copy may not fit after the first:
        // with 50 letters the replacement gives 60 bytes, and the insertion would need 110.
        EXPECT_LT(0, replaced);
      }
      Guarded word_out(64);
      Guarded other_out(64);
      EXPECT_GE(VELT_CheckBlock(session_, block, word_out.get(), 64,
                                other_out.get(), 64),
                0);
      EXPECT_TRUE(word_out.Intact());
      EXPECT_TRUE(other_out.Intact());
      // The block is closed before the tail is scanned, so a write made while closing is noticed
      // too.
      EXPECT_EQ(0, VELT_CloseBlock(session_, block));
      for (size_t i = 100; i < sizeof host; ++i) {
        EXPECT_EQ('\0', host[i]) << "host buffer written at " << i;
      }
    }
  }
  VELT_SetOption(session_, 0xFFFFFFFFu, 0);
  VELT_SetOption(session_, defaults, 1);
}

// Entries made of hostile words: stored, listed and found within bounds.
TEST_F(HostileTest, HostileEntriesStayWithinTheirBuffers) {
  // Just the two lexicons that accept additions; the compressed one answers VELT_ERR_UNSUPPORTED.
  for (int16_t lex : {temp_, text_}) {
    SCOPED_TRACE(lex);
    for (const auto& w : HostileWords()) {
      SCOPED_TRACE(w.what);
      // The word is also its own replacement, so the hostile bytes pass through both halves of an
      // entry. Refusing the word is as acceptable as storing it, so the lookup below allows for
      // both.
      const int16_t added =
          VELT_AddToLex(session_, lex, w.word.c_str(), 'a', w.word.c_str());
      EXPECT_LE(added, 0);
      Guarded other(64);
      const int16_t found =
          VELT_FindLexWord(session_, lex, w.word.c_str(), other.get(), 64);
      EXPECT_TRUE(found == 'a' || found == VELT_ERR_WORD_NOT_FOUND) << found;
      EXPECT_TRUE(other.Intact());
      // A word that is not found need not write anything, so the closing NUL is required only
      // after a hit.
      EXPECT_TRUE(other.Terminated() || found < 0);
    }
    int32_t size = 0;
    // The size reported must be exactly what GetLex needs: that many bytes succeed and one less is
    // refused. It is checked to be above 1 so that the shorter buffer still has at least one byte.
    ASSERT_EQ(0, VELT_GetLexInfo(session_, lex, &size, nullptr, nullptr));
    ASSERT_GT(size, 1);
    Guarded list(size);
    EXPECT_GT(VELT_GetLex(session_, lex, list.get(), size), 0);
    EXPECT_TRUE(list.Intact());
    Guarded short_list(size - 1);
    EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
              VELT_GetLex(session_, lex, short_list.get(), size - 1));
    EXPECT_TRUE(short_list.Intact());
  }
  // A change whose replacement is far longer than a word: cut to the
  // buffers of the check and of the suggestions.
  const std::string huge_other(40000, 'o');
  ASSERT_EQ(0, VELT_AddToLex(session_, temp_, "huge", 'a', huge_other.c_str()));
  Guarded other(64);
  EXPECT_EQ(VELT_RESULT_AUTO_CHANGE,
            VELT_CheckWord(session_, "huge", other.get(), 64));
  EXPECT_TRUE(other.Intact());
  // 64 bytes hold 63 letters and the NUL.
  EXPECT_EQ(std::string(63, 'o'), other.Text());
  Guarded suggestions(4096);
  int16_t scores[8];
  EXPECT_EQ(0, VELT_Suggest(session_, "huge", 10, suggestions.get(), 4096,
                            scores, 8));
  EXPECT_TRUE(suggestions.Intact());
  // The list has 4096 bytes, yet the suggestion is cut to 63 letters, so the limit here is on the
  // single word and not on the caller's buffer.
  EXPECT_TRUE(ListHas(suggestions.Raw(), std::string(63, 'o')));
  EXPECT_EQ(0, VELT_DelFromLex(session_, temp_, "huge"));
  // The fixture's own entries are still where they were.
  EXPECT_EQ('a', VELT_FindLexWord(session_, temp_, "teh", nullptr, 0));
  EXPECT_EQ('i', VELT_FindLexWord(session_, text_, "velt", nullptr, 0));
}

}  // namespace
}  // namespace velt
