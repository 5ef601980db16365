// Loads the built velt.dll the way a host does and looks up every name the
// .def file exports, undecorated, so hosts that bind by GetProcAddress work.
#include <windows.h>

#include <cstring>

#include "gtest/gtest.h"
#include "velt.h"
#include "velt_def_exports.h"

namespace {

class DllExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dll_ = LoadLibraryA("velt.dll");
    ASSERT_NE(dll_, nullptr)
        << "LoadLibrary(velt.dll) failed, error " << GetLastError();
  }
  void TearDown() override {
    if (dll_ != nullptr) FreeLibrary(dll_);
  }
  HMODULE dll_ = nullptr;
};

TEST_F(DllExportsTest, EveryDefNameIsFoundUndecorated) {
  for (const char* const* name = kDefExports; *name != nullptr; ++name) {
    EXPECT_NE(GetProcAddress(dll_, *name), nullptr) << *name;
  }
}

TEST_F(DllExportsTest, VersionCallsThroughTheLookedUpAddress) {
  using VersionFn = void(VELT_CALL*)(char*, int16_t);
  // Through void* so -Wcast-function-type accepts the FARPROC conversion.
  auto version = reinterpret_cast<VersionFn>(
      reinterpret_cast<void*>(GetProcAddress(dll_, "VELT_Version")));
  ASSERT_NE(version, nullptr);
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  version(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "5.12");
}

}  // namespace
