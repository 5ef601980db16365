// The shared checking layer through its own interface: undo records and the
// undo-of-undo sequence, Change All through the temporary lexicon, growing
// suggestion depth, the user lexicon list, and the path and list utilities.
#include "config/check_context.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config_test_fixture.h"
#include "platform/file_system.h"
#include "text/string_util.h"
#include "velt.h"

namespace velt {
namespace {

// Runs the shared checking calls against a real engine session with a small main lexicon. A
// typical test loads a text, resumes to the next problem, sets the replacement, takes a decision,
// and then compares the working text, the counters and the undo data. The fixture gives each of
// its tests a newly initialised context, and the steps inside a test build on each other through
// that context: its cursor, temporary lexicon, undo records and lexicon lists. The path, list and
// lookup utilities need no session, so they are plain tests driven mostly by tables of cases.
class CheckContextTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    VELTU_Init(&ctx_);
    ASSERT_GE(ctx_.sessionId, 0);
    // In an entry with a tab, the letter after the tab is the action and the rest is the other
    // word, so "recieve" carries action 'a' with "receive". The words without a tab are accepted
    // as they stand.
    main_ =
        MakeTlx("main.tlx", {"the", "cat", "sat", "on", "mat", "a", "receive",
                             "recieve\tareceive", "thier\tctheir"});
    VELTU_SetMainLexFiles(&ctx_, main_.c_str());
    ASSERT_EQ(ctx_.mainLexTable.count, 1);
    // The undo test needs this option, because its second "sat" must come back as a doubled word.
    VELTU_SetReportDoubledWords(&ctx_, 1);
  }
  void TearDown() override {
    // The context is closed first, while what the base fixture set up is still in place.
    VELTU_Close(&ctx_);
    ConfigTest::TearDown();
  }

  // Returns a copy, so a text taken before a change can still be compared after the buffer has
  // been modified.
  std::string Text() { return VELTU_GetText(&ctx_); }

  CheckContext ctx_;
  std::string main_;
};

// With no working text each call has its own neutral answer: end of block, 0 for a skip, -1 for a
// delete and an empty string, not null, for the text.
TEST_F(CheckContextTest, ResumeWithoutTextIsTheEnd) {
  EXPECT_EQ(VELTU_Resume(&ctx_), VELT_RESULT_END_OF_BLOCK);
  EXPECT_EQ(VELTU_Skip(&ctx_), 0);
  EXPECT_EQ(VELTU_DeleteWord(&ctx_), -1);
  EXPECT_EQ(VELTU_GetText(&ctx_), std::string());
}

// The size is the length plus the larger of 256 and a quarter of the length. For 2000 the quarter
// is 500, giving 2500; for 1023 it is 255, so 256 applies and gives 1279.
TEST_F(CheckContextTest, WorkingBufferLeavesAQuarterOrAtLeast256Bytes) {
  struct {
    size_t length;
    uint32_t size;
  } const kCases[] = {{0, 256}, {100, 356}, {2000, 2500}, {1023, 1279}};
  for (const auto& c : kCases) {
    ASSERT_EQ(VELTU_SetText(&ctx_, std::string(c.length, 'x').c_str()), 0);
    EXPECT_EQ(ctx_.textSize, c.size) << c.length;
    EXPECT_EQ(Text().size(), c.length);
  }
}

TEST_F(CheckContextTest, ChangeThenUndoRestoresTheWord) {
  ASSERT_EQ(VELTU_SetText(&ctx_, "Teh cat"), 0);
  int16_t result = VELTU_Resume(&ctx_);
  ASSERT_TRUE(result & VELT_RESULT_MISSPELLED);
  EXPECT_STREQ(VELTU_GetProblemWord(&ctx_), "Teh");
  EXPECT_EQ(VELTU_GetProblemCount(&ctx_), 1u);
  VELTU_SetOtherWord(&ctx_, "The");
  ASSERT_EQ(VELTU_Change(&ctx_), 0);
  EXPECT_EQ(Text(), "The cat");
  EXPECT_EQ(VELTU_GetChangeCount(&ctx_), 1u);
  ASSERT_EQ(VELTU_CanUndo(&ctx_), 1);
  VELTU_Undo(&ctx_);
  EXPECT_EQ(Text(), "Teh cat");
  EXPECT_EQ(VELTU_GetUndoOffset(&ctx_), 0u);
  // Removed and restored are seen from the undo: it took out "The" and put "Teh" back at offset 0.
  // A control that mirrors the text needs exactly these three values.
  EXPECT_STREQ(VELTU_GetUndoRemoved(&ctx_), "The");
  EXPECT_STREQ(VELTU_GetUndoRestored(&ctx_), "Teh");
  EXPECT_EQ(VELTU_GetChangeCount(&ctx_), 0u);
  EXPECT_EQ(VELTU_CanUndo(&ctx_), 0);
}

// Undo takes the newest record first, so the text must pass through the same states in reverse
// order. The change count rises to 3 and falls back to 0 with it.
TEST_F(CheckContextTest, UndoWalksBackThroughChangeChangeAllAndDelete) {
  ASSERT_EQ(VELTU_SetText(&ctx_, "teh cat sat sat on teh mat"), 0);
  // teh -> the (Change All)
  ASSERT_TRUE(VELTU_Resume(&ctx_) & VELT_RESULT_MISSPELLED);
  VELTU_SetOtherWord(&ctx_, "the");
  // The result 1 says that a decision was recorded besides the change itself; the lookup below
  // finds it in the temporary lexicon under action 'A'.
  EXPECT_EQ(VELTU_ChangeAll(&ctx_), 1);
  char other[64];
  EXPECT_EQ(VELT_FindLexWord(ctx_.sessionId, ctx_.tempLexId, "teh", other,
                             sizeof other),
            'A');
  // the doubled "sat": Delete
  ASSERT_TRUE(VELTU_Resume(&ctx_) & VELT_RESULT_DOUBLED_WORD);
  EXPECT_STREQ(VELTU_GetProblemWord(&ctx_), "sat");
  int32_t offset = VELTU_DeleteWord(&ctx_);
  // The second "sat" starts at 12, but the deletion starts at 11 because it also takes the blank
  // before the word.
  EXPECT_EQ(offset, 11);
  EXPECT_EQ(Text(), "the cat sat on teh mat");
  // The second "teh" is changed at once by the Change All decision.
  int16_t result = VELTU_Resume(&ctx_);
  // The result only announces the automatic change. The text still holds "teh" until the caller
  // calls Change.
  EXPECT_TRUE(result & VELT_RESULT_AUTO_CHANGE) << result;
  EXPECT_STREQ(VELTU_GetOtherWord(&ctx_), "the");
  ASSERT_EQ(VELTU_Change(&ctx_), 0);
  EXPECT_EQ(Text(), "the cat sat on the mat");
  EXPECT_EQ(VELTU_GetChangeCount(&ctx_), 3u);

  VELTU_Undo(&ctx_);  // the automatic change; withdraws Change All
  EXPECT_EQ(Text(), "the cat sat on teh mat");
  // The entry must be gone after the undo; otherwise the next Resume would announce the same
  // automatic change again.
  EXPECT_EQ(VELT_FindLexWord(ctx_.sessionId, ctx_.tempLexId, "teh", other,
                             sizeof other),
            VELT_ERR_WORD_NOT_FOUND);
  VELTU_Undo(&ctx_);  // the delete: the word with its blank comes back
  EXPECT_EQ(Text(), "the cat sat sat on teh mat");
  EXPECT_EQ(VELTU_GetUndoOffset(&ctx_), 11u);
  EXPECT_STREQ(VELTU_GetUndoRemoved(&ctx_), "");
  EXPECT_STREQ(VELTU_GetUndoRestored(&ctx_), " sat");
  VELTU_Undo(&ctx_);  // the first change
  EXPECT_EQ(Text(), "teh cat sat sat on teh mat");
  EXPECT_EQ(VELTU_GetChangeCount(&ctx_), 0u);
  EXPECT_EQ(VELTU_CanUndo(&ctx_), 0);
  VELTU_Undo(&ctx_);  // nothing left: no change
  EXPECT_EQ(Text(), "teh cat sat sat on teh mat");
}

TEST_F(CheckContextTest, ChangeThatDoesNotFitKeepsTheWord) {
  ASSERT_EQ(VELTU_SetText(&ctx_, "teh"), 0);  // 259 bytes of buffer
  // The loop stops at exactly 240 characters, 30 times the 8 of "cat sat ". The insertion goes in
  // front of "teh", which makes 243 characters in a buffer of 259 bytes.
  std::string filler;
  while (filler.size() < 240) filler += "cat sat ";
  ASSERT_EQ(VELT_InsertBlockText(ctx_.sessionId, ctx_.blockId, filler.c_str()),
            static_cast<int32_t>(3 + filler.size()));
  // The cursor goes back to the start so that Resume walks over the whole filler before it reaches
  // "teh".
  ASSERT_EQ(VELT_SetBlockCursor(ctx_.sessionId, ctx_.blockId, 0), 0);
  ASSERT_TRUE(VELTU_Resume(&ctx_) & VELT_RESULT_MISSPELLED);
  ASSERT_STREQ(VELTU_GetProblemWord(&ctx_), "teh");
  const std::string before = Text();
  // Replacing 3 characters by 63 would need 243 - 3 + 63 = 303 characters, more than the buffer
  // holds.
  VELTU_SetOtherWord(&ctx_, std::string(63, 'w').c_str());
  EXPECT_EQ(VELTU_Change(&ctx_), VELT_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(Text(), before);
  // A failed change must leave no undo record, or a later undo would act on text that was never
  // replaced.
  EXPECT_EQ(VELTU_CanUndo(&ctx_), 0);
  VELTU_SetOtherWord(&ctx_, "the");
  // No Resume is needed before the retry, because the failed change leaves the problem word
  // current.
  EXPECT_EQ(VELTU_Change(&ctx_), 0);
  EXPECT_EQ(Text(), filler + "the");
}

TEST_F(CheckContextTest, ChangeAllToTheSameWordAddsNoDecision) {
  ASSERT_EQ(VELTU_SetText(&ctx_, "zork cat zork"), 0);
  ASSERT_TRUE(VELTU_Resume(&ctx_) & VELT_RESULT_MISSPELLED);
  VELTU_SetOtherWord(&ctx_, "zork");
  // The result 0 is still a success: the change is made and can be undone, but no entry mapping
  // "zork" to itself is stored.
  EXPECT_EQ(VELTU_ChangeAll(&ctx_), 0);
  EXPECT_EQ(VELTU_CanUndo(&ctx_), 1);
  char other[64];
  EXPECT_EQ(VELT_FindLexWord(ctx_.sessionId, ctx_.tempLexId, "zork", other,
                             sizeof other),
            VELT_ERR_WORD_NOT_FOUND);
}

// The decision belongs to the session's temporary lexicon and not to the text, so loading another
// text keeps it and only the reset drops it.
TEST_F(CheckContextTest, IgnoreAllLastsAcrossTexts) {
  ASSERT_EQ(VELTU_SetText(&ctx_, "zork cat"), 0);
  ASSERT_TRUE(VELTU_Resume(&ctx_) & VELT_RESULT_MISSPELLED);
  VELTU_IgnoreAll(&ctx_);
  EXPECT_EQ(VELTU_Resume(&ctx_), VELT_RESULT_END_OF_BLOCK);
  ASSERT_EQ(VELTU_SetText(&ctx_, "cat zork"), 0);
  EXPECT_EQ(VELTU_Resume(&ctx_), VELT_RESULT_END_OF_BLOCK);
  VELTU_ResetTempLex(&ctx_);
  // The previous Resume ran to the end of the block, so the text is loaded again to start from the
  // beginning.
  ASSERT_EQ(VELTU_SetText(&ctx_, "cat zork"), 0);
  EXPECT_TRUE(VELTU_Resume(&ctx_) & VELT_RESULT_MISSPELLED);
}

TEST_F(CheckContextTest, AutoChangeIsOfferedWhenAutoCorrectIsOff) {
  VELTU_SetAutoCorrect(&ctx_, 0);
  ASSERT_EQ(VELTU_SetText(&ctx_, "recieve cat recieve"), 0);
  int16_t first = VELTU_Resume(&ctx_);
  EXPECT_FALSE(first & VELT_RESULT_AUTO_CHANGE);
  // With automatic correction off, the 'a' entry is reported as a conditional change, and its
  // other word is still filled in for the user to accept.
  EXPECT_TRUE(first & VELT_RESULT_CONDITIONAL_CHANGE) << first;
  EXPECT_STREQ(VELTU_GetOtherWord(&ctx_), "receive");
  EXPECT_EQ(VELTU_ChangeAll(&ctx_), 1);
  int16_t second = VELTU_Resume(&ctx_);
  // The Change All decision applies even though automatic correction is off, since the user made
  // it for this word.
  EXPECT_TRUE(second & VELT_RESULT_AUTO_CHANGE) << second;

  VELTU_SetAutoCorrect(&ctx_, 1);
  ASSERT_EQ(VELTU_SetText(&ctx_, "recieve"), 0);
  // Without the reset, the 'A' entry left from the first half could cause the automatic change,
  // and the test would not prove that the main lexicon's entry did.
  VELTU_ResetTempLex(&ctx_);
  EXPECT_TRUE(VELTU_Resume(&ctx_) & VELT_RESULT_AUTO_CHANGE);
}

TEST_F(CheckContextTest, SuggestionDepthGrowsForTheSameWordOnly) {
  // These are the depths used by three requests in a row; the stored depth is already one step of
  // 10 ahead, so it reads 60, 70 and 80.
  const int16_t kExpected[] = {50, 60, 70};
  // The depth after each fetch is the one it used plus the step.
  for (int16_t depth : kExpected) {
    VELTU_Suggest(&ctx_, "caz");
    EXPECT_EQ(VELTU_GetSuggestDepth(&ctx_), depth + 10);
  }
  VELTU_Suggest(&ctx_, "mta");
  // A new word starts again at the minimum of 50, which leaves 60 after the fetch.
  EXPECT_EQ(VELTU_GetSuggestDepth(&ctx_), 60);
  ASSERT_GT(VELTU_GetSuggestionCount(&ctx_), 0);
  const SuggestionRecord* best = VELTU_GetSuggestion(&ctx_, 0);
  ASSERT_NE(best, nullptr);
  for (int16_t i = 0; i < VELTU_GetSuggestionCount(&ctx_); ++i) {
    const SuggestionRecord* s = VELTU_GetSuggestion(&ctx_, i);
    // Suggestions must score at least 50 and lie at most 20 below the best one, which is the first
    // record.
    EXPECT_GE(s->score, 50);
    EXPECT_LE(best->score - s->score, 20);
  }
  EXPECT_EQ(VELTU_GetSuggestion(&ctx_, VELTU_GetSuggestionCount(&ctx_)),
            nullptr);
  for (int i = 0; i < 10; ++i) VELTU_Suggest(&ctx_, "mta");
  // Ten more steps from 60 would reach 160, so this checks the cap at 100. The setters below keep
  // to the range as well: 500 becomes 100 and -3 becomes 1.
  EXPECT_EQ(VELTU_GetSuggestDepth(&ctx_), 100);

  VELTU_SetMinSuggestDepth(&ctx_, 500);
  EXPECT_EQ(VELTU_GetMinSuggestDepth(&ctx_), 100);
  VELTU_SetSuggestDepth(&ctx_, -3);
  EXPECT_EQ(VELTU_GetSuggestDepth(&ctx_), 1);
}

TEST_F(CheckContextTest, UserListKeepsOnlyTheLexiconsThatOpened) {
  const std::string missing = Path("missing.tlx");
  const std::string present = MakeTlx("present.tlx", {"zork"});
  VELTU_SetUserLexFiles(&ctx_, (missing + "," + present).c_str());
  ASSERT_EQ(VELTU_GetUserLexCount(&ctx_), 1);
  EXPECT_EQ(VELTU_GetUserLex(&ctx_, 0)->path, present);
  EXPECT_EQ(VELTU_GetUserLex(&ctx_, 1), nullptr);
  // A listed file that did not open has no record, so it is an error here, while an empty or null
  // path stands for the temporary lexicon.
  EXPECT_EQ(VELTU_FindUserLex(&ctx_, missing.c_str()), VELT_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(VELTU_FindUserLex(&ctx_, ""), ctx_.tempLexId);
  EXPECT_EQ(VELTU_FindUserLex(&ctx_, nullptr), ctx_.tempLexId);
  // User lexicons come before main lexicons in the session.
  EXPECT_LT(VELTU_FindUserLex(&ctx_, present.c_str()),
            VELTU_FindMainLex(&ctx_, main_.c_str()));

  std::string upper = present;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  // The path differs only in case, so it counts as already listed: the call succeeds and adds
  // nothing. The list string still names the missing file at this point.
  EXPECT_EQ(VELTU_AddUserLexFile(&ctx_, upper.c_str()), 0);
  EXPECT_EQ(std::string(ctx_.userLexFiles), missing + "," + present);

  EXPECT_EQ(VELTU_RemoveUserLexFile(&ctx_, present.c_str()), 0);
  // The missing file was not named in the call, yet it leaves the list too, because only lexicons
  // that opened survive the removal.
  EXPECT_STREQ(ctx_.userLexFiles, "");
  EXPECT_EQ(VELTU_GetUserLexCount(&ctx_), 0);
}

TEST_F(CheckContextTest, UserListRefusesToGrowPast1023Characters) {
  const std::string first(1000, 'a');
  // The list is written directly into the field, so the thousand-character name is not opened
  // first.
  Str_Copy(ctx_.userLexFiles, kLexFileListSize, first.c_str());
  // With the comma, 1000 + 1 + 23 makes 1024 characters, one more than fits beside the terminator.
  // With 22 the list is exactly full at 1023.
  EXPECT_EQ(VELTU_AddUserLexFile(&ctx_, std::string(23, 'b').c_str()),
            VELT_ERR_LIST_TOO_LONG);
  EXPECT_EQ(std::string(ctx_.userLexFiles), first);
  // The name is added to the list although its file cannot be opened, so this error does not mean
  // that the list is unchanged.
  EXPECT_EQ(VELTU_AddUserLexFile(&ctx_, std::string(22, 'b').c_str()),
            VELT_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(Str_Len(ctx_.userLexFiles), 1023);
}

TEST_F(CheckContextTest, CreatedUserLexiconOpensFromItsEmptyFile) {
  const std::string path = Path("new.tlx");
  EXPECT_EQ(VELTU_CreateUserLexFile(&ctx_, path.c_str(), 0x6272), 0);
  int16_t id = VELTU_FindUserLex(&ctx_, path.c_str());
  ASSERT_GE(id, 0);
  int16_t language = 0;
  ASSERT_EQ(VELT_GetLexInfo(ctx_.sessionId, id, nullptr, nullptr, &language),
            0);
  // The language given at creation does not come back: the lexicon opened from the empty file
  // reports it as unspecified.
  EXPECT_EQ(language, VELT_LANGUAGE_UNSPECIFIED);
  EXPECT_EQ(VELTU_CreateUserLexFile(&ctx_, path.c_str(), 0x6272),
            VELT_ERR_FILE_EXISTS);

  EXPECT_EQ(VELTU_AddWordToFile(&ctx_, path.c_str(), "zork", 'i', ""), 0);
  ASSERT_EQ(VELTU_SetText(&ctx_, "zork"), 0);
  EXPECT_EQ(VELTU_Resume(&ctx_), VELT_RESULT_END_OF_BLOCK);
  EXPECT_EQ(VELTU_DelWordFromFile(&ctx_, path.c_str(), "zork"), 0);
  // A file that is not in the list is opened for the moment.
  const std::string other = MakeTlx("other.tlx", {});
  EXPECT_EQ(VELTU_AddWordToFile(&ctx_, other.c_str(), "blip", 'i', ""), 0);
  // The delete succeeds only if the add before it reached the file, since neither call leaves this
  // lexicon open in the session.
  EXPECT_EQ(VELTU_DelWordFromFile(&ctx_, other.c_str(), "blip"), 0);
  EXPECT_EQ(VELTU_DelWordFromFile(&ctx_, other.c_str(), "blip"),
            VELT_ERR_WORD_NOT_FOUND);
  EXPECT_LT(
      VELTU_AddWordToFile(&ctx_, Path("none/x.tlx").c_str(), "a", 'i', ""), 0);
}

TEST_F(CheckContextTest, CloseEndsTheSessionButKeepsTheLists) {
  ASSERT_EQ(VELTU_SetText(&ctx_, "cat"), 0);
  // Close sets the id in the context to -1, so a copy is kept to show that the engine no longer
  // knows the session.
  const int16_t session = ctx_.sessionId;
  VELTU_Close(&ctx_);
  EXPECT_EQ(ctx_.sessionId, -1);
  EXPECT_EQ(ctx_.blockId, -1);
  EXPECT_EQ(ctx_.magic, 0u);
  EXPECT_EQ(std::string(ctx_.mainLexFiles), main_);
  EXPECT_EQ(VELT_CloseSession(session), VELT_ERR_BAD_SESSION);
  EXPECT_EQ(VELTU_Resume(&ctx_), VELT_RESULT_END_OF_BLOCK);
  EXPECT_EQ(VELTU_ReopenLexicons(&ctx_), -1);
  VELTU_Init(&ctx_);  // TearDown closes it again
}

TEST(QualifyPathTest, CompletesOnlyBareNames) {
  struct {
    const char* name;
    const char* directory;
    const char* expected;
  } const kCases[] = {
#if defined(_WIN32)
    {"sub\\x.tlx", "d:\\lex", "d:\\lex\\sub\\x.tlx"},
    {"sub\\x.tlx", "", "\\sub\\x.tlx"},
    {"\\abs\\x.tlx", "d:\\lex", "\\abs\\x.tlx"},
    {"c:x.tlx", "d:\\lex", "c:x.tlx"},
    {"c:\\x\\b.tlx", "d:\\u", "c:\\x\\b.tlx"},
#else
    {"sub/x.tlx", "/lex", "/lex/sub/x.tlx"},
    {"sub/x.tlx", "", "/sub/x.tlx"},
    {"/abs/x.tlx", "/lex", "/abs/x.tlx"},
    {"c:x.tlx", "/lex", "/lex/c:x.tlx"},
#endif
    {"a.tlx", "", kPathSeparator == '/' ? "/a.tlx" : "\\a.tlx"},
  };
  for (const auto& c : kCases) {
    EXPECT_STREQ(QualifyPath(c.name, c.directory), c.expected) << c.name;
  }
  // The directory alone exceeds the limit, so the result is cut to 515 characters, one less than
  // kLexPathSize to leave room for the terminator.
  const std::string long_dir(600, 'd');
  EXPECT_EQ(Str_Len(QualifyPath("x.tlx", long_dir.c_str())), 515);
}

// A trailing comma adds no empty item, but a leading or doubled one does. "abc,d" with size 4
// shows an item that fills the buffer exactly: its comma is still consumed, so no empty item
// follows.
TEST(NextListItemTest, SplitsAtCommasAndCutsLongItems) {
  struct {
    const char* list;
    int16_t size;
    std::vector<std::string> items;
  } const kCases[] = {
      {"a,b,c", 16, {"a", "b", "c"}},
      {"a,,c", 16, {"a", "", "c"}},
      {"a,", 16, {"a"}},
      {",a", 16, {"", "a"}},
      {"", 16, {}},
      {"abcdef", 4, {"abc", "def"}},
      {"abc,d", 4, {"abc", "d"}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> items;
    char item[64];
    const char* pos = c.list;
    // The last item returns the position of the terminator, not null, so it is still collected;
    // the call after that returns null and ends the loop.
    while ((pos = NextListItem(pos, item, c.size)) != nullptr) {
      items.push_back(item);
      // Stops the test if the position ever fails to advance.
      ASSERT_LT(items.size(), 10u);
    }
    EXPECT_EQ(items, c.items) << c.list;
  }
  char item[8];
  EXPECT_EQ(NextListItem(nullptr, item, sizeof item), nullptr);
  const char* list = "abcdef,g";
  const char* next = NextListItem(list, item, 4);
  // The copy stops at 'd', and the character before it is 'c' and not a comma, which marks the
  // cut. Reading on from there takes "def" and its comma, so that item is whole.
  EXPECT_TRUE(ListItemWasCut(next));
  EXPECT_FALSE(ListItemWasCut(NextListItem(list + 3, item, 8)));
}

TEST(UtilitiesTest, CompareAndLookUp) {
  EXPECT_EQ(ComparePathNoCase("C:\\Lex\\A.TLX", "c:\\lex\\a.tlx"), 0);
  EXPECT_EQ(ComparePathNoCase("b", "A"), 1);
  EXPECT_EQ(ComparePathNoCase("a", "ab"), -1);
  const KeyValuePair pairs[] = {{1, 10}, {2, 20}, {1, 30}};
  // Key 1 occurs twice and the first pair wins, so the result is 10 and not 30.
  EXPECT_EQ(LookupPair(pairs, 3, 1), 10);
  EXPECT_EQ(LookupPair(pairs, 3, 2), 20);
  EXPECT_EQ(LookupPair(pairs, 3, 3), -1);
  EXPECT_EQ(LookupPair(pairs, 0, 1), -1);
}

}  // namespace
}  // namespace velt
