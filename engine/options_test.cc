// Session option bits and the language id through VELT_SetOption and
// VELT_GetOption.
#include <gtest/gtest.h>

#include <cstdint>

#include "velt.h"

namespace {

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(session_ = VELT_OpenSession(), 0); }
  void TearDown() override { VELT_CloseSession(session_); }
  int16_t session_ = -1;
};

TEST_F(OptionsTest, NewSessionHasDefaultBitsAndLanguage) {
  const uint32_t kOnAtOpen[] = {0x80,    0x200,   0x400,  0x8000,
                                0x10000, 0x20000, 0x80000};
  for (int bit = 0; bit < 32; ++bit) {
    const uint32_t option = uint32_t{1} << bit;
    int32_t expected = 0;
    for (uint32_t on : kOnAtOpen) expected |= on == option;
    EXPECT_EQ(VELT_GetOption(session_, option), expected) << std::hex << option;
  }
  EXPECT_EQ(VELT_GetOption(session_, VELT_OPTION_LANGUAGE), 24941);
  EXPECT_EQ(VELT_GetOption(session_, 0), 0);
}

TEST_F(OptionsTest, SetReturnsPreviousStateOfAnyBit) {
  struct {
    uint32_t option;
    uint32_t value;
    int32_t previous;
  } const kSteps[] = {
      {0x3, 1, 0},         // sets IgnoreCappedWords and IgnoreMixedCase
      {0x3, 1, 1},         // already set
      {0x1, 0, 1},         // clears only IgnoreCappedWords
      {0x2, 0, 1},         // ... so IgnoreMixedCase was still set
      {0x3, 0, 0},         // both clear now
      {0x200, 0, 1},       // a default bit
      {0x200, 7, 0},       // any non-zero value sets
      {0x80000000, 1, 0},  // a bit without effect is stored like the others
      {0x80000000, 0, 1}, {0, 1, 0},  // no bits: nothing set, nothing to report
  };
  for (const auto& step : kSteps) {
    EXPECT_EQ(VELT_SetOption(session_, step.option, step.value), step.previous)
        << std::hex << step.option << " = " << step.value;
  }
  EXPECT_EQ(VELT_GetOption(session_, 0x200), 1);
  EXPECT_EQ(VELT_GetOption(session_, 0x3), 0);
}

TEST_F(OptionsTest, LanguageIsStoredAsLow16BitsAndLeavesMaskAlone) {
  struct {
    uint32_t value;
    int32_t previous;
  } const kSteps[] = {
      {0x7878, 24941},
      {0x12345678, 0x7878},  // above 0xFFFF: low 16 bits only
      {0xFFFF, 0x5678},
      {0x616D, -1},  // returned sign-extended
  };
  for (const auto& step : kSteps) {
    EXPECT_EQ(VELT_SetOption(session_, VELT_OPTION_LANGUAGE, step.value),
              step.previous)
        << std::hex << step.value;
  }
  EXPECT_EQ(VELT_GetOption(session_, VELT_OPTION_LANGUAGE), 0x616D);
  // 0x80000002 is not read as bits 0x80000000 | 0x2 of the mask.
  EXPECT_EQ(VELT_GetOption(session_, 0x2), 0);
  EXPECT_EQ(VELT_GetOption(session_, 0x80000000), 0);
}

}  // namespace
