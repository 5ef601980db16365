// The dialogs' logic without a window: labels and buttons for each problem,
// the walk with its automatic changes, decisions mirrored into a stand-in
// control that must stay equal to the working text, the control adapter's
// buffer rules and the check dialog's placement.
#include "config/check_dialog_logic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config_test_fixture.h"
#include "velt.h"

namespace velt {
namespace {

// Result bits can be combined, and the rows pin which combinations still earn a label. 0x09 keeps
// the capitalization label of 0x08, while 0x81 gets no label and does not count as doubled,
// although 0x80 alone does both. Suggestions are decided separately from the label: 0x81 and 0x21
// leave the label alone yet still get a computed search.
TEST(ClassifyProblemTest, LabelAndSuggestionsFollowTheResultBits) {
  struct {
    uint16_t r;
    const char* key;  // null: the label stays
    SuggestionSource suggestions;
    bool doubled;
  } const kCases[] = {
      {0x01, "MisspelledWordStr", SuggestionSource::kComputed, false},
      {0x04, "ConsiderReplacingStr", SuggestionSource::kOtherWord, false},
      {0x80, "DoubledWordStr", SuggestionSource::kNone, true},
      {0x08, "CapitalizationStr", SuggestionSource::kComputed, false},
      {0x09, "CapitalizationStr", SuggestionSource::kComputed, false},
      {0x81, nullptr, SuggestionSource::kComputed, false},
      {0x21, nullptr, SuggestionSource::kComputed, false},
      {0x84, nullptr, SuggestionSource::kNone, false},
      {0x10, nullptr, SuggestionSource::kNone, false},
  };
  for (const auto& c : kCases) {
    const ProblemView v = ClassifyProblem(c.r);
    if (c.key == nullptr) {
      EXPECT_EQ(v.labelKey, nullptr) << c.r;
    } else {
      ASSERT_NE(v.labelKey, nullptr) << c.r;
      EXPECT_STREQ(v.labelKey, c.key) << c.r;
    }
    EXPECT_EQ(v.suggestions, c.suggestions) << c.r;
    EXPECT_EQ(v.doubled, c.doubled) << c.r;
  }
  EXPECT_STREQ(ClassifyProblem(0x01).labelDefault, "Not in Dictionar&y:");
  EXPECT_STREQ(ClassifyProblem(0x04).labelDefault, "Consid&er changing:");
  EXPECT_STREQ(ClassifyProblem(0x80).labelDefault, "Dou&bled word:");
  EXPECT_STREQ(ClassifyProblem(0x08).labelDefault, "Ca&pitalization:");
}

// The rows show which input wins when several apply. An edit overrides the doubled state, so
// Delete turns back into Change and Add and Suggest come alive. An empty word box turns Change
// into Delete and shuts off Change All, Add and Suggest even with a dictionary selected and depth
// left. A depth of 100 also disables Suggest, and Change on an unedited word needs a selected
// suggestion.
TEST(CheckButtonsTest, StatesOfPlainEditedDoubledAndEmptiedWords) {
  struct {
    const char* state;
    CheckButtonInputs in;
    // Both structs are filled by position, so the columns follow the header's field order:
    // undo-edit label, Ignore All, Delete label, Change, Change All, Add, Suggest, Undo.
    // Reordering the header's bools would still compile and silently shift the expectations.
    CheckButtonStates out;
  } const kCases[] = {
      // edited doubled empty sugg dict depth undo
      {"plain with suggestion",
       {false, false, false, true, true, 50, false},
       {false, true, false, true, true, true, true, false}},
      {"plain, nothing selected",
       {false, false, false, false, false, 100, true},
       {false, true, false, false, false, false, false, true}},
      {"edited",
       {true, false, false, false, true, 60, false},
       {true, true, false, true, true, true, true, false}},
      {"doubled",
       {false, true, false, false, true, 50, true},
       {false, false, true, true, false, false, false, true}},
      {"doubled then edited",
       {true, true, false, false, true, 50, false},
       {true, true, false, true, true, true, true, false}},
      {"emptied",
       {true, false, true, true, true, 50, false},
       {true, false, true, true, false, false, false, false}},
  };
  for (const auto& c : kCases) {
    const CheckButtonStates s = ComputeCheckButtons(c.in);
    EXPECT_EQ(s.ignoreIsUndoEdit, c.out.ignoreIsUndoEdit) << c.state;
    EXPECT_EQ(s.ignoreAllEnabled, c.out.ignoreAllEnabled) << c.state;
    EXPECT_EQ(s.changeIsDelete, c.out.changeIsDelete) << c.state;
    EXPECT_EQ(s.changeEnabled, c.out.changeEnabled) << c.state;
    EXPECT_EQ(s.changeAllEnabled, c.out.changeAllEnabled) << c.state;
    EXPECT_EQ(s.addEnabled, c.out.addEnabled) << c.state;
    EXPECT_EQ(s.suggestEnabled, c.out.suggestEnabled) << c.state;
    EXPECT_EQ(s.undoEnabled, c.out.undoEnabled) << c.state;
  }
}

// A stand-in for the host's control: applies every mirrored change to its
// own copy of the text, as the edit control does.
class StringMirror : public TextMirror {
 public:
  explicit StringMirror(std::string text) : text_(std::move(text)) {}
  // Records the text found at that place in the mirror's own copy, so a wrong offset shows up as a
  // wrong word. An offset beyond the end makes substr throw.
  void Show(uint32_t p, uint32_t n) override {
    shown_.push_back(text_.substr(p, n));
  }
  // Show runs first, as the TextMirror contract describes, so the old word is recorded before it
  // is overwritten. The range check matters because std::string::replace would quietly shorten a
  // count that runs past the end. A failed ASSERT only leaves this function; the calling test goes
  // on.
  void Replace(uint32_t p, uint32_t n, const char* t) override {
    Show(p, n);
    ASSERT_LE(p + n, text_.size());
    text_.replace(p, n, t);
    replaced_at_.push_back(p);
  }
  std::string text_;
  std::vector<std::string> shown_;
  // Offsets in the order of the changes, which lets a test tell repeated changes at one place from
  // changes spread over the text.
  std::vector<uint32_t> replaced_at_;
};

class DialogWalkTest : public ConfigTest {
 protected:
  // The base set-up goes first, so that the private profile is in place before the context is
  // initialized. If an ASSERT fails here, the test body is skipped but TearDown still runs.
  void SetUp() override {
    ConfigTest::SetUp();
    VELTU_Init(&ctx_);
    ASSERT_GE(ctx_.sessionId, 0);
    // "teh" is missing from this list on purpose, so the walk stops at it. The "recieve" entry
    // carries action 'a' and the other word "receive", which makes it an automatic change without
    // a stop.
    VELTU_SetMainLexFiles(
        &ctx_, MakeTlx("main.tlx", {"the", "cat", "sat", "on", "a", "mat",
                                    "receive", "recieve\tareceive"})
                   .c_str());
    ASSERT_EQ(ctx_.mainLexTable.count, 1);
    VELTU_SetReportDoubledWords(&ctx_, 1);
  }
  // The reverse order of SetUp: the context is closed before the base class deletes the scratch
  // directory that holds main.tlx.
  void TearDown() override {
    VELTU_Close(&ctx_);
    ConfigTest::TearDown();
  }
  CheckContext ctx_;
};

TEST_F(DialogWalkTest, AutomaticChangesAreMirroredBeforeTheProblemShows) {
  const std::string text = "the recieve cat sat on teh mat";
  ASSERT_EQ(VELTU_SetText(&ctx_, text.c_str()), 0);
  StringMirror mirror(text);
  const WalkResult w = WalkToNextProblem(&ctx_, &mirror);
  ASSERT_EQ(w.outcome, WalkOutcome::kProblem);
  EXPECT_EQ(w.result, VELT_RESULT_MISSPELLED);
  EXPECT_STREQ(VELTU_GetProblemWord(&ctx_), "teh");
  // Comparing with the context proves that the two copies agree; the literal that follows proves
  // that both are right.
  EXPECT_EQ(mirror.text_, VELTU_GetText(&ctx_));
  EXPECT_EQ(mirror.text_, "the receive cat sat on teh mat");
}

// One first change plus four more inside inserted text make five, all at offset 0. Each turns the
// leading "xyz" into "xyz xyzzy" and so adds one " xyzzy". The sixth "xyz" is skipped, and the
// walk stops at offset 4 on "xyzzy", which is in no lexicon.
TEST_F(DialogWalkTest, ReplacementHoldingItsWordIsAppliedFiveTimesAtOnePlace) {
  ASSERT_EQ(
      VELT_AddToLex(ctx_.sessionId, ctx_.tempLexId, "xyz", 'a', "xyz xyzzy"),
      0);
  ASSERT_EQ(VELTU_SetText(&ctx_, "xyz"), 0);
  StringMirror mirror("xyz");
  const WalkResult w = WalkToNextProblem(&ctx_, &mirror);
  ASSERT_EQ(w.outcome, WalkOutcome::kProblem);
  // The parentheses matter: this is a vector of five zeros, whereas braces would make the two
  // elements 5 and 0.
  EXPECT_EQ(mirror.replaced_at_, std::vector<uint32_t>(5, 0));
  EXPECT_STREQ(VELTU_GetProblemWord(&ctx_), "xyzzy");
  EXPECT_EQ(VELTU_GetCursor(&ctx_), 4);
  EXPECT_EQ(mirror.text_, VELTU_GetText(&ctx_));
  EXPECT_EQ(mirror.text_, "xyz xyzzy xyzzy xyzzy xyzzy xyzzy");
}

// Three undo entries build up here: the Change All, the delete and the automatic change of the
// second "teh". They are undone newest first, with the mirror compared to the context after the
// delete and the Change All are reversed.
TEST_F(DialogWalkTest, ChangeAllDeleteAndUndoKeepTheControlInStep) {
  const std::string text = "teh cat sat on on teh mat";
  ASSERT_EQ(VELTU_SetText(&ctx_, text.c_str()), 0);
  StringMirror mirror(text);
  ASSERT_EQ(WalkToNextProblem(&ctx_, &mirror).outcome, WalkOutcome::kProblem);
  ASSERT_STREQ(VELTU_GetProblemWord(&ctx_), "teh");
  ASSERT_TRUE(ApplyChange(&ctx_, "the", /*all=*/true, &mirror));
  WalkResult w = WalkToNextProblem(&ctx_, &mirror);
  ASSERT_EQ(w.outcome, WalkOutcome::kProblem);
  ASSERT_EQ(w.result, VELT_RESULT_DOUBLED_WORD);
  // The second "on" starts at offset 15 and goes together with the space at 14, leaving single
  // spacing around the gap.
  ASSERT_TRUE(ApplyDelete(&ctx_, &mirror));
  // The second teh went by the Change All decision, without a stop.
  EXPECT_EQ(WalkToNextProblem(&ctx_, &mirror).outcome, WalkOutcome::kEnd);
  EXPECT_EQ(mirror.text_, "the cat sat on the mat");
  EXPECT_EQ(mirror.text_, VELTU_GetText(&ctx_));

  // Automatic changes made during a walk record undo entries of their own, so this first undo does
  // not touch the delete.
  ApplyUndo(&ctx_, &mirror);  // the automatic change of the second teh
  ApplyUndo(&ctx_, &mirror);  // the delete
  EXPECT_EQ(mirror.text_, "the cat sat on on teh mat");
  EXPECT_EQ(mirror.text_, VELTU_GetText(&ctx_));
  ApplyUndo(&ctx_, &mirror);  // the Change All itself
  EXPECT_EQ(mirror.text_, text);
  EXPECT_EQ(mirror.text_, VELTU_GetText(&ctx_));
  EXPECT_EQ(VELTU_CanUndo(&ctx_), 0);
  ApplyUndo(&ctx_, &mirror);  // nothing left: nothing happens
  EXPECT_EQ(mirror.text_, text);
  // The Change All decision went with its undo: teh stops again.
  w = WalkToNextProblem(&ctx_, &mirror);
  // The previous walk had reached the end of the text, so finding "teh" again also shows that
  // undoing moved the cursor back.
  ASSERT_EQ(w.outcome, WalkOutcome::kProblem);
  EXPECT_STREQ(VELTU_GetProblemWord(&ctx_), "teh");
}

// Each change adds 60 characters, so the text grows from 19 to 259 after four changes, within the
// 275 bytes. A fifth would need 319.
TEST_F(DialogWalkTest, ChangeThatDoesNotFitFailsAndLeavesTheControl) {
  // 19 characters get 275 bytes: four changes of 3 to 63 characters fit,
  // the fifth does not.
  const std::string text = "teh teh teh teh teh";
  ASSERT_EQ(VELTU_SetText(&ctx_, text.c_str()), 0);
  StringMirror mirror(text);
  const std::string longest(63, 'x');
  int changes = 0;
  for (;;) {
    ASSERT_EQ(WalkToNextProblem(&ctx_, &mirror).outcome, WalkOutcome::kProblem);
    // The test is on the word itself, not on the result bits, so an inserted run of x is skipped
    // whatever it was reported for.
    if (std::strcmp(VELTU_GetProblemWord(&ctx_), "teh") != 0) {
      VELTU_Skip(&ctx_);  // the inserted word is checked as well
      continue;
    }
    // Taken before each attempt, because a refused change must not reach the control: the mirror
    // may be told only once the working text has accepted it.
    const std::string before = mirror.text_;
    if (!ApplyChange(&ctx_, longest.c_str(), false, &mirror)) {
      EXPECT_EQ(mirror.text_, before);
      break;
    }
    ++changes;
    ASSERT_LT(changes, 5);
  }
  EXPECT_EQ(changes, 4);
  // The last "teh" is still there, so the refused change was not applied even in part.
  EXPECT_EQ(mirror.text_.substr(mirror.text_.size() - 4), " teh");
}

// The two rules meet at 1024, where a quarter is exactly 256. Below that the fixed 256 applies
// (100 gives 356), above it the quarter does (4000 gives 5000).
TEST(ControlBufferTest, WorkingCapacityLeavesAQuarterOrAtLeast256Bytes) {
  struct {
    uint32_t length, capacity;
  } const kCases[] = {{0, 256},     {3, 259},     {100, 356},
                      {1024, 1280}, {4000, 5000}, {1000000, 1250000}};
  for (const auto& c : kCases) {
    EXPECT_EQ(CtrlWorkingCapacity(c.length), c.capacity) << c.length;
  }
}

// The reduction is a single pass. In "x\r\r\ny\r" the first CR is followed by another CR and
// stays, the second is dropped before its LF, and the CR LF pair this leaves is not reduced again.
// A CR at the very end stays too.
TEST(ControlBufferTest, CrLfBecomesLfButALoneCrStays) {
  struct {
    const char* in;
    const char* out;
  } const kCases[] = {{"one\r\ntwo", "one\ntwo"},
                      {"a\rb", "a\rb"},
                      {"\r\n\r\n", "\n\n"},
                      {"x\r\r\ny\r", "x\r\ny\r"},
                      {"", ""}};
  for (const auto& c : kCases) {
    std::string text = c.in;
    const uint32_t n = ReduceCrLf(text.data());
    // The string's own size is not updated by the in-place change, so the comparison goes through
    // c_str() and stops at the new terminator.
    EXPECT_STREQ(text.c_str(), c.out) << c.in;
    EXPECT_EQ(n, std::strlen(c.out));
  }
}

TEST(ControlBufferTest, StreamOutCutsAtCapacityLessOne) {
  char out[8];
  // The filler makes any write past the permitted bytes visible.
  std::memset(out, '#', sizeof out);
  StreamOutBuffer buffer = {out, 6, 0};
  int32_t taken = -1;
  EXPECT_FALSE(StreamOutTake(&buffer, "abc", 3, &taken));
  EXPECT_EQ(taken, 3);
  EXPECT_TRUE(StreamOutTake(&buffer, "defgh", 5, &taken));
  EXPECT_EQ(taken, 2);  // five bytes of text in a buffer of six
  // A further call on a full buffer must take nothing and keep asking the stream to stop.
  EXPECT_TRUE(StreamOutTake(&buffer, "ijk", 3, &taken));
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(buffer.written, 5u);
  EXPECT_EQ(std::string(out, 5), "abcde");
  EXPECT_EQ(out[5], '#');  // the terminator's byte is left to the caller
  // The capacity is unsigned, so computing capacity - 1 for zero would wrap to a huge room; this
  // case must count as full at once.
  StreamOutBuffer none = {out, 0, 0};
  EXPECT_TRUE(StreamOutTake(&none, "a", 1, &taken));
  EXPECT_EQ(taken, 0);
  // A negative count stores nothing but does not report a full buffer, so the stream is not told
  // to stop.
  StreamOutBuffer bad = {out, 6, 0};
  EXPECT_FALSE(StreamOutTake(&bad, "a", -5, &taken));
  EXPECT_EQ(taken, 0);
}

// Size 8 is the exact fit for seven characters and the terminator, so "The cats" loses its last
// letter. Size 1 leaves room for the terminator alone.
TEST(ControlBufferTest, TextCopiedBackIsCutToTheHostBuffer) {
  struct {
    const char* text;
    int32_t size;
    const char* expected;
  } const kCases[] = {{"The cat", 64, "The cat"},
                      {"The cat", 8, "The cat"},
                      {"The cats", 8, "The cat"},
                      {"abc", 1, ""}};
  for (const auto& c : kCases) {
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(CopyTextBack(buffer, c.size, c.text),
              static_cast<int32_t>(std::strlen(c.expected)));
    EXPECT_STREQ(buffer, c.expected);
  }
  EXPECT_EQ(CopyTextBack(nullptr, 8, "abc"), 0);
  char one = '#';
  // With size 0 not even a terminator may be written, which the untouched '#' confirms.
  EXPECT_EQ(CopyTextBack(&one, 0, "abc"), 0);
  EXPECT_EQ(one, '#');
}

// Session 0 counts as open, just like 3; only a negative session turns the creation failure into
// VELT_ERR_DIALOG.
TEST(DialogResultTest, CreationFailureDependsOnTheSharedSession) {
  EXPECT_EQ(MapDialogResult(-1, 0), VELT_ERR_UNSUPPORTED);
  EXPECT_EQ(MapDialogResult(-1, 3), VELT_ERR_UNSUPPORTED);
  EXPECT_EQ(MapDialogResult(-1, -2), VELT_ERR_DIALOG);
  EXPECT_EQ(MapDialogResult(-17, 0), VELT_ERR_CANCELED);
  EXPECT_EQ(MapDialogResult(7, 0), 7);
}

// Most rows use a 400 by 200 dialog. An origin at x 900 would put its right edge at 1300, beyond
// 1024, so the origin is passed over. For a word at y 450 the top becomes 230, leaving the bottom
// 20 pixels above the point; for a word at 150 the top becomes 190, 40 below it. In the last row a
// 650-pixel height fits neither way (-70 above, 1290 below). The left edge stays at 300 in both
// word-based moves.
TEST(PlacementTest, CheckDialogMovesAwayFromTheWord) {
  const ScreenRect desktop = {0, 0, 1024, 768};
  struct {
    const char* what;
    bool origin_set;
    int16_t ox, oy;
    ScreenRect dialog;
    bool have_point;
    int32_t px, py;
    bool moves;
    int32_t x, y;
  } const kCases[] = {
      {"origin fits",
       true,
       100,
       50,
       {300, 300, 700, 500},
       true,
       400,
       400,
       true,
       100,
       50},
      {"origin off the desktop",
       true,
       900,
       50,
       {300, 300, 700, 500},
       false,
       0,
       0,
       false,
       0,
       0},
      {"no position",
       false,
       0,
       0,
       {300, 300, 700, 500},
       false,
       0,
       0,
       false,
       0,
       0},
      {"word not under the dialog",
       false,
       0,
       0,
       {300, 300, 700, 500},
       true,
       100,
       400,
       false,
       0,
       0},
      {"word low: dialog above it",
       false,
       0,
       0,
       {300, 300, 700, 500},
       true,
       400,
       450,
       true,
       300,
       230},
      {"word high: dialog below it",
       false,
       0,
       0,
       {300, 50, 700, 250},
       true,
       400,
       150,
       true,
       300,
       190},
      {"no room below",
       false,
       0,
       0,
       {300, 50, 700, 700},
       true,
       400,
       600,
       false,
       0,
       0},
  };
  for (const auto& c : kCases) {
    PlacementInput in{};
    in.originSet = c.origin_set;
    in.originX = c.ox;
    in.originY = c.oy;
    in.desktop = desktop;
    in.dialog = c.dialog;
    in.havePoint = c.have_point;
    in.pointX = c.px;
    in.pointY = c.py;
    in.screenHeight = 768;
    int32_t x = -1, y = -1;
    EXPECT_EQ(PlaceCheckDialogAt(in, &x, &y), c.moves) << c.what;
    // The coordinates are compared only after a move; when the dialog stays, the test expects
    // nothing of them.
    if (c.moves) {
      EXPECT_EQ(x, c.x) << c.what;
      EXPECT_EQ(y, c.y) << c.what;
    }
  }
}

// The depths around 33/34 and 67/68 pin the borders between the buttons. The depths the buttons
// set, 25, 50 and 75, lie inside their own ranges, so a stored choice selects the same button when
// the dialog opens again.
TEST(SpeedButtonTest, DepthRangesAndTheDepthsTheButtonsSet) {
  struct {
    int16_t depth;
    int button;
  } const kCases[] = {{1, 0},  {25, 0}, {33, 0}, {34, 1},
                      {50, 1}, {67, 1}, {68, 2}, {100, 2}};
  for (const auto& c : kCases) {
    EXPECT_EQ(SpeedButtonForDepth(c.depth), c.button) << c.depth;
  }
  EXPECT_EQ(DepthForSpeedButton(0), 25);
  EXPECT_EQ(DepthForSpeedButton(1), 50);
  EXPECT_EQ(DepthForSpeedButton(2), 75);
}

}  // namespace
}  // namespace velt
