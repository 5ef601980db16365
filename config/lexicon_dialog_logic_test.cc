// The dictionaries dialogs' rules without a window: the tables they list,
// listing words, the saved file list, Import's word reader, filter strings
// and new-dictionary paths.
#include "config/lexicon_dialog_logic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/config_test_fixture.h"
#include "platform/file_system.h"

namespace velt {
namespace {

// Runs the dialogs' rules on small inputs with known results. The tables and the pure text
// functions are called directly, while the import reader is driven through a temporary file by a
// helper that collects words until the end. The last test needs the profile and real lexicon
// files, so it uses the configuration fixture and a session of its own, which it opens and closes
// itself.
TEST(LexiconDialogTablesTest, ActionsAndLanguageNamesInListOrder) {
  // Joined into one string so that a single comparison fixes the order of all six letters.
  const std::string letters = {kActionTexts[0].letter, kActionTexts[1].letter,
                               kActionTexts[2].letter, kActionTexts[3].letter,
                               kActionTexts[4].letter, kActionTexts[5].letter};
  EXPECT_EQ(letters, "aAcCie");
  EXPECT_EQ(ActionIndexOf('i'), 4);
  EXPECT_EQ(ActionIndexOf('C'), 3);
  EXPECT_EQ(ActionIndexOf('x'), -1);
  EXPECT_STREQ(kActionTexts[4].english, "Ignore (skip)");
  struct {
    uint16_t id;
    const char* name;
  } const kCases[] = {{0x6272, "British English"},
                      {0x7377, "Swedish"},
                      {0x7878, "Any"},
                      {0x1234, "Any"},
                      {0x616D, "American English"}};
  for (const auto& c : kCases) {
    EXPECT_STREQ(LanguageNameOf(c.id).english, c.name) << c.id;
  }
  // Checks the last slot, which would be empty if the table had fewer rows than its declared
  // count.
  EXPECT_STREQ(kLanguageNames[kLanguageNameCount - 1].key, "SwedishStr");
}

TEST(ListedWordsTest, OnlyEntriesWithATabAreWords) {
  // "bare" has no tab and is passed over; the empty entry after "dog" closes the list, so "junk"
  // is not reached.
  const char listing[] = "teh\tathe\0cat\ti\0bare\0dog\te\0\0junk";
  EXPECT_EQ(ListedWords(listing, sizeof listing),
            (std::vector<std::string>{"teh", "cat", "dog"}));
  // A listing cut without its closing entry stops at its size.
  const char cut[] = {'a', '\t', 'i', '\0', 'b', '\t', 'i'};
  // The second entry starts at 4 and has 3 bytes left, so it ends at the array's size of 7 without
  // a terminator.
  EXPECT_EQ(ListedWords(cut, sizeof cut), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(ListedWords("", 1).empty());
}

std::vector<std::string> ImportWords(const std::string& content) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  std::fwrite(content.data(), 1, content.size(), file);
  // A stream opened for update has to be repositioned between writing and reading; this also
  // returns to the first byte.
  std::rewind(file);
  std::vector<std::string> words;
  char word[81];
  int n;
  while ((n = ReadImportWord(file, word)) >= 0) {
    // Compares the returned length with the terminated text, which catches a terminator in the
    // wrong place.
    EXPECT_EQ(n, static_cast<int>(std::string(word).size()));
    words.push_back(word);
    // Stops the loop should the reader fail to report the end of the file.
    if (words.size() > 100) break;
  }
  std::fclose(file);
  return words;
}

// In the export line the action letter 'a' touches the replacement "the", so the reader gives
// "athe" as one word. The 85 letters split into 80 kept, 1 lost at the cut and 4 in the next word.
TEST(ReadImportWordTest, WordsCommentsAndLongRuns) {
  struct {
    const char* what;
    std::string content;
    std::vector<std::string> words;
  } const kCases[] = {
      {"list and comment", "word-list\n# note\n", {"word", "list"}},
      {"semicolon comment", "; all of this\nx y\n", {"x", "y"}},
      {"comment at the end", "a #b c", {"a"}},
      {"export line", "teh\tathe\r\n", {"teh", "athe"}},
      {"apostrophe splits", "don't", {"don", "t"}},
      {"digits and accents", "win95 caf\xE9", {"win95", "caf\xE9"}},
      {"nothing", "  \n\t", {}},
      {"85 letters",
       std::string(85, 'q'),
       {std::string(80, 'q'), std::string(4, 'q')}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ImportWords(c.content), c.words) << c.what;
  }
}

TEST(FileFilterTest, TheLastCharacterSeparatesThePairs) {
  struct {
    const char* text;
    std::vector<std::string> parts;
  } const kCases[] = {
      {"Text files (*.txt)|*.txt|All files (*.*)|*.*|",
       {"Text files (*.txt)", "*.txt", "All files (*.*)", "*.*"}},
      {"Wordlists#*.lst#", {"Wordlists", "*.lst"}},
      {"", {}},
  };
  for (const auto& c : kCases) {
    char out[256];
    // Filled with a visible character so that a missing second terminator would show up as an
    // extra part below.
    std::memset(out, 'x', sizeof out);
    MakeFileFilter(c.text, out, sizeof out);
    std::vector<std::string> parts;
    // Walks the buffer as a consumer of the filter would, string by string until an empty one.
    for (const char* p = out; *p != '\0'; p += std::strlen(p) + 1) {
      parts.push_back(p);
    }
    EXPECT_EQ(parts, c.parts) << c.text;
  }
  // Of the 6 bytes two are for terminators, leaving "abcd"; its 'd' becomes a terminator, and the
  // last byte is the second one.
  char tiny[6];
  // Cut first (its last character is then the separator), still terminated.
  MakeFileFilter("abcdefgh|", tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "abc");
  EXPECT_EQ(tiny[5], '\0');
}

// The dot in "my.dir" is enough to suppress the extension, an empty name yields just ".TLX", and a
// folder already ending in a separator gets another.
TEST(NewLexPathTest, CompletedWithTheUserFolderAndTlxWithoutADot) {
  const std::string sep(1, kPathSeparator);
  struct {
    const char* name;
    std::string dir;
    std::string path;
  } const kCases[] = {
      {"mywords", "users", "users" + sep + "mywords.TLX"},
      {"mywords", "my.dir", "my.dir" + sep + "mywords"},
      {"", "users", "users" + sep + ".TLX"},
      {"mine.tlx", "users", "users" + sep + "mine.tlx"},
      {"mywords", "users" + sep, "users" + sep + sep + "mywords.TLX"},
  };
  for (const auto& c : kCases) {
    char out[kLexPathSize];
    ComposeNewLexPath(c.name, c.dir.c_str(), out, sizeof out);
    EXPECT_EQ(out, c.path) << c.name << " in " << c.dir;
  }
  // A long name stays within the 515 characters.
  char out[kLexPathSize];
  // The name alone exceeds the buffer, so it is cut and no room is left for the extension.
  ComposeNewLexPath(std::string(600, 'n').c_str(), "users", out, sizeof out);
  EXPECT_EQ(std::strlen(out), 515u);
}

class SaveUserLexFilesTest : public ConfigTest {};

TEST_F(SaveUserLexFilesTest, ListOfTheLexiconsThatOpenedInTableOrder) {
  CheckContext ctx;
  VELTU_Init(&ctx);
  const std::string a = MakeTlx("a.tlx", {});
  const std::string b = MakeTlx("b.tlx", {});
  // The missing file sits in the middle, so the check below also shows that dropping it leaves no
  // doubled comma and keeps b before a.
  VELTU_SetUserLexFiles(&ctx,
                        (b + "," + Path("missing.tlx") + "," + a).c_str());
  SaveUserLexFiles(&ctx);
  EXPECT_EQ(ReadString("UserLexFiles"), b + "," + a);
  // Saving after the lexicons are gone must overwrite the earlier list, not leave it standing.
  VELTU_SetUserLexFiles(&ctx, "");
  SaveUserLexFiles(&ctx);
  EXPECT_EQ(ReadString("UserLexFiles"), "");
  VELTU_Close(&ctx);
}

}  // namespace
}  // namespace velt
