// The Enchant provider's dictionaries without Enchant: the tag table, where
// dictionaries are found, checking and suggesting across the UTF-8 /
// Windows-1252 boundary, and the personal and session words.
#include "enchant/enchant_dictionary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "enchant/provider_languages.h"

namespace velt {
namespace {

namespace fs = std::filesystem;

// Points VELT_DICTIONARY_DIR at a folder for one test, then restores it.
class DictionaryDirScope {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned. had_
  // tells a variable set to an empty string from one that was not set, so each is restored as it
  // was.
  explicit DictionaryDirScope(const std::string& dir) {
    if (const char* old = std::getenv("VELT_DICTIONARY_DIR")) {
      old_ = old;
      had_ = true;
    }
    setenv("VELT_DICTIONARY_DIR", dir.c_str(), 1);
  }
  ~DictionaryDirScope() {
    if (had_) {
      setenv("VELT_DICTIONARY_DIR", old_.c_str(), 1);
    } else {
      unsetenv("VELT_DICTIONARY_DIR");
    }
  }

 private:
  std::string old_;
  bool had_ = false;
};

// Gives each test its own scratch folder and the dictionaries of the build, so no test reads or
// changes the user's real personal words.
class EnchantDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("velt_enchant_test_" +
         std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The seed can repeat between runs, so a folder left by an aborted run is cleared; a leftover
    // .tlx would change what the words check as.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The "velt" folder is deliberately not made here: the first added word has to create it along
    // with the file.
    personal_ = (dir_ / "velt" / "en_US.tlx").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // ASSERT_NE needs a function returning void, so this can only record the failure and return
  // null. Callers assert again before they use the pointer.
  std::unique_ptr<EnchantDictionary> OpenEnglish(const std::string& personal) {
    std::string error;
    auto dict = EnchantDictionary::Open(*FindProviderLanguage("en_US"),
                                        personal, &error);
    EXPECT_NE(dict, nullptr) << error;
    return dict;
  }

  // As a member it is set before SetUp and restored after TearDown, so it covers the whole test.
  DictionaryDirScope built_{VELT_TEST_DICTIONARY_DIR};
  fs::path dir_;
  std::string personal_;
};

TEST(ProviderLanguagesTest, TagsNameTheLanguageTablesFiles) {
  // Outside the two Norwegian rows the id is the file code's two letters in ASCII: "am" is 0x61,
  // 0x6D, hence 0x616D. The first two rows show that hyphen and underscore are both taken.
  const struct {
    const char* tag;
    const char* file_code;
    uint16_t language_id;
  } kCases[] = {
      {"en_US", "am", 0x616D},
      {"en-US", "am", 0x616D},
      {"en_GB", "br", 0x6272},
      {"fr_FR", "fr", 0x6672},
      {"fr_CA", "fr", 0x6672},  // the Canadian entry
                                // shares the French
                                // files
      {"de_DE", "ge", 0x6765},
      {"es_ES", "sp", 0x7370},
      {"it_IT", "it", 0x6974},
      {"nl_NL", "du", 0x6475},
      {"da_DK", "da", 0x6461},
      {"sv_SE", "sw", 0x7377},
      {"nb_NO", "nb", 0x6362},  // the Norwegian ids differ from their codes
      {"nn_NO", "no", 0x6364},
      {"pt_BR", "pb", 0x7062},
      {"pt_PT", "po", 0x706F},
      {"ca_ES", "sc", 0x7363},
      {"fi_FI", "fi", 0x6669},
  };
  for (const auto& c : kCases) {
    const ProviderLanguage* language = FindProviderLanguage(c.tag);
    ASSERT_NE(language, nullptr) << c.tag;
    EXPECT_STREQ(language->file_code, c.file_code) << c.tag;
    EXPECT_EQ(language->language_id, c.language_id) << c.tag;
  }
  // The 17 rows name 16 languages, as en_US is there in two spellings. A language added to the
  // table needs a new row and a new count.
  EXPECT_EQ(ProviderLanguages().size(), 16u);
}

TEST(ProviderLanguagesTest, UnknownTagsAreRefused) {
  // Matching is exact: a bare language, other letter case, an encoding suffix and a file code all
  // fail. "en_USx" would slip through if only the start of the tag were compared.
  for (const char* tag :
       {"", "en", "EN_US", "en_US.UTF-8", "xx_YY", "am", "en_USx"}) {
    EXPECT_EQ(FindProviderLanguage(tag), nullptr) << tag;
  }
}

TEST(ProviderLanguagesTest, FoldersComeFromTheEnvironmentInOrder) {
  // The doubled and the trailing colon leave empty parts, which must be skipped: "/two" has to
  // come second, not third. More folders may follow these two, so the size is only bounded from
  // below.
  DictionaryDirScope scope("/one::/two:");
  const std::vector<std::string> folders = DictionaryFolders();
  ASSERT_GE(folders.size(), 2u);
  EXPECT_EQ(folders[0], "/one");
  EXPECT_EQ(folders[1], "/two");
}

TEST(ProviderLanguagesTest, OnlyInstalledLanguagesAreListed) {
  const fs::path dir = fs::temp_directory_path() / "velt_enchant_tags_test";
  fs::remove_all(dir);
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  // A .clx makes a language installed, a lone .tlx does not; the first
  // folder that has the .clx wins, with the .tlx beside it.
  fs::copy_file(fs::path(VELT_TEST_DICTIONARY_DIR) / "veltam2.clx",
                dir / "b" / "veltfr2.clx");
  // The American file stands in under other names. That is enough here, because these checks go by
  // file names and no dictionary is opened successfully.
  fs::copy_file(fs::path(VELT_TEST_DICTIONARY_DIR) / "veltam2.clx",
                dir / "a" / "veltbr2.clx");
  fs::copy_file(fs::path(VELT_TEST_DICTIONARY_DIR) / "veltam.tlx",
                dir / "a" / "veltge.tlx");
  fs::copy_file(fs::path(VELT_TEST_DICTIONARY_DIR) / "veltam.tlx",
                dir / "b" / "veltfr.tlx");
  {
    DictionaryDirScope scope((dir / "a").string() + ":" + (dir / "b").string());
    // German is left out because it has only a .tlx. One French .clx yields two tags, since fr_FR
    // and fr_CA share the file code "fr".
    EXPECT_EQ(InstalledTags(),
              (std::vector<std::string>{"en_GB", "fr_FR", "fr_CA"}));
    // French is found in the second folder, as the first has no veltfr2.clx. The .clx is expected
    // ahead of its .tlx, and Open keeps that order.
    EXPECT_EQ(LanguageFiles(*FindProviderLanguage("fr_CA")),
              (std::vector<std::string>{(dir / "b" / "veltfr2.clx").string(),
                                        (dir / "b" / "veltfr.tlx").string()}));
    EXPECT_EQ(LanguageFiles(*FindProviderLanguage("en_GB")),
              (std::vector<std::string>{(dir / "a" / "veltbr2.clx").string()}));
    EXPECT_TRUE(LanguageFiles(*FindProviderLanguage("de_DE")).empty());
    std::string error;
    // Open stops before it makes a session, and its message is built from the file code: "velt" +
    // "ge" + "2.clx".
    EXPECT_EQ(
        EnchantDictionary::Open(*FindProviderLanguage("de_DE"), "", &error),
        nullptr);
    EXPECT_NE(error.find("veltge2.clx"), std::string::npos) << error;
  }
  fs::remove_all(dir);
}

TEST_F(EnchantDictionaryTest, ChecksUtf8WordsAsTheToolDoes) {
  auto dict = OpenEnglish("");
  ASSERT_NE(dict, nullptr);
  // The pairs show that accents count in both directions: "café" passes and "cafe" does not, while
  // "naive" passes and "naïve" does not. Capitals count too: "HOUSE" is accepted, but "london" is
  // a problem.
  const struct {
    const char* word;
    int expected;
  } kCases[] =
      {
          {"house", 0},       {"recieve", 1},
          {"caf\xC3\xA9", 0},  // café: é is 0xE9 in Windows-1252
          {"cafe", 1},        {"na\xC3\xAFve", 1},
          {"naive", 0},       {"London", 0},
          {"london", 1},      {"HOUSE", 0},
          {"neighbours", 1},  {"neighbors", 0},
      };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_EQ(dict->Check(c.word, &error), c.expected) << c.word << error;
  }
}

TEST_F(EnchantDictionaryTest, WordsOutsideWindows1252AreNotCheckable) {
  auto dict = OpenEnglish("");
  ASSERT_NE(dict, nullptr);
  // The reasons follow the order of the tests in ToEngineWord: "hou\xFFse" is reported as bad
  // UTF-8, since its bytes never get as far as the Windows-1252 test.
  const struct {
    const char* word;
    const char* reason;
  } kCases[] = {
      {"\xE6\x97\xA5\xE6\x9C\xAC", "Windows-1252"},  // 日本
      {"\xCE\xA9mega", "Windows-1252"},              // Ωmega
      {"house\xF0\x9F\x8F\xA0", "Windows-1252"},     // an emoji after
      {"hou\xFFse", "UTF-8"},
      {"caf\xC3", "UTF-8"},  // cut inside a sequence
      {"", "empty"},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
       "63 bytes"},
  };
  // Check, Suggest and AddSession share one conversion, so a word refused by one must be refused
  // by all three.
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_EQ(dict->Check(c.word, &error), -1) << c.word;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.word << error;
    EXPECT_TRUE(dict->Suggest(c.word).empty()) << c.word;
    EXPECT_FALSE(dict->AddSession(c.word, &error)) << c.word;
  }
  // 63 bytes is the longest word the engine takes.
  std::string error;
  // The result 1 is the point: at the limit the word is really checked and found unknown, while
  // one byte more would give -1.
  EXPECT_EQ(dict->Check(std::string(63, 'a'), &error), 1) << error;
}

TEST_F(EnchantDictionaryTest, SuggestionsComeBackInUtf8) {
  auto dict = OpenEnglish("");
  ASSERT_NE(dict, nullptr);
  const std::vector<std::string> cafe = dict->Suggest("cafe");
  ASSERT_FALSE(cafe.empty());
  // The engine's single byte 0xE9 has to come back as the two bytes C3 A9.
  EXPECT_EQ(cafe[0], "caf\xC3\xA9");
  const std::vector<std::string> recieve = dict->Suggest("recieve");
  ASSERT_FALSE(recieve.empty());
  EXPECT_EQ(recieve[0], "receive");
  EXPECT_LE(recieve.size(),
            static_cast<size_t>(EnchantDictionary::kSuggestionCount));
  // More than three entries show that the walk through the buffer goes on past the first NUL.
  EXPECT_GT(recieve.size(), 3u);
}

TEST_F(EnchantDictionaryTest, PersonalWordsPersistInTheTlx) {
  {
    // The inner block closes this dictionary before the file is read back and opened again.
    auto dict = OpenEnglish(personal_);
    ASSERT_NE(dict, nullptr);
    // Only adding a word makes the file.
    EXPECT_FALSE(fs::exists(personal_));
    std::string error;
    // Shows that the word is unknown at first, so the later 0 can only come from the personal
    // entry.
    EXPECT_EQ(dict->Check("Zorblax", &error), 1);
    ASSERT_TRUE(dict->AddPersonal("Zorblax", &error)) << error;
    ASSERT_TRUE(dict->AddPersonal("Zo\xC3\xAB", &error)) << error;  // Zoë
    EXPECT_EQ(dict->Check("Zorblax", &error), 0);
    EXPECT_EQ(dict->Check("Zo\xC3\xAB", &error), 0);
    EXPECT_TRUE(fs::exists(personal_));
  }
  // The file holds the engine's Windows-1252 form.
  std::ifstream in(personal_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  // In Windows-1252 ë is the one byte EB. The next check makes sure that the UTF-8 pair C3 AB was
  // not written as well.
  EXPECT_NE(bytes.find("Zo\xEB"), std::string::npos);
  EXPECT_EQ(bytes.find("Zo\xC3\xAB"), std::string::npos);

  auto again = OpenEnglish(personal_);
  ASSERT_NE(again, nullptr);
  std::string error;
  EXPECT_EQ(again->Check("Zorblax", &error), 0);
  EXPECT_EQ(again->Check("Zo\xC3\xAB", &error), 0);
}

TEST_F(EnchantDictionaryTest, RemovedWordsStayMisspelledAcrossOpens) {
  {
    auto dict = OpenEnglish(personal_);
    ASSERT_NE(dict, nullptr);
    std::string error;
    ASSERT_TRUE(dict->AddPersonal("Zorblax", &error)) << error;
    // A personal word and a word of the main dictionary.
    ASSERT_TRUE(dict->Remove("Zorblax", &error)) << error;
    // Deleting cannot remove a word of the main dictionary, so this one depends on the exclusion
    // entry.
    ASSERT_TRUE(dict->Remove("house", &error)) << error;
    EXPECT_EQ(dict->Check("Zorblax", &error), 1);
    EXPECT_EQ(dict->Check("house", &error), 1);
    // A word that was not removed still passes, so the exclusions have not spoiled checking in
    // general.
    EXPECT_EQ(dict->Check("garden", &error), 0);
  }
  {
    auto dict = OpenEnglish(personal_);
    ASSERT_NE(dict, nullptr);
    std::string error;
    EXPECT_EQ(dict->Check("Zorblax", &error), 1);
    // The session list is new and empty here, so the answer comes from the exclusion in the .tlx,
    // which is now opened ahead of the main files.
    EXPECT_EQ(dict->Check("house", &error), 1);
    // Adding it again undoes the removal, for good.
    ASSERT_TRUE(dict->AddPersonal("house", &error)) << error;
    EXPECT_EQ(dict->Check("house", &error), 0);
  }
  auto dict = OpenEnglish(personal_);
  ASSERT_NE(dict, nullptr);
  std::string error;
  // Only a third opening shows that the exclusion is gone from the file itself and not just
  // overruled in the session that added the word.
  EXPECT_EQ(dict->Check("house", &error), 0);
}

TEST_F(EnchantDictionaryTest, SessionWordsLastUntilClosed) {
  {
    auto dict = OpenEnglish(personal_);
    ASSERT_NE(dict, nullptr);
    std::string error;
    ASSERT_TRUE(dict->AddSession("Quuxly", &error)) << error;
    EXPECT_EQ(dict->Check("Quuxly", &error), 0);
    ASSERT_TRUE(dict->Remove("Quuxly", &error)) << error;
    EXPECT_EQ(dict->Check("Quuxly", &error), 1);
    // Remove has also written an exclusion to the personal file. The word is accepted again
    // because the session list is asked first.
    ASSERT_TRUE(dict->AddSession("Quuxly", &error)) << error;
    EXPECT_EQ(dict->Check("Quuxly", &error), 0);
  }
  auto dict = OpenEnglish(personal_);
  ASSERT_NE(dict, nullptr);
  std::string error;
  // The accepting entry went with its session, while the exclusion that Remove wrote is still in
  // the personal file.
  EXPECT_EQ(dict->Check("Quuxly", &error), 1);
}

TEST_F(EnchantDictionaryTest, WithoutAPersonalFileAddingFailsAndCheckingWorks) {
  auto dict = OpenEnglish("");
  ASSERT_NE(dict, nullptr);
  std::string error;
  // With an empty path PersonalLexicon has no file to create, so the add fails. Checking does not
  // need that lexicon.
  EXPECT_FALSE(dict->AddPersonal("Zorblax", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dict->Check("house", &error), 0);
  EXPECT_FALSE(dict->AddPersonal("\xCE\xA9", &error));
  // The word is converted before the personal file is asked for, so the reason given is the
  // character and not the missing file.
  EXPECT_NE(error.find("Windows-1252"), std::string::npos) << error;
}

TEST_F(EnchantDictionaryTest, UnreadablePersonalFileIsRefusedWithItsName) {
  // A folder where the personal file should be cannot be opened as one.
  fs::create_directories(personal_);
  std::string error;
  // A folder counts as existing, so Open tries to read it and fails, instead of taking the path
  // for a personal file not made yet.
  EXPECT_EQ(EnchantDictionary::Open(*FindProviderLanguage("en_US"), personal_,
                                    &error),
            nullptr);
  EXPECT_NE(error.find(personal_), std::string::npos) << error;
}

TEST_F(EnchantDictionaryTest, PersonalFileOfAnotherToolIsRead) {
  // A .tlx written by hand, one word a line, as VELT's text lexicons take.
  fs::create_directories(fs::path(personal_).parent_path());
  // The literal is split because b, e and c are hex digits and would be read as part of the \xE9
  // escape. The temporary stream closes at the end of the statement, so the words are on disk
  // before the dictionary opens.
  std::ofstream(personal_, std::ios::binary) << "Zorblax\nQu\xE9"
                                                "bec\n";
  auto dict = OpenEnglish(personal_);
  ASSERT_NE(dict, nullptr);
  std::string error;
  EXPECT_EQ(dict->Check("Zorblax", &error), 0);
  // The file holds é as the byte E9 and the query as C3 A9; they match because the query is
  // converted before the lookup.
  EXPECT_EQ(dict->Check("Qu\xC3\xA9"
                        "bec",
                        &error),
            0);
}

}  // namespace
}  // namespace velt
