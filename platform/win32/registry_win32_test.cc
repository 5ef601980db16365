// The registry store's reading rules against a real registry (under Wine in
// CI): the user's tree first, the machine's tree only to complete an
// existing user tree, values that do not fit count as absent. Every test
// works in a tree of its own under both roots.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <random>
#include <string>

#include "config/profile_store.h"
#include "platform/registry.h"

namespace velt {
namespace {

// Points the profile code at a fresh registry tree for each test by swapping the global
// regTreeName, and puts the old name back afterwards, so these tests cannot share a process with
// others running at the same time. MachineString and MachineDword write to the machine's tree
// directly, since the profile functions write only to the user's; this needs the right to write
// under HKEY_LOCAL_MACHINE. Read goes through Profile_ReadString with the default "dflt", which
// tells an absent value from an empty one.
class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps a run away from leftovers of another. The name takes up to 39
    // characters, 29 fixed and 10 digits, so regTreeName must have room for 40 bytes.
    tree_ = "Software\\VELT Tests\\registry_" +
            std::to_string(std::random_device{}());
    std::strcpy(saved_tree_, regTreeName);
    std::strcpy(regTreeName, tree_.c_str());
  }
  void TearDown() override {
    // The results are ignored, because a test need not have created both trees.
    RegDeleteTreeA(HKEY_CURRENT_USER, tree_.c_str());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, tree_.c_str());
    std::strcpy(regTreeName, saved_tree_);
  }
  void MachineString(const char* name, const char* value) {
    HKEY key;
    // A failed ASSERT leaves only this helper; the test itself goes on and fails at its later
    // expectations.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, tree_.c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
  }
  void MachineDword(const char* name, DWORD value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, tree_.c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
  std::string Read(const char* key) {
    char buffer[64];
    Profile_ReadString(key, "dflt", buffer, sizeof buffer);
    return buffer;
  }

  std::string tree_;
  char saved_tree_[kRegTreeNameSize];
};

TEST_F(RegistryStoreTest, MachineTreeIsReadOnlyWhenTheUserTreeExists) {
  // With an INI file in use, the values planted in the registry would not be looked at.
  ASSERT_FALSE(Profile_UseIni());
  MachineString("HelpFile", "machine.hlp");
  MachineDword("SplitWords", 1);
  EXPECT_EQ(Read("HelpFile"), "dflt");  // no user tree yet
  EXPECT_EQ(Profile_ReadInt("SplitWords", 0), 0);
  // The name written does not matter: the user's tree now exists, and that alone makes the
  // machine's values visible.
  Profile_WriteString("Other", "x");  // creates the user tree
  EXPECT_EQ(Read("HelpFile"), "machine.hlp");
  EXPECT_EQ(Profile_ReadInt("SplitWords", 0), 1);
  Profile_WriteString("HelpFile", "user.hlp");
  Profile_WriteInt("SplitWords", 0);
  EXPECT_EQ(Read("HelpFile"), "user.hlp");  // the user's value wins
  // The machine's tree holds 1 and the default is 1 as well, so a 0 can only be the user's value.
  EXPECT_EQ(Profile_ReadInt("SplitWords", 1), 0);
  // An empty string must hide the machine's "machine.hlp" just as any other user value does.
  Profile_WriteString("HelpFile", "");
  EXPECT_EQ(Read("HelpFile"), "");  // present but empty
}

TEST_F(RegistryStoreTest, WritesGoToTheUserTreeWithTheirTypes) {
  Profile_WriteInt("AutoCorrect", -10);
  Profile_WriteString("MainLexPath", "c:\\lex");
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, tree_.c_str(), 0, KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0, value = 0, bytes = sizeof value;
  ASSERT_EQ(RegQueryValueExA(key, "AutoCorrect", nullptr, &type,
                             reinterpret_cast<BYTE*>(&value), &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // -10 stored in 32 bits without a sign: 4294967296 - 10.
  EXPECT_EQ(value, 4294967286u);
  char text[32];
  // The first query left 4 here, the size of the DWORD, so the room must be set again.
  bytes = sizeof text;
  ASSERT_EQ(RegQueryValueExA(key, "MainLexPath", nullptr, &type,
                             reinterpret_cast<BYTE*>(text), &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Six characters of the path and one byte more.
  EXPECT_EQ(bytes, 7u);  // with its NUL
  RegCloseKey(key);
  HKEY machine;
  // The open must fail: neither write may have created a machine tree.
  EXPECT_NE(
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, tree_.c_str(), 0, KEY_READ, &machine),
      ERROR_SUCCESS);
}

TEST_F(RegistryStoreTest, StringWithoutItsNulIsTerminated) {
  // Creates the user's tree, which RegOpenKeyExA below opens but would not create.
  Profile_WriteString("Other", "x");
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, tree_.c_str(), 0, KEY_WRITE, &key),
            ERROR_SUCCESS);
  // The size 4 leaves out the literal's NUL, so the stored value has no end mark.
  RegSetValueExA(key, "Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcd"),
                 4);
  RegCloseKey(key);
  char buffer[8];
  // Filled with '#' so that a missing terminator shows up as extra characters after "abcd".
  std::memset(buffer, '#', sizeof buffer);
  Profile_ReadString("Raw", "", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abcd");
  std::memset(buffer, '#', sizeof buffer);
  // "abcd" needs 5 bytes with its NUL and only 4 are offered, so the default comes back instead of
  // a shortened text.
  Profile_ReadString("Raw", "dd", buffer, 4);  // does not fit: absent
  EXPECT_STREQ(buffer, "dd");
}

TEST_F(RegistryStoreTest, TextsComeOnlyFromTheUsersStringTable) {
  // The texts live in a subkey of the tree, here the one for English.
  const std::string table = tree_ + "\\English";
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, table.c_str(), 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, "OkStr", 0, REG_SZ, reinterpret_cast<const BYTE*>("M"),
                 2);
  RegCloseKey(key);
  char text[16];
  // The machine's table has "M" for this key, yet the built-in text is expected: texts are not
  // completed from the machine's tree.
  StringTable_Lookup("OkStr", "OK", text, sizeof text);
  EXPECT_STREQ(text, "OK");
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, table.c_str(), 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, "OkStr", 0, REG_SZ, reinterpret_cast<const BYTE*>("Gut"),
                 4);
  RegCloseKey(key);
  // The same look-up must now find the user's text, so the earlier miss may not be remembered.
  StringTable_Lookup("OkStr", "OK", text, sizeof text);
  EXPECT_STREQ(text, "Gut");
  RegDeleteTreeA(HKEY_CURRENT_USER, table.c_str());
}

}  // namespace
}  // namespace velt
