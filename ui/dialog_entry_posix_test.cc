// Without a window system every dialog entry point refuses with
// VELT_ERR_UNSUPPORTED and says so in the log, whatever the host passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/log_capture.h"
#include "velt.h"

#if !defined(_WIN32)

namespace {

// Calls the dialog entry points through one table, some with real pointers and some with nulls,
// and expects the same refusal from each. The log capture exists before the first call and is read
// after each one, so a line can be matched to the function that wrote it.
TEST(DialogEntryPosixTest, EveryEntryPointIsUnsupportedWithALogLine) {
  velt::LogCapture log;
  // The 7 passed below is the length of this text; the array itself has 16 bytes.
  char text[16] = "teh cat";
  int host = 0;  // not a window: nothing may be dereferenced
  const struct {
    const char* name;
    // long holds both the int32_t and the int16_t results, so one function type serves the whole
    // table.
    std::function<long()> call;
  } kEntries[] = {
      {"VELT_CheckBlockDlg",
       [&] { return VELT_CheckBlockDlg(&host, text, 7, sizeof text, 1); }},
      {"VELT_CheckBlockDlgTmplt",
       [&] {
         return VELT_CheckBlockDlgTmplt(&host, text, 7, sizeof text, 0, &host,
                                        "x", "y", "z", "w");
       }},
      {"VELT_CheckCtrlDlg", [&] { return VELT_CheckCtrlDlg(&host, &host, 1); }},
      {"VELT_CheckCtrlDlgTmplt",
       [&] {
         return VELT_CheckCtrlDlgTmplt(nullptr, nullptr, 0, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
       }},
      {"VELT_EditLexDlg", [&] { return VELT_EditLexDlg(nullptr); }},
      {"VELT_EditLexDlgTmplt",
       [&] { return VELT_EditLexDlgTmplt(&host, &host, "EditLexDlg", ""); }},
      {"VELT_OptionsDlg", [&] { return VELT_OptionsDlg(&host); }},
      {"VELT_OptionsDlgTmplt",
       [&] { return VELT_OptionsDlgTmplt(nullptr, nullptr, nullptr); }},
  };
  for (const auto& entry : kEntries) {
    EXPECT_EQ(entry.call(), VELT_ERR_UNSUPPORTED) << entry.name;
    const std::vector<std::string> lines = log.Take();
    // Stops the test before lines[0] is read from an empty vector, and also fails if lines of an
    // earlier call were still there.
    ASSERT_EQ(lines.size(), 1u) << entry.name;
    EXPECT_EQ(lines[0],
              std::string(entry.name) + ": no dialogs on this platform");
  }
  // Both block-checking calls were given this buffer and must have left it alone.
  EXPECT_STREQ(text, "teh cat");
}

}  // namespace

#endif  // !defined(_WIN32)
