// Test fixture for the configuration layer: a private profile for each test
// (an INI file in a scratch directory on POSIX, a registry tree of its own on
// Windows), the settings unloaded before and after, and the message-box texts
// collected instead of shown.
#ifndef VELT_CONFIG_CONFIG_TEST_FIXTURE_H_
#define VELT_CONFIG_CONFIG_TEST_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "config/profile_store.h"
#include "config/settings.h"
#include "platform/user_interface.h"
#include "velt.h"

namespace velt {

inline std::vector<std::string> g_messages;

inline void CollectMessage(const char* text) { g_messages.push_back(text); }

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    const std::string tag =
        std::to_string(random()) + "_" + std::to_string(random());
    dir_ = std::filesystem::temp_directory_path() / ("velt_config_" + tag);
    std::filesystem::create_directories(dir_);
    dialogActive = false;
    SaveSettings();
    ASSERT_EQ(VELT_SetIniFile(Path("VELT.INI").c_str()), 0);
    const std::string tree = "Software\\VELT Tests\\" + tag;
    ASSERT_EQ(VELT_SetRegTreeName(tree.c_str()), 0);
    Str(stringTableName, "English");
    g_messages.clear();
    Ui_SetMessageHandler(CollectMessage);
  }

  void TearDown() override {
    dialogActive = false;
    SaveSettings();
    VELT_SetDebugFile("");
    Ui_SetMessageHandler(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  static void Str(char* out, const char* text) { std::strcpy(out, text); }

  std::string Path(const std::string& name) const {
    return (dir_ / std::filesystem::path(name)).make_preferred().string();
  }

  // An American English text lexicon file of the entry lines ("word" or
  // "word<TAB><action><other word>").
  std::string MakeTlx(const std::string& name,
                      const std::vector<std::string>& lines) {
    const std::string path = Path(name);
    std::ofstream out(path, std::ios::binary);
    out << "#LID 24941\r\n";
    for (const std::string& line : lines) out << line << "\r\n";
    return path;
  }

  std::string ReadString(const char* key, const char* def = "<absent>") {
    char buffer[2048];
    Profile_ReadString(key, def, buffer, sizeof buffer);
    return buffer;
  }

  std::filesystem::path dir_;
};

}  // namespace velt

#endif  // VELT_CONFIG_CONFIG_TEST_FIXTURE_H_
