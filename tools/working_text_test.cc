// The working form of a file and back: every byte the user did not change
// comes back as it was, whatever the encoding holds.
#include "working_text.h"

#include <gtest/gtest.h>

#include <string>

#include "cp1252.h"

namespace velt_tool {
namespace {

using namespace std::string_literals;

// Takes file bytes through DecodeFileText and back through EncodeFileText, and checks the display
// and UTF-8 helpers beside them. The RoundTrip table states, for each file, the working text and
// the number of kept pieces expected on the way, and then requires the original bytes again.
// Further tests change a word or damage the placeholders between the two steps, to show what an
// edit may do and what is refused.
struct RoundTrip {
  const char* name;
  // A std::string, so that a case can contain a NUL; those cases use the s suffix, because a plain
  // literal would end at the NUL.
  std::string bytes;
  Encoding encoding;
  std::string working;  // what the engine sees
  // Counts pieces, not runs: "malformed" keeps 3, since FF, FE and the cut-off C3 each stand
  // alone.
  size_t kept;          // pieces kept aside
};

TEST(WorkingTextTest, EveryFileComesBackByteForByte) {
  const RoundTrip kCases[] = {
      {"ascii", "a tset here\n", Encoding::kUtf8, "a tset here\n", 0},
      {"accents", "caf\xc3\xa9 na\xc3\xafve", Encoding::kUtf8,
       "caf\xe9 na\xefve", 0},
      {"euro sign", "\xe2\x82\xac 5", Encoding::kUtf8, "\x80 5", 0},
      {"outside cp1252", "\xe6\x97\xa5 x \xf0\x9f\x98\x80", Encoding::kUtf8,
       "\x81 x \x81", 2},
      {"malformed", "a\xff\xfe b \xc3", Encoding::kUtf8, "a\x81\x81 b \x81", 3},
      {"truncated sequence", "x\xe6\x97 y", Encoding::kUtf8, "x\x81\x81 y", 2},
      {"NUL", "a\0b"s, Encoding::kUtf8,
       "a\x81"
       "b",
       1},
      {"U+0081 itself", "a\xc2\x81z", Encoding::kUtf8, "a\x81z", 1},
      {"cp1252", "caf\xe9 \x80", Encoding::kCp1252, "caf\xe9 \x80", 0},
      {"cp1252 NUL and 0x81", "a\0\x81"s, Encoding::kCp1252, "a\x81\x81", 2},
      {"CR LF", "one\r\ntwo\r\n", Encoding::kUtf8, "one\r\ntwo\r\n", 0},
  };
  for (const RoundTrip& c : kCases) {
    SCOPED_TRACE(c.name);
    const WorkingText work = DecodeFileText(c.bytes, c.encoding);
    EXPECT_EQ(work.text, c.working);
    EXPECT_EQ(work.kept.size(), c.kept);
    EXPECT_EQ(work.text.find('\0'), std::string::npos);
    std::string back;
    std::string error;
    // An assertion that stops the test, since back means nothing after a failed encoding.
    ASSERT_TRUE(EncodeFileText(work.text, work.kept, c.encoding, &back, &error))
        << error;
    EXPECT_EQ(back, c.bytes);
  }
}

TEST(WorkingTextTest, ChangedWordsAreWrittenInTheFilesEncoding) {
  WorkingText work =
      DecodeFileText("\xe6\x97\xa5 tset caf\xc3\xa9", Encoding::kUtf8);
  // The position is one in the working text, where the three bytes E6 97 A5 have shrunk to one
  // placeholder; "tset" is therefore at 2, not 4.
  const size_t at = work.text.find("tset");
  work.text.replace(at, 4, "t\xe9st");  // a Windows-1252 replacement
  std::string back;
  std::string error;
  ASSERT_TRUE(
      EncodeFileText(work.text, work.kept, Encoding::kUtf8, &back, &error));
  EXPECT_EQ(back, "\xe6\x97\xa5 t\xc3\xa9st caf\xc3\xa9");
  // The same working text in the other encoding: the accented letters stay single bytes, while the
  // kept piece is still copied as its three original bytes.
  ASSERT_TRUE(
      EncodeFileText(work.text, work.kept, Encoding::kCp1252, &back, &error));
  EXPECT_EQ(back, "\xe6\x97\xa5 t\xe9st caf\xe9");
}

TEST(WorkingTextTest, LostPlaceholderIsRefusedNotWritten) {
  const WorkingText work = DecodeFileText("a \xe6\x97\xa5 b", Encoding::kUtf8);
  std::string back = "untouched";
  std::string error;
  // No placeholder for one kept piece, which is noticed only after the whole text has been walked.
  EXPECT_FALSE(
      EncodeFileText("a  b", work.kept, Encoding::kUtf8, &back, &error));
  EXPECT_FALSE(error.empty());
  // Two placeholders for one kept piece, which is noticed inside the loop at the second one.
  EXPECT_FALSE(EncodeFileText("a \x81\x81 b", work.kept, Encoding::kUtf8, &back,
                              &error));
}

TEST(WorkingTextTest, DisplayShowsTheKeptCharacter) {
  const std::string kept = "\xe6\x97\xa5";
  const std::string malformed = "\xff";
  EXPECT_EQ(DisplayChar(kUnmappable, &kept), U'\u65e5');
  EXPECT_EQ(DisplayChar(kUnmappable, &malformed), U'\ufffd');
  EXPECT_EQ(DisplayChar(kUnmappable, nullptr), U'\ufffd');
  EXPECT_EQ(DisplayChar('\x80', nullptr), U'\u20ac');
  EXPECT_EQ(DisplayChar('\xe9', nullptr), U'\u00e9');
  EXPECT_EQ(DisplayChar('a', nullptr), U'a');
}

TEST(WorkingTextTest, Utf8DecodesAndEncodesEveryPlane) {
  // One character each of one, two, three and four bytes: 10 bytes that decode to 4 code points.
  const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
  const std::u32string decoded = DecodeUtf8(text);
  EXPECT_EQ(decoded, U"a\u00e9\u20ac\U0001F600");
  EXPECT_EQ(EncodeUtf8(decoded), text);
  // The literal is split because 'a' is a hex digit and would otherwise be read as part of the
  // \xff escape.
  EXPECT_EQ(DecodeUtf8("\xff"
                       "a"),
            U"\ufffd"
            "a");
}

}  // namespace
}  // namespace velt_tool
