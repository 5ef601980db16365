// The engine's dialogs as a user meets them, under Wine and a virtual
// display: a test host opens each dialog through its entry point and a
// driver thread reads the controls, types, selects and clicks; afterwards
// the host's buffer or control, the dictionary files and the test's own
// registry tree are checked.
#include <gtest/gtest.h>
#include <richedit.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "tests/dialog_host.h"
#include "ui/dialog_ids.h"
#include "velt.h"
#include "velt_config.h"

namespace {

using velt_test::Driver;
using velt_test::RunDriven;

// Runs each dialog entry point on the test's thread while a lambda plays the user on the driver's
// thread, then compares the result, the text and the stored state. The base fixture gives each
// test its own folder of dictionaries, registry tree and host window, and two derived fixtures add
// languages or user words. Values that a lambda writes by reference are read after RunDriven has
// joined its thread. DRIVE leaves the lambda at the first condition that fails, while the checks
// after the run still execute. Messages the engine reports gather in this vector, which SetUp
// empties.
std::vector<std::string> g_messages;
// The handler gets nothing but the text, so it has to store into a global; push_back copies the
// characters into a string of its own.
void VELT_CALL CollectMessage(const char* text) { g_messages.push_back(text); }

// RegDeleteKeyA refuses a key that still has subkeys, so the children are deleted first, by
// recursion. A key that cannot be opened, such as one that does not exist, is passed over.
void DeleteRegistryTree(HKEY parent, const std::string& name) {
  HKEY key;
  if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS) {
    return;
  }
  char child[256];
  for (;;) {
    // The call overwrites size with the length of the name it found, so the full buffer size is
    // set again for each round.
    DWORD size = sizeof child;
    // The index stays 0 because each deletion moves the remaining subkeys down by one; counting
    // upward would skip every second one.
    if (RegEnumKeyExA(key, 0, child, &size, nullptr, nullptr, nullptr,
                      nullptr) != ERROR_SUCCESS) {
      break;
    }
    DeleteRegistryTree(key, child);
  }
  // A deleted key lingers until its last handle is closed, so this handle goes first.
  RegCloseKey(key);
  RegDeleteKeyA(parent, name.c_str());
}

// Base of all the scenarios. What a test changes in files or settings lands in its own folder and
// registry tree, both removed afterwards, so tests can run in any order.
class DialogScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates parallel runs and the serial separates tests of one run: process
    // 812 gets the tags 812_0, 812_1 and so on.
    static std::atomic<int> serial{0};
    const std::string tag =
        std::to_string(GetCurrentProcessId()) + "_" + std::to_string(serial++);
    dir_ = std::filesystem::temp_directory_path() / ("velt_dialogs_" + tag);
    std::filesystem::create_directories(dir_);
    tree_ = "Software\\VELT Tests\\dialogs_" + tag;
    // Must come before the profile writes below, or they would land in whichever tree the engine
    // used before.
    ASSERT_EQ(VELT_SetRegTreeName(tree_.c_str()), 0);
    g_messages.clear();
    VELTX_SetMessageHandler(CollectMessage);
    // VELT_SetDialogOrigin turns placement at the origin on for the rest of
    // the process (no setting turns it off); each test starts without it.
    velt::dialogOriginSet = false;
    // The scenarios rest on this list: "teh", "dgo", "zorb" and "thier" are not in it and so come
    // up as problems, while "the", "dog" and "their" are there to be suggested.
    WriteTlx("main.tlx", {"the", "cat", "sat", "on", "a", "mat", "one", "two",
                          "thereafter", "dog", "their"});
    // The user dictionaries start with a header line and no words, so an added word found there
    // later can come only from the test.
    WriteTlx("user.tlx", {});
    WriteTlx("second.tlx", {});
    // The dictionaries are named without a folder in the settings; this is the folder they are
    // found in.
    VELTX_WriteProfileString("MainLexPath", dir_.string().c_str());
    VELTX_WriteProfileString("UserLexFiles", "user.tlx,second.tlx");
    ASSERT_EQ(VELT_SetMainLexFiles("main.tlx"), 0);
    host_ = velt_test::MakeHostWindow();
    ASSERT_NE(host_, nullptr);
  }

  // Google Test calls this even after an ASSERT in SetUp has failed, so host_ may still be null
  // here.
  void TearDown() override {
    if (host_ != nullptr) DestroyWindow(host_);
    // The engine is moved to another tree first, so that the test's tree is not the current one
    // while it is deleted.
    VELT_SetRegTreeName("Software\\VELT Tests\\dialogs_idle");
    DeleteRegistryTree(HKEY_CURRENT_USER, tree_);
    VELTX_SetMessageHandler(nullptr);
    // With an error code the removal reports trouble instead of throwing, so a file that cannot be
    // deleted does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& name) const {
    return (dir_ / name).string();
  }
  // Replaces a file of the same name. Binary mode keeps the CR LF pairs exactly as written, which
  // the comparisons of file contents count on.
  void WriteTlx(const std::string& name,
                const std::vector<std::string>& lines) {
    std::ofstream out(Path(name), std::ios::binary);
    // 24941 is 0x616D, the number the compression scenario passes for its lexicon. The
    // Dictionaries dialog shows a file with this header as American English.
    out << "#LID 24941\r\n";
    for (const std::string& line : lines) out << line << "\r\n";
  }
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // The default text tells a key that was not written from one that holds an empty string.
  static std::string Profile(const char* key) {
    char buffer[1024];
    VELTX_ReadProfileString(key, "<absent>", buffer, sizeof buffer);
    return buffer;
  }

  // Checks text in the block dialog while script acts as the user.
  long CheckBlock(std::string* text, int32_t size, int16_t context,
                  const std::function<void(Driver&)>& script) {
    // The buffer is filled with '#' and is 16 bytes longer than the size the engine is told, so a
    // write past the end shows up. The text goes in without a terminator; its length is passed
    // separately.
    buffer_.assign(static_cast<size_t>(size) + 16, '#');
    std::copy(text->begin(), text->end(), buffer_.begin());
    const long result = RunDriven(
        [&] {
          return static_cast<long>(VELT_CheckBlockDlg(
              host_, buffer_.data(), static_cast<int32_t>(text->size()), size,
              context));
        },
        script);
    *text = buffer_.c_str();
    return result;
  }

  std::filesystem::path dir_;
  std::string tree_;
  HWND host_ = nullptr;
  // Kept in the fixture so that a test can look at the bytes behind the terminator after the run.
  std::string buffer_;
};

constexpr const char* kCheck = "Check Spelling";

// An entry point that must not show a dialog: one that shows anyway is
// cancelled after a bounded wait and fails the test instead of hanging it.
long Bounded(const std::function<long()>& entry) {
  // A null caption matches any dialog, message boxes included. The recorded failure is what makes
  // RunDriven cancel the dialog. Each use takes at least the 500 ms of the probe, even when the
  // entry point returns at once.
  return RunDriven(entry, [](Driver& d) {
    if (d.Probe(nullptr, 500) != nullptr) d.Fail("a dialog appeared");
  });
}

// The user waits for a problem word and picks the first suggestion.
bool WaitWord(Driver& d, HWND dialog, const std::string& word) {
  // This waits only; the click that follows is the caller's. Steps after a click begin with it
  // because the dialog moves to its next word on another thread, some time after the click was
  // posted.
  return d.WaitText(dialog, IDC_CHECK_WORD, word);
}

TEST_F(DialogScenarioTest, TehCatChangedToTheCatReachesTheEnd) {
  std::string text = "Teh cat";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "Teh"));
    DRIVE(d,
          d.ItemText(dialog, IDC_CHECK_PROBLEM_LABEL) == "Not in Dictionar&y:");
    const auto suggestions = d.ListItems(dialog, IDC_CHECK_SUGGESTIONS, false);
    // The main dictionary holds "the" in small letters; the suggestion takes over the capital of
    // "Teh".
    DRIVE(d, !suggestions.empty() && suggestions[0] == "The");
    DRIVE(d, d.Enabled(dialog, IDC_CHECK_CHANGE));
    // Nothing has been changed yet, so there is nothing to undo; the next scenario finds the
    // button enabled after a change.
    DRIVE(d, !d.Enabled(dialog, IDC_CHECK_UNDO));
    DRIVE(d, d.ItemText(dialog, IDC_CHECK_IGNORE) == "&Ignore");
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
  });
  // A finished check returns the length of the corrected text: "The cat" has 7 characters.
  EXPECT_EQ(result, 7);
  EXPECT_EQ(text, "The cat");
  uint32_t words = 0, changes = 0, problems = 0;
  VELT_GetStatistics(&words, &changes, &problems);
  EXPECT_EQ(words, 2u);
  EXPECT_EQ(changes, 1u);
  EXPECT_EQ(problems, 1u);
}

// Cancel gives an error code instead of a length but does not roll back: the first word stays
// corrected and the second, still on show, keeps its spelling.
TEST_F(DialogScenarioTest, CancelAfterTheChangeKeepsIt) {
  std::string text = "Teh cat teh";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "Teh"));
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
    DRIVE(d, WaitWord(d, dialog, "teh"));
    DRIVE(d, d.Enabled(dialog, IDC_CHECK_UNDO));
    DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
  });
  EXPECT_EQ(result, VELT_ERR_CANCELED);
  EXPECT_EQ(text, "The cat teh");
}

// The host's size of 8 leaves room for 7 characters and the terminator. "Thereafter cat" would
// need 14 characters, so the text ends as "Thereaf" and the result counts those 7.
TEST_F(DialogScenarioTest, ChangeLongerThanTheHostBufferIsCut) {
  std::string text = "Teh cat";
  const long result = CheckBlock(&text, 8, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "Teh"));
    DRIVE(d, d.ClearEdit(dialog, IDC_CHECK_WORD));
    DRIVE(d, d.Type(dialog, IDC_CHECK_WORD, "Thereafter"));
    // Once the word box is edited, the Ignore button turns into the one that takes the edit back,
    // which shows that the typed keys reached the dialog.
    DRIVE(d, d.ItemText(dialog, IDC_CHECK_IGNORE) == "Undo &edit");
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
  });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(text, "Thereaf");
  // The terminator takes the last byte the host allowed, index 7; index 8 is the first guard byte
  // and must be untouched.
  EXPECT_EQ(buffer_[7], '\0');
  EXPECT_EQ(buffer_[8], '#');
}

TEST_F(DialogScenarioTest, TypingUndoEditAndClearingTheWordBox) {
  std::string text = "teh cat";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "teh"));
    DRIVE(d, d.Type(dialog, IDC_CHECK_WORD, "x"));
    DRIVE(d, d.ItemText(dialog, IDC_CHECK_IGNORE) == "Undo &edit");
    DRIVE(d, d.Enabled(dialog, IDC_CHECK_CHANGE) &&
                 d.Enabled(dialog, IDC_CHECK_CHANGE_ALL));
    // The same control id now does the undo: its meaning follows its caption, and the two lines
    // below check that both the word and the caption return.
    DRIVE(d, d.Click(dialog, IDC_CHECK_IGNORE));  // Undo edit
    DRIVE(d, WaitWord(d, dialog, "teh"));
    DRIVE(d, d.ItemText(dialog, IDC_CHECK_IGNORE) == "&Ignore");
    // With an empty word box the change means deletion, and the buttons that need a word are
    // turned off.
    DRIVE(d, d.ClearEdit(dialog, IDC_CHECK_WORD));
    DRIVE(d, d.ItemText(dialog, IDC_CHECK_CHANGE) == "&Delete");
    DRIVE(d, !d.Enabled(dialog, IDC_CHECK_IGNORE_ALL));
    DRIVE(d, !d.Enabled(dialog, IDC_CHECK_CHANGE_ALL));
    DRIVE(d, !d.Enabled(dialog, IDC_CHECK_ADD));
    DRIVE(d, !d.Enabled(dialog, IDC_CHECK_SUGGEST));
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));  // deletes teh
  });
  // Only the three letters go and the space behind them stays, so " cat" has 4 characters.
  EXPECT_EQ(result, 4);
  EXPECT_EQ(text, " cat");
}

TEST_F(DialogScenarioTest, UndoAfterChangeAllOffersTheWordAgain) {
  std::string text = "teh cat teh dgo";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "teh"));
    const auto suggestions = d.ListItems(dialog, IDC_CHECK_SUGGESTIONS, false);
    DRIVE(d, !suggestions.empty() && suggestions[0] == "the");
    // Change All corrects this "teh" and remembers the pair, so the later one is corrected without
    // a stop and the dialog comes to rest at "dgo".
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE_ALL));
    DRIVE(d, WaitWord(d, dialog, "dgo"));  // the second teh went by itself
    DRIVE(d, d.Click(dialog, IDC_CHECK_UNDO));
    DRIVE(d, WaitWord(d, dialog, "teh"));
    DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
  });
  EXPECT_EQ(result, VELT_ERR_CANCELED);
  // One Undo takes back one replacement, the latest: the second "teh" is restored and the first
  // stays "the".
  EXPECT_EQ(text, "the cat teh dgo");
}

// Both words are in the dictionary, so the repetition alone is the problem. There is nothing to
// suggest and the change button offers deletion from the start.
TEST_F(DialogScenarioTest, DoubledWordIsDeletedAndTheDeleteUndone) {
  std::string text = "the the cat dgo";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "the"));
    DRIVE(d, d.ItemText(dialog, IDC_CHECK_PROBLEM_LABEL) == "Dou&bled word:");
    DRIVE(d, d.ListItems(dialog, IDC_CHECK_SUGGESTIONS, false).empty());
    DRIVE(d, d.ItemText(dialog, IDC_CHECK_CHANGE) == "&Delete");
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
    DRIVE(d, WaitWord(d, dialog, "dgo"));
    // Undo must bring back the deleted word and its problem too, so the dialog offers the deletion
    // again; the final text equals the original.
    DRIVE(d, d.Click(dialog, IDC_CHECK_UNDO));
    DRIVE(d, WaitWord(d, dialog, "the"));
    DRIVE(d, d.ItemText(dialog, IDC_CHECK_CHANGE) == "&Delete");
    DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
  });
  EXPECT_EQ(result, VELT_ERR_CANCELED);
  EXPECT_EQ(text, "the the cat dgo");
}

TEST_F(DialogScenarioTest, IgnoreAllPassesLaterOccurrences) {
  std::string text = "zorb cat zorb dgo";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "zorb"));
    DRIVE(d, d.Click(dialog, IDC_CHECK_IGNORE_ALL));
    // Arriving at "dgo" shows that the second "zorb" was passed without a stop.
    DRIVE(d, WaitWord(d, dialog, "dgo"));
    // A double click on a suggestion changes the word with no further button. Index 0 must be
    // "dog", as the text checked below shows.
    DRIVE(d, d.DoubleClickItem(dialog, IDC_CHECK_SUGGESTIONS, 0));
  });
  EXPECT_EQ(result, 17);
  EXPECT_EQ(text, "zorb cat zorb dog");
}

TEST_F(DialogScenarioTest, AddWritesTheSelectedDictionary) {
  std::string text = "zorb cat";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "zorb"));
    const auto files = d.ListItems(dialog, IDC_CHECK_ADD_TO, true);
    // The list follows the order of the UserLexFiles setting, so index 1 below is second.tlx.
    DRIVE(d, files == std::vector<std::string>({"user.tlx", "second.tlx"}));
    DRIVE(d, d.SelectItem(dialog, IDC_CHECK_ADD_TO, 1, true));
    DRIVE(d, d.Click(dialog, IDC_CHECK_ADD));
  });
  // Adding the word leaves the text alone and goes on to the end, so the result is the length of
  // "zorb cat".
  EXPECT_EQ(result, 8);
  EXPECT_NE(ReadFile("second.tlx").find("zorb"), std::string::npos);
  EXPECT_EQ(ReadFile("user.tlx").find("zorb"), std::string::npos);
  // The choice in the list is stored, and the next dialog preselects from it.
  EXPECT_EQ(Profile("LastSelectedLex"), "second.tlx");
  // The word is known from now on.
  text = "zorb";
  // The script does nothing, so the run must reach the end by itself; 4 is the length of "zorb".
  EXPECT_EQ(CheckBlock(&text, 64, 0, [](Driver&) {}), 4);
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(DialogScenarioTest, AddListFollowsTheLastChoiceAndIsOffWithoutFiles) {
  // The stored choice is matched without regard to case or a missing extension, so "SECOND" finds
  // second.tlx. A name that is not listed falls back to the first file, and with no files nothing
  // is selected and Add is off.
  struct {
    const char* last;  // "LastSelectedLex"
    const char* user_files;
    const char* selected;  // "" for none
    bool add_enabled;
  } const kCases[] = {{"second.tlx", "user.tlx,second.tlx", "second.tlx", true},
                      {"SECOND", "user.tlx,second.tlx", "second.tlx", true},
                      {"other.tlx", "user.tlx,second.tlx", "user.tlx", true},
                      {"user.tlx", "", "", false}};
  for (const auto& c : kCases) {
    // Both settings are made before the dialog opens, since setters are refused while one runs.
    ASSERT_EQ(VELT_SetSelUserLexFile(c.last), 0);
    ASSERT_EQ(VELT_SetUserLexFiles(c.user_files), 0);
    std::string text = "zorb";
    const long result = CheckBlock(&text, 64, 0, [&](Driver& d) {
      HWND dialog = d.WaitDialog(kCheck);
      DRIVE(d, dialog != nullptr);
      DRIVE(d, WaitWord(d, dialog, "zorb"));
      DRIVE(d, d.ItemText(dialog, IDC_CHECK_ADD_TO) == c.selected);
      DRIVE(d, d.Enabled(dialog, IDC_CHECK_ADD) == c.add_enabled);
      DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
    });
    EXPECT_EQ(result, VELT_ERR_CANCELED) << c.last;
  }
}

TEST_F(DialogScenarioTest, TextWithoutProblemsNeverShowsTheDialog) {
  std::string text = "the cat sat";
  bool seen = false;
  // The probe looks for half a second and records no failure; seen is written on the driver's
  // thread and read after the join.
  const long result = CheckBlock(
      &text, 64, 0, [&](Driver& d) { seen = d.Probe(kCheck, 500) != nullptr; });
  EXPECT_EQ(result, 11);
  EXPECT_FALSE(seen);
}

TEST_F(DialogScenarioTest, ContextPaneShowsTheTextAndFollowsTheChanges) {
  std::string text = "the cat teh mat";
  const long result = CheckBlock(&text, 64, 1, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "teh"));
    HWND pane = GetDlgItem(dialog, IDC_CHECK_CONTEXT);
    DRIVE(d, IsWindowVisible(pane));
    DRIVE(d, d.Text(pane) == "the cat teh mat");
    DWORD start = 0, end = 0;
    // The pointers receive full 32-bit positions, where the message's own return value packs each
    // into 16 bits. They can be passed between the threads because both belong to one process.
    SendMessageTimeoutA(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end), SMTO_NORMAL, 5000,
                        nullptr);
    // "teh" starts after "the cat ", 8 characters, and the end is exclusive: 8 + 3 = 11.
    DRIVE(d, start == 8 && end == 11);
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
    DRIVE(d, d.WaitNoDialog());
  });
  EXPECT_EQ(result, 15);
  EXPECT_EQ(text, "the cat the mat");
}

// The same text is checked with and without the pane, and the window heights are carried out of
// the lambda for comparison.
TEST_F(DialogScenarioTest, WithoutContextTheDialogEndsAboveThePane) {
  int with_pane = 0, without_pane = 0;
  for (int16_t context : {1, 0}) {
    std::string text = "teh";
    CheckBlock(&text, 64, context, [&](Driver& d) {
      HWND dialog = d.WaitDialog(kCheck);
      DRIVE(d, dialog != nullptr);
      DRIVE(d, WaitWord(d, dialog, "teh"));
      RECT window, pane;
      GetWindowRect(dialog, &window);
      GetWindowRect(GetDlgItem(dialog, IDC_CHECK_CONTEXT), &pane);
      if (context != 0) {
        with_pane = window.bottom - window.top;
        DRIVE(d, pane.bottom < window.bottom);
      } else {
        without_pane = window.bottom - window.top;
        // Without context the window is cut exactly at the pane's top edge; the pane still exists
        // as a hidden child, so its rectangle can be read.
        DRIVE(d, window.bottom == pane.top);
        DRIVE(d, !IsWindowVisible(GetDlgItem(dialog, IDC_CHECK_CONTEXT)));
      }
      DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
    });
  }
  EXPECT_GT(with_pane, without_pane);
  EXPECT_GT(without_pane, 0);
}

// While the dialog runs on the test's thread, the driver's thread calls the engine itself. Entry
// points and setters alike must return at once with the busy code instead of opening or storing
// anything.
TEST_F(DialogScenarioTest, EntryPointsAndSettersAreBusyWhileADialogRuns) {
  std::string text = "teh";
  long busy[5] = {0, 0, 0, 0, 0};
  const long result = CheckBlock(&text, 64, 0, [&](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    char other[16] = "teh";
    busy[0] = VELT_OptionsDlg(nullptr);
    busy[1] = VELT_CheckBlockDlg(nullptr, other, 3, sizeof other, 0);
    busy[2] = VELT_CheckCtrlDlg(nullptr, nullptr, 0);
    busy[3] = VELT_SetRegTreeName("Software\\VELT Tests\\elsewhere");
    busy[4] = VELT_SetUserLexFiles("x.tlx");
    DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
  });
  EXPECT_EQ(result, VELT_ERR_CANCELED);
  for (long code : busy) EXPECT_EQ(code, VELT_ERR_BUSY);
  // The refused setter must leave the stored value as SetUp wrote it, not as "x.tlx".
  EXPECT_EQ(Profile("UserLexFiles"), "user.tlx,second.tlx");
}

TEST_F(DialogScenarioTest, HelpWithoutAFileOrWithAMissingOneShowsNothing) {
  for (const char* help : {"", "missing-help.hlp"}) {
    ASSERT_EQ(VELT_SetHelpFile(help[0] != '\0' ? Path(help).c_str() : ""), 0);
    std::string text = "teh";
    const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
      HWND dialog = d.WaitDialog(kCheck);
      DRIVE(d, dialog != nullptr);
      DRIVE(d, d.Click(dialog, IDC_VELT_HELP));
      // Finding the same window again shows that the click on Help did not end the dialog.
      DRIVE(d, d.WaitDialog(kCheck) == dialog);
      DRIVE(d, d.Click(dialog, IDC_CHECK_IGNORE));
    });
    // Ignore leaves "teh" as it is and the text ends there, so the result is its length, 3.
    EXPECT_EQ(result, 3) << help;
  }
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(DialogScenarioTest, HostMistakesGiveCodesNotCrashes) {
  char text[16] = "teh";
  EXPECT_EQ(Bounded([&] {
              return static_cast<long>(
                  VELT_CheckBlockDlg(host_, text, 20, sizeof text, 0));
            }),
            VELT_ERR_BUFFER_TOO_SMALL);
  // 16 characters in 16 bytes leave no room for the terminator: the length must be smaller than
  // the size, not equal to it.
  EXPECT_EQ(Bounded([&] {
              return static_cast<long>(
                  VELT_CheckBlockDlg(host_, text, 16, sizeof text, 0));
            }),
            VELT_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(Bounded([&] {
              return static_cast<long>(
                  VELT_CheckBlockDlg(host_, text, -1, sizeof text, 0));
            }),
            VELT_ERR_BUFFER_TOO_SMALL);
  // A null buffer is refused even with length 0 and a plausible size.
  EXPECT_EQ(
      Bounded([&] {
        return static_cast<long>(VELT_CheckBlockDlg(host_, nullptr, 0, 16, 0));
      }),
      VELT_ERR_BUFFER_TOO_SMALL);
  // A template that does not exist, an owner that is not a window: the
  // shared session is open, so the dialog "is not supported".
  EXPECT_EQ(Bounded([&] {
              return static_cast<long>(VELT_CheckBlockDlgTmplt(
                  host_, text, 3, sizeof text, 0, GetModuleHandleA(nullptr),
                  "NoSuchDlg", nullptr, nullptr, nullptr));
            }),
            VELT_ERR_UNSUPPORTED);
  // None of the refused calls may have touched the host's buffer.
  EXPECT_STREQ(text, "teh");
  EXPECT_EQ(Bounded([&] {
              return static_cast<long>(VELT_OptionsDlgTmplt(
                  host_, GetModuleHandleA(nullptr), "NoSuchDlg"));
            }),
            VELT_ERR_UNSUPPORTED);
  // A window made and destroyed again gives a handle that had a real value but names no window
  // now.
  HWND stale = velt_test::MakeHostWindow();
  DestroyWindow(stale);
  EXPECT_EQ(Bounded([&] {
              return static_cast<long>(
                  VELT_CheckBlockDlg(stale, text, 3, sizeof text, 0));
            }),
            VELT_ERR_UNSUPPORTED);
  EXPECT_EQ(Bounded([&] { return static_cast<long>(VELT_OptionsDlg(stale)); }),
            VELT_ERR_UNSUPPORTED);
  // Here the owner is good and the control to check is the stale handle; the code is the same.
  EXPECT_EQ(Bounded([&] {
              return static_cast<long>(VELT_CheckCtrlDlg(host_, stale, 0));
            }),
            VELT_ERR_UNSUPPORTED);
  EXPECT_STREQ(text, "teh");
  // Nothing is left busy.
  std::string plain = "the cat";
  // A normal check must still work after all the refusals: 7 is the length of "the cat".
  EXPECT_EQ(CheckBlock(&plain, 64, 0, [](Driver&) {}), 7);
}

TEST_F(DialogScenarioTest, MissingDictionaryIsReportedOnceAndTheDialogWorks) {
  ASSERT_EQ(VELT_SetUserLexFiles("missing.tlx,user.tlx"), 0);
  std::string text = "zorb";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "zorb"));
    // The file that could not be opened is left out of the list, so the Add below goes to
    // user.tlx.
    DRIVE(d, d.ListItems(dialog, IDC_CHECK_ADD_TO, true) ==
                 std::vector<std::string>({"user.tlx"}));
    DRIVE(d, d.Click(dialog, IDC_CHECK_ADD));
  });
  EXPECT_EQ(result, 4);
  // An ASSERT, because the next line reads element 0.
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_NE(g_messages[0].find("missing.tlx"), std::string::npos);
  EXPECT_NE(ReadFile("user.tlx").find("zorb"), std::string::npos);
}

TEST_F(DialogScenarioTest, DamagedMainDictionaryLeavesTheDialogUsable) {
  {
    // The inner block closes the stream, so the bytes are on disk before the engine is told of the
    // file.
    std::ofstream out(Path("broken.clx"), std::ios::binary);
    out << "not a compressed lexicon";
  }
  // The damaged file stands first, so the suggestion below shows that the engine goes on to the
  // good one behind it.
  ASSERT_EQ(VELT_SetMainLexFiles("broken.clx,main.tlx"), 0);
  std::string text = "teh cat";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "teh"));
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
  });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(text, "the cat");
  // Reported at most once, whether at the open or not at all.
  ASSERT_LE(g_messages.size(), 1u);
  if (!g_messages.empty()) {
    EXPECT_NE(g_messages[0].find("broken.clx"), std::string::npos);
  }
}

TEST_F(DialogScenarioTest, TextWithoutProblemsWithTheContextPaneShowsAndEnds) {
  std::string text = "the cat sat";
  // The script asks nothing of the dialog: with no problem word the check has to end without a
  // click and return the text's length, 11.
  const long result = CheckBlock(&text, 64, 1, [](Driver&) {});
  EXPECT_EQ(result, 11);
  EXPECT_EQ(text, "the cat sat");
}

TEST_F(DialogScenarioTest, SuggestGoesDeeperUntil100AndEditingResetsTheDepth) {
  std::string text = "teh";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "teh"));
    // The first search ran at 50; each press goes 10 deeper.
    for (int press = 0; press < 4; ++press) {
      DRIVE(d, d.Click(dialog, IDC_CHECK_SUGGEST));
    }
    // The searches can outlast the short pause inside Click, so the dialog gets more time before
    // its button is read.
    Sleep(200);
    DRIVE(d, !d.Enabled(dialog, IDC_CHECK_SUGGEST));
    // A changed word makes the depth reached for the old one meaningless, so the button must come
    // back at once.
    DRIVE(d, d.Type(dialog, IDC_CHECK_WORD, "h"));
    DRIVE(d, d.Enabled(dialog, IDC_CHECK_SUGGEST));
    DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
  });
  EXPECT_EQ(result, VELT_ERR_CANCELED);
}

TEST_F(DialogScenarioTest, ConditionalChangeOffersTheLexiconsReplacement) {
  // Behind the tab stands an action letter and then the other word: c marks a conditional change,
  // here to "their".
  WriteTlx("user.tlx", {"thier\tctheir"});
  ASSERT_EQ(VELT_SetUserLexFiles("user.tlx"), 0);
  std::string text = "thier cat";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "thier"));
    // The label differs from the one for an unknown word, so this shows that the entry was applied
    // and not just a suggestion search.
    DRIVE(d,
          d.ItemText(dialog, IDC_CHECK_PROBLEM_LABEL) == "Consid&er changing:");
    // Equality with a single item: the replacement is offered alone, without similar words from
    // the main dictionary.
    DRIVE(d, d.ListItems(dialog, IDC_CHECK_SUGGESTIONS, false) ==
                 std::vector<std::string>({"their"}));
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
  });
  EXPECT_EQ(result, 9);
  EXPECT_EQ(text, "their cat");
}

TEST_F(DialogScenarioTest, TranslationInTheProfileReplacesTheTexts) {
  HKEY table;
  // The table is a subkey of the test's own tree, so TearDown removes it with the rest.
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, (tree_ + "\\Deutsch").c_str(), 0,
                      nullptr, 0, KEY_ALL_ACCESS, nullptr, &table, nullptr),
      ERROR_SUCCESS);
  const std::pair<const char*, const char*> kTexts[] = {
      {"MisspelledWordStr", "Nicht im W\xF6rterbuch:"},
      {"IgnoreStr", "&Ignorieren"},
      {"ReplaceStr", "\xC4&ndern"}};
  for (const auto& [key, text] : kTexts) {
    // The size of a string value counts its terminator, hence the 1 added to the length.
    RegSetValueExA(table, key, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(std::strlen(text) + 1));
  }
  RegCloseKey(table);
  ASSERT_EQ(VELT_SetStringTableName("Deutsch"), 0);
  std::string text = "teh";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "teh"));
    DRIVE(d, d.ItemText(dialog, IDC_CHECK_PROBLEM_LABEL) ==
                 "Nicht im W\xF6rterbuch:");
    DRIVE(d, d.ItemText(dialog, IDC_CHECK_IGNORE) == "&Ignorieren");
    DRIVE(d, d.ItemText(dialog, IDC_CHECK_CHANGE) == "\xC4&ndern");
    // Texts the table does not hold keep their English default.
    DRIVE(d, d.ClearEdit(dialog, IDC_CHECK_WORD));
    DRIVE(d, d.ItemText(dialog, IDC_CHECK_CHANGE) == "&Delete");
    DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
  });
  EXPECT_EQ(result, VELT_ERR_CANCELED);
  // The table's name is set back to English so that the captions the other scenarios compare do
  // not depend on this one.
  ASSERT_EQ(VELT_SetStringTableName("English"), 0);
}

TEST_F(DialogScenarioTest, EngineTemplateWhenTheHostNamesNone) {
  // A module without the templates: with no name the engine's own template
  // is used, with a name the host's module is asked and has none.
  HMODULE other = GetModuleHandleA("kernel32.dll");
  ASSERT_NE(other, nullptr);
  const long result = RunDriven(
      [&] {
        return static_cast<long>(
            VELT_EditLexDlgTmplt(host_, other, nullptr, nullptr));
      },
      [](Driver& d) {
        HWND dialog = d.WaitDialog("Dictionaries");
        DRIVE(d, dialog != nullptr);
        DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
      });
  EXPECT_EQ(result, 0);
  // A name limits the search to the host's module: the engine's own template is not used in its
  // place, even under this name.
  EXPECT_EQ(Bounded([&] {
              return static_cast<long>(
                  VELT_EditLexDlgTmplt(host_, other, "EditLexDlg", nullptr));
            }),
            VELT_ERR_UNSUPPORTED);
  EXPECT_EQ(Bounded([&] {
              return static_cast<long>(
                  VELT_OptionsDlgTmplt(host_, other, "OptionsDlg"));
            }),
            VELT_ERR_UNSUPPORTED);
}

TEST_F(DialogScenarioTest, RememberedOriginPlacesTheDialogAndMovesUpdateIt) {
  // Set before the dialog opens, because the origin is read when it is placed; SetUp has cleared
  // what an earlier test set.
  VELT_SetDialogOrigin(120, 90);
  HWND edit = velt_test::MakeHostEdit(host_, "EDIT", "cat teh");
  const long result = RunDriven(
      [&] { return static_cast<long>(VELT_CheckCtrlDlg(host_, edit, 0)); },
      [](Driver& d) {
        HWND dialog = d.WaitDialog(kCheck);
        DRIVE(d, dialog != nullptr);
        DRIVE(d, WaitWord(d, dialog, "teh"));
        RECT window;
        GetWindowRect(dialog, &window);
        DRIVE(d, window.left == 120 && window.top == 90);
        // The user drags the dialog elsewhere.
        SetWindowPos(dialog, nullptr, 200, 150, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The move is carried out on the dialog's thread, so it gets time to settle before the
        // dialog is closed.
        Sleep(100);
        DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
      });
  EXPECT_EQ(result, VELT_ERR_CANCELED);
  // Saving the settings writes the corner where the dialog was left.
  ASSERT_EQ(VELT_SetUserLexFiles("user.tlx,second.tlx"), 0);
  // The default of -1 differs from both coordinates, so an entry that was not written cannot pass.
  EXPECT_EQ(VELTX_ReadProfileInt("DialogOriginX", -1), 200);
  EXPECT_EQ(VELTX_ReadProfileInt("DialogOriginY", -1), 150);
}

// ---- Edit and rich-edit controls ---------------------------------------

long CheckControl(HWND host, HWND control, int16_t selection_only,
                  const std::function<void(Driver&)>& script) {
  return RunDriven(
      [&] {
        return static_cast<long>(
            VELT_CheckCtrlDlg(host, control, selection_only));
      },
      script);
}

// Usable from the driver's thread while the dialog runs, since the modal loop still answers sent
// messages. No failure is recorded on a timeout; the caller's values then stay as they were.
void ControlSelection(HWND control, DWORD* start, DWORD* end) {
  SendMessageTimeoutA(control, EM_GETSEL, reinterpret_cast<WPARAM>(start),
                      reinterpret_cast<LPARAM>(end), SMTO_NORMAL, 5000,
                      nullptr);
}

TEST_F(DialogScenarioTest, EditControlSelectionOnlyIsCheckedAndCorrected) {
  HWND edit = velt_test::MakeHostEdit(host_, "EDIT", "teh cat teh");
  ASSERT_NE(edit, nullptr);
  // Positions 4 to 11 of "teh cat teh" leave out the first "teh", which must survive uncorrected
  // at the end.
  SendMessageA(edit, EM_SETSEL, 4, 11);  // "cat teh"
  const long result = CheckControl(host_, edit, 1, [&](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "teh"));
    DWORD start = 0, end = 0;
    ControlSelection(edit, &start, &end);
    // The position counts from the start of the control, not of the selection: "teh" lies at 4 in
    // the checked part and at 4 + 4 = 8 here.
    DRIVE(d, start == 8 && end == 11);  // the word is selected in the host
    DRIVE(d, d.ClearEdit(dialog, IDC_CHECK_WORD));
    DRIVE(d, d.Type(dialog, IDC_CHECK_WORD, "the"));
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
  });
  // The result counts the checked part only, "cat the" with 7 characters, not the 11 of the whole
  // control.
  EXPECT_EQ(result, 7);
  char now[64];
  GetWindowTextA(edit, now, sizeof now);
  EXPECT_STREQ(now, "teh cat the");
}

// A caret without a selection, at position 2, is an empty range: the result is 0 and no dialog
// comes, although the control holds a misspelled word.
TEST_F(DialogScenarioTest, EmptySelectionChecksNothing) {
  HWND edit = velt_test::MakeHostEdit(host_, "EDIT", "teh cat");
  SendMessageA(edit, EM_SETSEL, 2, 2);
  bool seen = false;
  const long result = CheckControl(host_, edit, 1, [&](Driver& d) {
    seen = d.Probe(kCheck, 500) != nullptr;
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(seen);
  char now[64];
  GetWindowTextA(edit, now, sizeof now);
  EXPECT_STREQ(now, "teh cat");
}

TEST_F(DialogScenarioTest, WholeEditControlIsCorrectedAsTheUserGoes) {
  HWND edit = velt_test::MakeHostEdit(host_, "EDIT", "teh cat\r\nsat on teh");
  const long result = CheckControl(host_, edit, 0, [&](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "teh"));
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE_ALL));
    DRIVE(d, d.WaitNoDialog());
  });
  // In a plain edit control a line break is two characters: 7 for the first line, 2 for CR LF and
  // 10 for the second give 19.
  EXPECT_EQ(result, 19);
  char now[64];
  GetWindowTextA(edit, now, sizeof now);
  EXPECT_STREQ(now, "the cat\r\nsat on the");
}

TEST_F(DialogScenarioTest, RichEditLineBreaksCountAsOneCharacter) {
  // Loading the library registers the rich-edit class, so it must come before the class is looked
  // up or a window of it is made.
  ASSERT_NE(LoadLibraryA("riched20.dll"), nullptr);
  // A host's class that superclasses the rich edit under its own name and
  // declares it in the profile (in another letter case).
  WNDCLASSA rich_class;
  ASSERT_TRUE(GetClassInfoA(nullptr, "RichEdit20A", &rich_class));
  rich_class.lpszClassName = "HostRichText";
  rich_class.hInstance = GetModuleHandleA(nullptr);
  ASSERT_NE(RegisterClassA(&rich_class), 0);
  // The entry maps the host's class name to a known one. Without it the engine would have only an
  // unfamiliar name to tell the control's kind by.
  VELTX_WriteProfileString("HostRichText", "richedit20a");
  struct {
    const char* window_class;
    const char* text;
    LONG word_at;  // control position of "teh"
    long result;
    const char* corrected;  // without CRs
  } const kCases[] = {
      {"RichEdit20A", "one\r\nteh two", 4, 11, "one\nthe two"},
      {"HostRichText", "a\r\nteh", 2, 5, "a\nthe"},
  };
  for (const auto& c : kCases) {
    HWND rich = velt_test::MakeHostEdit(host_, c.window_class, c.text);
    ASSERT_NE(rich, nullptr) << c.window_class;
    const long result = CheckControl(host_, rich, 0, [&](Driver& d) {
      HWND dialog = d.WaitDialog(kCheck);
      DRIVE(d, dialog != nullptr);
      DRIVE(d, WaitWord(d, dialog, "teh"));
      CHARRANGE range = {0, 0};
      SendMessageTimeoutA(rich, EM_EXGETSEL, 0,
                          reinterpret_cast<LPARAM>(&range), SMTO_NORMAL, 5000,
                          nullptr);
      // The selected range must cover exactly the three letters; a break counted twice would put
      // it one position too far.
      DRIVE(d, range.cpMin == c.word_at && range.cpMax == c.word_at + 3);
      DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
    });
    EXPECT_EQ(result, c.result) << c.window_class;
    char now[64];
    GetWindowTextA(rich, now, sizeof now);
    std::string got = now;
    // The control may hand out its breaks with or without a CR, so the CRs are dropped before the
    // comparison.
    got.erase(std::remove(got.begin(), got.end(), '\r'), got.end());
    EXPECT_EQ(got, c.corrected) << c.window_class;
    DestroyWindow(rich);
  }
}

TEST_F(DialogScenarioTest, RichEdit1WordIsNotLeftUnderTheDialog) {
  ASSERT_NE(LoadLibraryA("riched32.dll"), nullptr);
  // A fixed place and size for the host make the position of the word on the screen predictable
  // enough for the dialog to cover it.
  SetWindowPos(host_, nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
  HWND rich = velt_test::MakeHostEdit(
      host_, "RICHEDIT",
      "one\r\ntwo\r\nthe\r\ncat\r\nthe cat sat on a mat the dog sat on teh");
  ASSERT_NE(rich, nullptr);
  const long result = CheckControl(host_, rich, 0, [&](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "teh"));
    CHARRANGE range = {0, 0};
    SendMessageTimeoutA(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range),
                        SMTO_NORMAL, 5000, nullptr);
    POINTL where = {0, 0};
    // The message fills a point in the control's client coordinates for the start of the selected
    // word; the conversion below makes it comparable with the dialog's rectangle.
    SendMessageTimeoutA(rich, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&where),
                        range.cpMin, SMTO_NORMAL, 5000, nullptr);
    POINT word = {where.x, where.y};
    ClientToScreen(rich, &word);
    RECT window;
    GetWindowRect(dialog, &window);
    // The word lay under the dialog, which jumped below it (40 pixels) or
    // above it (20).
    if (window.top != word.y + 40 && window.bottom != word.y - 20) {
      d.Fail("dialog " + std::to_string(window.top) + ".." +
             std::to_string(window.bottom) + ", word at " +
             std::to_string(word.y));
      // Leaves the script by hand instead of through DRIVE, so that the failure can name the
      // measured positions.
      return;
    }
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
  });
  EXPECT_GT(result, 0);
  char now[64];
  GetWindowTextA(rich, now, sizeof now);
  std::string got = now;
  got.erase(std::remove(got.begin(), got.end(), '\r'), got.end());
  EXPECT_EQ(got, "one\ntwo\nthe\ncat\nthe cat sat on a mat the dog sat on the");
}

TEST_F(DialogScenarioTest, ControlBeyond64KilobytesIsCorrectedAtItsEnd) {
  std::string big;
  while (big.size() < 70000) big += "cat sat ";
  big += "teh";
  HWND edit = velt_test::MakeHostEdit(host_, "EDIT", big);
  // Makes sure the control took the whole text; if it had been cut, the word at the end would be
  // missing and the rest would prove nothing.
  ASSERT_EQ(GetWindowTextLengthA(edit), static_cast<int>(big.size()));
  const DWORD word_at = static_cast<DWORD>(big.size() - 3);
  const long result = CheckControl(host_, edit, 0, [&](Driver& d) {
    // The dialog appears only at the first problem, behind 70000 good characters, so it gets three
    // times the usual wait.
    HWND dialog = d.WaitDialog(kCheck, 30000);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "teh"));
    DWORD start = 0, end = 0;
    ControlSelection(edit, &start, &end);
    DRIVE(d, start == word_at && end == word_at + 3);
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
  });
  // The 16-bit result cannot count this text: it says the most it can.
  EXPECT_EQ(result, INT16_MAX);
  std::string now(big.size() + 1, '\0');
  GetWindowTextA(edit, now.data(), static_cast<int>(now.size()));
  // The replacement is as long as the word, so the last 8 characters start at 70003 - 8 = 69995.
  EXPECT_EQ(std::string(now.c_str()).substr(big.size() - 8), " sat the");
}

// ---- Options -----------------------------------------------------------

constexpr const char* kOptions = "Options";

// Adds two languages on top of the base: each has a profile prefix, its main files and an
// installation test file that exists in the test's folder.
class OptionsScenarioTest : public DialogScenarioTest {
 protected:
  void SetUp() override {
    // The base comes first: it creates the folder and switches the registry tree that the lines
    // below write to.
    DialogScenarioTest::SetUp();
    WriteTlx("british.tlx", {"colour", "the", "cat"});
    VELTX_WriteProfileString("am.MainLexFiles", "main.tlx");
    VELTX_WriteProfileString("am.InstallationTestFile", "main.tlx");
    VELTX_WriteProfileString("br.MainLexFiles", "british.tlx");
    VELTX_WriteProfileString("br.InstallationTestFile", "british.tlx");
  }
  long RunOptions(const std::function<void(Driver&)>& script) {
    return RunDriven([&] { return static_cast<long>(VELT_OptionsDlg(host_)); },
                     script);
  }
};

TEST_F(OptionsScenarioTest, AnotherLanguageGivesOneAndAFreshSession) {
  // Opens the shared session before the dialog, so that the change of language meets one that is
  // already in use.
  const int16_t before = VELT_GetSid();
  ASSERT_GE(before, 0);
  const long result = RunOptions([](Driver& d) {
    HWND dialog = d.WaitDialog(kOptions);
    DRIVE(d, dialog != nullptr);
    const auto names = d.ListItems(dialog, IDC_OPT_LANGUAGE, true);
    DRIVE(d, names == std::vector<std::string>(
                          {"American English", "British English"}));
    DRIVE(d, d.ItemText(dialog, IDC_OPT_LANGUAGE) == "American English");
    DRIVE(d, d.SelectItem(dialog, IDC_OPT_LANGUAGE, 1, true));
    DRIVE(d, d.Click(dialog, IDC_VELT_OK));
  });
  // 1 reports that the language changed; the next scenario gets 0 for an OK that keeps it.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Profile("MainLexFiles"), "british.tlx");
  ASSERT_GE(VELT_GetSid(), 0);
  char loaded[1024];
  // With 1 the call lists the main dictionaries, with 0 the user's. The new session must have the
  // British file loaded and the old one gone, not merely stored in the profile.
  VELTX_GetLoadedLexFiles(1, loaded, sizeof loaded);
  EXPECT_NE(std::string(loaded).find("british.tlx"), std::string::npos);
  EXPECT_EQ(std::string(loaded).find("main.tlx"), std::string::npos);
}

// The first run changes boxes and cancels, the second makes the same changes and confirms, so the
// same keys are seen both untouched and written.
TEST_F(OptionsScenarioTest, OkWritesEveryBoxAndTheSpeedCancelWritesNothing) {
  ASSERT_EQ(VELT_SetMinSuggestDepth(68), 0);
  long result = RunOptions([](Driver& d) {
    HWND dialog = d.WaitDialog(kOptions);
    DRIVE(d, dialog != nullptr);
    // The depth of 68 set above is what makes the dialog preselect the slow button.
    DRIVE(d, IsDlgButtonChecked(dialog, IDC_OPT_SLOW) == BST_CHECKED);
    DRIVE(d, IsDlgButtonChecked(dialog, IDC_OPT_CASE_SENSITIVE) == BST_CHECKED);
    DRIVE(d, d.Check(dialog, IDC_OPT_CASE_SENSITIVE, false));
    DRIVE(d, d.Check(dialog, IDC_OPT_IGNORE_CAPPED, true));
    // Both buttons are set by hand, because marking one by message does not clear the other.
    DRIVE(d, d.Check(dialog, IDC_OPT_SLOW, false));
    DRIVE(d, d.Check(dialog, IDC_OPT_FAST, true));
    DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
  });
  EXPECT_EQ(result, VELT_ERR_CANCELED);
  // Still the default given in the call: after Cancel the key does not exist at all.
  EXPECT_EQ(VELTX_ReadProfileInt("CaseSensitive", -1), -1);
  EXPECT_EQ(VELT_GetMinSuggestDepth(), 68);

  result = RunOptions([](Driver& d) {
    HWND dialog = d.WaitDialog(kOptions);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, d.Check(dialog, IDC_OPT_CASE_SENSITIVE, false));
    DRIVE(d, d.Check(dialog, IDC_OPT_IGNORE_CAPPED, true));
    DRIVE(d, d.Check(dialog, IDC_OPT_SLOW, false));
    DRIVE(d, d.Check(dialog, IDC_OPT_FAST, true));
    DRIVE(d, d.Click(dialog, IDC_VELT_OK));
  });
  EXPECT_EQ(result, 0);  // the preselected language is the stored one
  EXPECT_EQ(VELTX_ReadProfileInt("CaseSensitive", -1), 0);
  EXPECT_EQ(VELTX_ReadProfileInt("IgnoreCappedWords", -1), 1);
  // This box and the next were not touched by the script; OK writes them too, with the state they
  // showed.
  EXPECT_EQ(VELTX_ReadProfileInt("ReportDoubledWords", -1), 1);
  EXPECT_EQ(VELTX_ReadProfileInt("AutoCorrect", -1), 1);
  // The fast button stands for a depth of 25; the stored value and the getter must agree.
  EXPECT_EQ(VELTX_ReadProfileInt("MinSuggestDepth", -1), 25);
  EXPECT_EQ(VELT_GetMinSuggestDepth(), 25);
  EXPECT_EQ(VELT_GetOption(VELT_GetSid(), VELT_OPT_CASE_SENSITIVE), 0);
  // Clearing the one box for case turns off two options of the session, this one as well.
  EXPECT_EQ(VELT_GetOption(VELT_GetSid(), VELT_OPT_REPORT_CAPITALIZATION), 0);
  EXPECT_NE(VELT_GetOption(VELT_GetSid(), VELT_OPT_IGNORE_CAPPED_WORDS), 0);
}

TEST_F(OptionsScenarioTest, OptionsFromTheCheckDialogKeepTheWordOnShow) {
  std::string text = "teh cat";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "teh"));
    DRIVE(d, d.Click(dialog, IDC_CHECK_OPTIONS));
    HWND options = d.WaitDialog(kOptions);
    DRIVE(d, options != nullptr);
    DRIVE(d, d.Click(options, IDC_VELT_OK));
    // The same window handle means that the check dialog waited behind the options and was not
    // opened anew.
    DRIVE(d, d.WaitDialog(kCheck) == dialog);
    // After the options close, the word must be on show again, ready for the change that follows.
    DRIVE(d, WaitWord(d, dialog, "teh"));
    DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
  });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(text, "the cat");
}

// ---- Dictionaries ------------------------------------------------------

constexpr const char* kDictionaries = "Dictionaries";

// Gives the two user dictionaries contents and different languages. The dialog of this fixture
// returns 0 when it is closed with Cancel, and the changes made in it stay.
class DictionariesScenarioTest : public DialogScenarioTest {
 protected:
  void SetUp() override {
    DialogScenarioTest::SetUp();
    // "teh" carries the action letter a and the word "the"; "zorb" has no action, which the dialog
    // shows as "Ignore (skip)".
    WriteTlx("user.tlx", {"teh\tathe", "zorb"});
    {
      // Written directly, because WriteTlx would put the American header on it.
      std::ofstream british(Path("second.tlx"), std::ios::binary);
      british << "#LID 25202\r\ncolour\r\n";  // 0x6272: British English
    }
    ASSERT_EQ(VELT_SetUserLexFiles("user.tlx,second.tlx"), 0);
  }
  long RunDictionaries(const std::function<void(Driver&)>& script) {
    return RunDriven([&] { return static_cast<long>(VELT_EditLexDlg(host_)); },
                     script);
  }
  // Takes either line ending but insists on one, so a line that breaks off at the end of the file
  // does not count.
  bool FileHas(const std::string& name, const std::string& line) const {
    return ReadFile(name).find(line + "\r\n") != std::string::npos ||
           ReadFile(name).find(line + "\n") != std::string::npos;
  }
};

TEST_F(DictionariesScenarioTest, WordsAreListedAddedEditedAndRemoved) {
  const long result = RunDictionaries([&](Driver& d) {
    HWND dialog = d.WaitDialog(kDictionaries);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, d.ListItems(dialog, IDC_DICT_FILES, true) ==
                 std::vector<std::string>({"user.tlx", "second.tlx"}));
    DRIVE(d, d.ListItems(dialog, IDC_DICT_WORDS, true) ==
                 std::vector<std::string>({"teh", "zorb"}));
    DRIVE(d, d.ItemText(dialog, IDC_DICT_ACTION) ==
                 "Auto change (use case of other word)");
    DRIVE(d, d.ItemText(dialog, IDC_DICT_OTHER_WORD) == "the");
    DRIVE(d, d.ItemText(dialog, IDC_DICT_LANGUAGE) == "American English");
    // A new word, excluded.
    DRIVE(d, d.SetText(dialog, IDC_DICT_WORDS, "newword", true));
    DRIVE(d, d.SetText(dialog, IDC_DICT_OTHER_WORD, "", false));
    // Index 5 is the action stored as the letter e, which the file is checked for after the run.
    DRIVE(d, d.SelectItem(dialog, IDC_DICT_ACTION, 5, true));
    DRIVE(d, d.Click(dialog, IDC_DICT_ADD_WORD));
    DRIVE(d, d.WaitItems(dialog, IDC_DICT_WORDS, {"newword", "teh", "zorb"}));
    // teh becomes a conditional change to tea.
    DRIVE(d, d.SelectItem(dialog, IDC_DICT_WORDS, 1, true));
    // Waits until the entry's own data is on show. Setting the fields earlier could see them
    // overwritten by the dialog's late answer to the selection.
    DRIVE(d, d.WaitText(dialog, IDC_DICT_OTHER_WORD, "the"));
    DRIVE(d, d.SelectItem(dialog, IDC_DICT_ACTION, 2, true));
    DRIVE(d, d.SetText(dialog, IDC_DICT_OTHER_WORD, "tea", false));
    DRIVE(d, d.Click(dialog, IDC_DICT_ADD_WORD));
    // Reading the entry back shows that the list now selects the new one and not the older change
    // to "the".
    DRIVE(d, d.WaitText(dialog, IDC_DICT_OTHER_WORD, "tea"));
    DRIVE(d, d.ItemText(dialog, IDC_DICT_ACTION) ==
                 "Conditionally change (use case of other word)");
    // The newer entry of teh comes first and is the one the checker finds.
    DRIVE(d, d.WaitItems(dialog, IDC_DICT_WORDS,
                         {"newword", "teh", "teh", "zorb"}));
    // zorb goes.
    DRIVE(d, d.SelectItem(dialog, IDC_DICT_WORDS, 3, true));
    DRIVE(d, d.WaitText(dialog, IDC_DICT_ACTION, "Ignore (skip)"));
    DRIVE(d, d.ItemText(dialog, IDC_DICT_WORDS) == "zorb");
    DRIVE(d, d.Click(dialog, IDC_DICT_DELETE_WORD));
    DRIVE(d, d.WaitItems(dialog, IDC_DICT_WORDS, {"newword", "teh", "teh"}));
    // The other file shows its own words and language.
    DRIVE(d, d.SelectItem(dialog, IDC_DICT_FILES, 1, true));
    DRIVE(d, d.WaitText(dialog, IDC_DICT_WORDS, "colour"));
    DRIVE(d, d.ItemText(dialog, IDC_DICT_LANGUAGE) == "British English");
    DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(FileHas("user.tlx", "newword\te"));
  // The letter c for the conditional action, directly followed by the other word "tea".
  EXPECT_TRUE(FileHas("user.tlx", "teh\tctea"));
  EXPECT_EQ(ReadFile("user.tlx").find("zorb"), std::string::npos);
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(DictionariesScenarioTest, ExportThenImportThroughTheFileDialogs) {
  {
    std::ofstream list(Path("import.txt"), std::ios::binary);
    // Three kinds of line: a hyphen that splits into two words, a comment that must not be
    // imported, and a word too long for the lexicon.
    list << "alpha-beta\n# a note\n" << std::string(85, 'q') << "\n";
  }
  const std::string exported = Path("exported.txt");
  const std::string imported = Path("import.txt");
  const long result = RunDictionaries([&](Driver& d) {
    HWND dialog = d.WaitDialog(kDictionaries);
    DRIVE(d, dialog != nullptr);
    // The export runs before the import, so the exported file holds just the two words of the
    // fixture.
    DRIVE(d, d.Click(dialog, IDC_DICT_EXPORT));
    DRIVE(d, d.ChooseFile("Export Dictionary", exported));
    DRIVE(d, d.Click(dialog, IDC_DICT_IMPORT));
    DRIVE(d, d.ChooseFile("Import Dictionary", imported));
    // 85 letters are read as 80 and 4; the lexicon keeps 63 of the 80.
    DRIVE(d, d.WaitItems(dialog, IDC_DICT_WORDS,
                         {"alpha", "beta", "qqqq", std::string(63, 'q'), "teh",
                          "zorb"}));
    DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
  });
  EXPECT_EQ(result, 0);
  // The export writes the action out even where the dictionary left it off: "zorb" gains an i.
  EXPECT_EQ(ReadFile("exported.txt"), "teh\tathe\r\nzorb\ti\r\n");
  EXPECT_TRUE(FileHas("user.tlx", "alpha\ti"));
  EXPECT_TRUE(FileHas("user.tlx", "beta\ti"));
  EXPECT_EQ(ReadFile("user.tlx").find("note"), std::string::npos);
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(DictionariesScenarioTest, FilesAreAddedCreatedAndRemovedInTheProfile) {
  WriteTlx("extra.tlx", {"extraword"});
  const std::string extra = Path("extra.tlx");
  const long result = RunDictionaries([&](Driver& d) {
    HWND dialog = d.WaitDialog(kDictionaries);
    DRIVE(d, dialog != nullptr);
    // Remove second.tlx (the file stays on disk).
    DRIVE(d, d.SelectItem(dialog, IDC_DICT_FILES, 1, true));
    DRIVE(d, d.Click(dialog, IDC_DICT_REMOVE_FILE));
    // After the removal the remaining file is selected by itself.
    DRIVE(d, d.WaitText(dialog, IDC_DICT_FILES, "user.tlx"));
    // Add extra.tlx through the open-file dialog.
    DRIVE(d, d.Click(dialog, IDC_DICT_ADD_FILE));
    DRIVE(d, d.ChooseFile("Add Dictionary File", extra));
    // A file that was added becomes the selected one, and the next line checks that its words are
    // loaded too.
    DRIVE(d, d.WaitText(dialog, IDC_DICT_FILES, "extra.tlx"));
    DRIVE(d, d.WaitText(dialog, IDC_DICT_WORDS, "extraword"));
    // A new British dictionary through the new-dictionary dialog.
    DRIVE(d, d.Click(dialog, IDC_DICT_NEW_FILE));
    HWND fresh = d.WaitDialog("New Dictionary");
    DRIVE(d, fresh != nullptr);
    DRIVE(d, d.ListItems(fresh, IDC_NEWLEX_LANGUAGE, true).size() == 20);
    DRIVE(d, d.ItemText(fresh, IDC_NEWLEX_LANGUAGE) == "Any");
    DRIVE(d, d.SetText(fresh, IDC_NEWLEX_NAME, "fresh", false));
    DRIVE(d, d.SelectItem(fresh, IDC_NEWLEX_LANGUAGE, 2, true));
    DRIVE(d, d.Click(fresh, IDC_VELT_OK));
    // The name was typed without an extension; the engine adds one in capital letters.
    DRIVE(d, d.WaitText(dialog, IDC_DICT_FILES, "fresh.TLX"));
    DRIVE(d, d.ListItems(dialog, IDC_DICT_WORDS, true).empty());
    // A second one of the same name cannot be created.
    DRIVE(d, d.Click(dialog, IDC_DICT_NEW_FILE));
    fresh = d.WaitDialog("New Dictionary");
    DRIVE(d, fresh != nullptr);
    DRIVE(d, d.SetText(fresh, IDC_NEWLEX_NAME, "fresh", false));
    DRIVE(d, d.Click(fresh, IDC_VELT_OK));
    DRIVE(d, d.WaitDialog(kDictionaries) == dialog);
    // The three are user.tlx, extra.tlx and fresh.TLX; the refused second creation must not list
    // the name twice.
    DRIVE(d, d.ListItems(dialog, IDC_DICT_FILES, true).size() == 3);
    DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(std::filesystem::exists(Path("fresh.TLX")));
  EXPECT_TRUE(std::filesystem::exists(Path("second.tlx")));
  // Once the dialog has changed the list, the profile holds full paths, also for user.tlx, which
  // was stored as a bare name.
  EXPECT_EQ(Profile("UserLexFiles"),
            Path("user.tlx") + "," + extra + "," + Path("fresh.TLX"));
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_NE(g_messages[0].find("Can't create dictionary"), std::string::npos);
}

TEST_F(DictionariesScenarioTest, CompressedOrAlreadyListedFilesAreNotAdded) {
  {
    std::ofstream list(Path("words.txt"), std::ios::binary);
    list << "apple\nbanana\ncherry\n";
  }
  // Builds a real compressed lexicon from the word list through a session of its own, which is
  // closed again before the dialog opens.
  const int16_t session = VELT_OpenSession();
  ASSERT_GE(session, 0);
  uint32_t lines = 0;
  ASSERT_EQ(VELT_CompressLexInit(session, Path("big.clx").c_str(), nullptr,
                                 0x616D, &lines),
            0);
  ASSERT_EQ(VELT_CompressLexFile(session, Path("words.txt").c_str(), &lines),
            0);
  ASSERT_EQ(VELT_CompressLexEnd(session), 0);
  VELT_CloseSession(session);
  std::filesystem::create_directories(dir_ / "sub");
  WriteTlx("sub\\user.tlx", {"elsewhere"});
  const std::string compressed = Path("big.clx");
  const std::string same_name = Path("sub\\user.tlx");
  const long result = RunDictionaries([&](Driver& d) {
    HWND dialog = d.WaitDialog(kDictionaries);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, d.Click(dialog, IDC_DICT_ADD_FILE));
    DRIVE(d, d.ChooseFile("Add Dictionary File", compressed));
    DRIVE(d, d.WaitDialog(kDictionaries) == dialog);
    DRIVE(d, d.WaitItems(dialog, IDC_DICT_FILES, {"user.tlx", "second.tlx"}));
    // The same name part in another folder selects the listed file.
    DRIVE(d, d.SelectItem(dialog, IDC_DICT_FILES, 1, true));
    DRIVE(d, d.Click(dialog, IDC_DICT_ADD_FILE));
    DRIVE(d, d.ChooseFile("Add Dictionary File", same_name));
    DRIVE(d, d.WaitText(dialog, IDC_DICT_FILES, "user.tlx"));
    DRIVE(d, d.WaitItems(dialog, IDC_DICT_FILES, {"user.tlx", "second.tlx"}));
    // The words are those of the listed file, not "elsewhere" from the file of the same name in
    // the subfolder.
    DRIVE(d, d.WaitText(dialog, IDC_DICT_WORDS, "teh"));
    DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
  });
  EXPECT_EQ(result, 0);
  // One message for two refusals: the compressed file is reported, while the file already listed
  // is selected without a word.
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], compressed + " is not a user dictionary");
  char loaded[1024];
  VELTX_GetLoadedLexFiles(0, loaded, sizeof loaded);
  EXPECT_EQ(std::string(loaded), Path("user.tlx") + "," + Path("second.tlx"));
}

TEST_F(DictionariesScenarioTest, WithoutUserDictionariesOnlyFilesCanBeAdded) {
  ASSERT_EQ(VELT_SetUserLexFiles(""), 0);
  const long result = RunDictionaries([](Driver& d) {
    HWND dialog = d.WaitDialog(kDictionaries);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, d.ListItems(dialog, IDC_DICT_FILES, true).empty());
    DRIVE(d, d.ItemText(dialog, IDC_DICT_ACTION) == "Ignore (skip)");
    // These five act on a selected dictionary or its words, so without one they are off.
    for (int id : {IDC_DICT_ADD_WORD, IDC_DICT_DELETE_WORD, IDC_DICT_IMPORT,
                   IDC_DICT_EXPORT, IDC_DICT_REMOVE_FILE}) {
      DRIVE(d, !d.Enabled(dialog, id));
    }
    // The two ways to get a first dictionary must stay open.
    DRIVE(d, d.Enabled(dialog, IDC_DICT_ADD_FILE));
    DRIVE(d, d.Enabled(dialog, IDC_DICT_NEW_FILE));
    DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
  });
  EXPECT_EQ(result, 0);
}

TEST_F(DictionariesScenarioTest, DictionariesFromTheCheckDialogFeedItsAddList) {
  std::string text = "blorp cat";
  const long result = CheckBlock(&text, 64, 0, [](Driver& d) {
    HWND dialog = d.WaitDialog(kCheck);
    DRIVE(d, dialog != nullptr);
    DRIVE(d, WaitWord(d, dialog, "blorp"));
    DRIVE(d, d.Click(dialog, IDC_CHECK_DICTIONARIES));
    HWND dictionaries = d.WaitDialog(kDictionaries);
    DRIVE(d, dictionaries != nullptr);
    // Removes second.tlx in the inner dialog; closing that with Cancel does not take the removal
    // back.
    DRIVE(d, d.SelectItem(dictionaries, IDC_DICT_FILES, 1, true));
    DRIVE(d, d.Click(dictionaries, IDC_DICT_REMOVE_FILE));
    DRIVE(d, d.Click(dictionaries, IDC_VELT_CANCEL));
    DRIVE(d, d.WaitDialog(kCheck) == dialog);
    // The check dialog must have filled its list again on return, since it showed both files when
    // it opened.
    DRIVE(d, d.ListItems(dialog, IDC_CHECK_ADD_TO, true) ==
                 std::vector<std::string>({"user.tlx"}));
    DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
  });
  EXPECT_EQ(result, VELT_ERR_CANCELED);
}

}  // namespace
