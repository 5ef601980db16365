// The tool's text reading without the engine: what the prose filter and the
// text modes skip, identifier splitting, and decoding with columns kept.
#include "text_modes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prose_filter.h"
#include "source_text.h"

namespace velt_tool {
namespace {

// The line with every skipped character replaced by '#'.
std::string Masked(std::string line, const std::vector<TextRange>& skips) {
  // Ranges are half-open, from begin up to but not including end, and their offsets must fall
  // inside the line, because the write below is unchecked. Each skipped byte becomes exactly one
  // '#', so the masked line keeps its length and a range that is off by one column shows up in a
  // plain string comparison.
  for (const auto& r : skips) {
    for (int32_t k = r.begin; k < r.end; ++k)
      line[static_cast<size_t>(k)] = '#';
  }
  return line;
}

// Passing base 0 makes the reported offsets direct indexes into the line, which Masked depends on.
std::string ProseMasked(const std::string& line) {
  std::vector<TextRange> skips;
  FindNonProse(line, 0, &skips);
  return Masked(line, skips);
}

TEST(ProseFilterTest, TokensThatAreNotProse) {
  const struct {
    const char* token;
    TokenKind kind;
  } kCases[] = {
      {"https://www.gnu.org/licenses/", TokenKind::kUrl},
      {"www.example.com", TokenKind::kUrl},
      {"mailto:a@b.org", TokenKind::kUrl},
      {"user.name@example.org", TokenKind::kEmail},
      {"/usr/local/bin", TokenKind::kPath},
      {"C:\\Program", TokenKind::kPath},
      {"./configure", TokenKind::kPath},
      {"~/.velt.tlx", TokenKind::kPath},
      {"tools/tests/velt_cli_test.sh", TokenKind::kPath},
      {"velt-1.2.3.tar.gz", TokenKind::kFile},
      {"speller.cc", TokenKind::kFile},
      {"fsf.org", TokenKind::kFile},
      {"2.0.1", TokenKind::kNumber},
      {"--mode", TokenKind::kOption},
      {"-d", TokenKind::kOption},
      {"snake_case", TokenKind::kName},
      {"$HOME", TokenKind::kName},
      {"%s", TokenKind::kName},
      {"std::string", TokenKind::kName},
      {"Name=0", TokenKind::kName},
      {"3f2a9c1", TokenKind::kHash},
      {"d41d8cd98f00b204e9800998ecf8427e", TokenKind::kHash},
      {"aGVsbG8gd29ybGQgaGVsbG8", TokenKind::kHash},
      {"2007", TokenKind::kNumber},
      {"1st", TokenKind::kNumber},
      {"3rd", TokenKind::kNumber},
      {"22nd", TokenKind::kNumber},
      {"10:30am", TokenKind::kNumber},
      {"10:30", TokenKind::kNumber},
      {"1990s", TokenKind::kNumber},
      {"6b", TokenKind::kNumber},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ClassifyToken(c.token), c.kind) << c.token;
  }
}

// Several of these sit just beside a skipped kind. "deadbeef" and "cafe" are all hex digits but
// hold no decimal digit, unlike the hash 3f2a9c1; "3rdparty" starts like the number "3rd";
// "and/or" has a slash without being a path.
TEST(ProseFilterTest, ProseStaysProse) {
  // Words, abbreviations, contractions, typos and hyphenated words must
  // still reach the engine.
  const char* const kProse[] = {"word",   "e.g",      "U.S.A",      "don't",
                                "and/or", "teh",      "well-known", "Wrold",
                                "GPL's",  "deadbeef", "3rdparty",   "cafe"};
  for (const char* token : kProse) {
    EXPECT_EQ(ClassifyToken(token), TokenKind::kProse) << token;
  }
}

TEST(ProseFilterTest, SkipsOnlyTheTokenAndKeepsColumns) {
  const struct {
    const char* line;
    const char* masked;
  } kCases[] = {
      {"see https://x.org/a, then", "see ###############, then"},
      {"(mail me@x.org).", "(mail ########)."},
      {"run ./x --fast now", "run ### ###### now"},
      {"at 10:30am on the 1st", "at ####### on the ###"},
      {"<https://x.org> teh", "<#############> teh"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ProseMasked(c.line), c.masked) << c.line;
  }
}

// One scanner run: masked[k] is the expected result for lines[k], so both lists must be the same
// length, and the order of the lines matters.
struct ModeCase {
  TextMode mode;
  std::vector<const char*> lines;
  std::vector<const char*> masked;
};

void ExpectModeMasks(const ModeCase& c) {
  // A single scanner reads all lines of the case, so a fence, comment or tag opened on one line
  // still holds on the next. A new scanner per line would lose that state.
  MarkupScanner scanner(c.mode);
  // The fatal form leaves this helper when the lengths differ, before the loop can index past the
  // end of masked.
  ASSERT_EQ(c.lines.size(), c.masked.size());
  for (size_t k = 0; k < c.lines.size(); ++k) {
    // The list starts empty for each line because ScanLine appends and every line is scanned from
    // base 0; ranges left from an earlier line would mask the wrong text.
    std::vector<TextRange> skips;
    // Identifiers are not wanted here, so ScanLine must accept null for them, in code mode too.
    scanner.ScanLine(c.lines[k], 0, &skips, nullptr);
    EXPECT_EQ(Masked(c.lines[k], skips), c.masked[k])
        << TextModeName(c.mode) << " line " << k << ": " << c.lines[k];
  }
}

// The rows build on each other: the second opens a fence that the fourth closes, the blank row
// lets the indented one count as code, and the last two share one HTML comment, after which "ok"
// is text again. Of a link, the bracketed text stays and the target in parentheses goes.
TEST(TextModesTest, MarkdownSkipsCodeLinksAndHtml) {
  ExpectModeMasks(
      {TextMode::kMarkdown,
       {"Use `velt chek` here", "```sh", "velt chek --x", "```",
        "a [link tetx](http://x.y/z) b", "", "    indented codde", "",
        "x <b class=\"k\">bold</b> &amp; y", "[ref]: https://example.org/x",
        "<!-- a", "commment -->ok"},
       {"Use ########### here", "#####", "#############", "###",
        "a [link tetx]############## b", "", "##################", "",
        "x #############bold#### ##### y", "############################",
        "######", "############ok"}});
}

// The same four-space indent after a blank line is code in the test above; here the open list item
// makes it text, so nothing is masked.
TEST(TextModesTest, MarkdownListContinuationIsText) {
  ExpectModeMasks({TextMode::kMarkdown,
                   {"- item one", "", "    more of the item"},
                   {"- item one", "", "    more of the item"}});
}

// The '>' inside the quoted title must not end the tag, so all 17 characters up to the real '>'
// are masked. The bare "<a" stays open into the next line, and script content is skipped until its
// closing tag.
TEST(TextModesTest, HtmlSkipsTagsAttributesEntitiesScripts) {
  ExpectModeMasks({TextMode::kHtml,
                   {"<p title=\"a > b\">Hi&nbsp;there</p>", "<a",
                    "href=\"x\">link</a>", "<script>var xyzzy;", "</script>ok"},
                   {"#################Hi######there####", "##",
                    "#########link####", "##################", "#########ok"}});
}

TEST(TextModesTest, TexSkipsCommandsAndTheirNonTextArguments) {
  ExpectModeMasks({TextMode::kTex,
                   {"\\section{Intro} see \\ref{sec:x} and $x+y$ % comnt",
                    "\\begin{verbatim}", "raw tetx", "\\end{verbatim} after",
                    "\\usepackage[utf8]{inputenc} \\emph{word}"},
                   {"########{Intro} see ########### and ##### #######",
                    "################", "########", "############## after",
                    "########################### #####{word}"}});
}

// Inside a string, escapes and format specifiers are masked as well: \n becomes two '#', and %d
// runs on into the closing quote, the code and the comment marker, eight characters in all.
TEST(TextModesTest, CodeChecksOnlyCommentsAndStrings) {
  ExpectModeMasks({TextMode::kCode,
                   {"int x = f(\"Hello\\n wrld %d\"); // a comment", "/* block",
                    "still block */ int y;"},
                   {"###########Hello## wrld ######## a comment", "## block",
                    "still block #########"}});
}

TEST(TextModesTest, CodeFindsCompoundIdentifiersInComments) {
  MarkupScanner scanner(TextMode::kCode);
  std::vector<TextRange> skips;
  std::vector<TextRange> ids;
  const std::string line = "call(); // calls getUserNmae and MAX_SIZE, plain";
  scanner.ScanLine(line, 0, &skips, &ids);
  // Checked fatally because ids[0] and ids[1] are read next. "calls" and "plain" are single words,
  // so they are not reported.
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(line.substr(ids[0].begin, ids[0].end - ids[0].begin),
            "getUserNmae");
  EXPECT_EQ(line.substr(ids[1].begin, ids[1].end - ids[1].begin), "MAX_SIZE");
}

TEST(TextModesTest, IdentifiersSplitIntoWords) {
  const struct {
    const char* id;
    std::vector<std::string> parts;
  } kCases[] = {
      {"getUserNmae", {"get", "User", "Nmae"}},
      {"snake_case", {"snake", "case"}},
      {"SCREAMING_CASE", {"SCREAMING", "CASE"}},
      {"HTTPServer", {"HTTP", "Server"}},
      {"utf8_decoder2", {"utf", "decoder"}},
  };
  for (const auto& c : kCases) {
    std::vector<TextRange> ranges;
    const std::string id = c.id;
    // The nonzero base shows that offsets are shifted by it; the loop below subtracts 10 again to
    // cut the words out of id. Digits belong to no part, so utf8_decoder2 gives only "utf" and
    // "decoder".
    SplitIdentifier(id, 10, &ranges);
    std::vector<std::string> parts;
    for (const auto& r : ranges) {
      parts.push_back(id.substr(r.begin - 10, r.end - r.begin));
    }
    EXPECT_EQ(parts, c.parts) << c.id;
  }
}

TEST(TextModesTest, ModesByNameAndExtension) {
  TextMode mode = TextMode::kText;
  EXPECT_TRUE(ParseTextMode("markdown", &mode));
  EXPECT_EQ(mode, TextMode::kMarkdown);
  EXPECT_FALSE(ParseTextMode("rtf", &mode));
  CommentStyle style = CommentStyle::kC;
  EXPECT_EQ(ModeForPath("README.md", &style), TextMode::kMarkdown);
  EXPECT_EQ(ModeForPath("doc/a.TEX", &style), TextMode::kTex);
  EXPECT_EQ(ModeForPath("x/page.html", &style), TextMode::kHtml);
  EXPECT_EQ(ModeForPath("notes.txt", &style), TextMode::kText);
  EXPECT_EQ(ModeForPath("script.py", &style), TextMode::kCode);
  EXPECT_EQ(style, CommentStyle::kHash);
  // style still holds kHash from script.py, so ModeForPath has to write kC itself for the next
  // check to pass.
  EXPECT_EQ(ModeForPath("speller.cc", &style), TextMode::kCode);
  EXPECT_EQ(style, CommentStyle::kC);
}

// The literals are broken up because a hex escape takes in every hex digit that follows: the 'd'
// after \xB3 or the 'b' after \xBC would otherwise become part of the escape.
TEST(SourceTextTest, OneEngineBytePerCharacterAndOriginalBytesKept) {
  // don’t (U+2019), O’Brien, ʼ (U+02BC), Łódź (Ł and ź are not in
  // Windows-1252), an invalid byte.
  const std::string raw =
      "don\xE2\x80\x99t \xC5\x81\xC3\xB3"
      "d\xC5\xBA x\xFFy a\xCA\xBC"
      "b";
  const SourceText text(raw, Encoding::kUtf8);
  // Multi-byte characters count once: "don't" and a space make 6, the four-letter name and a space
  // 5, x, the invalid byte, y and a space 4, and the last three characters bring it to 18.
  EXPECT_EQ(text.engine().size(), 18u);
  EXPECT_EQ(text.engine().substr(0, 5), "don't");
  EXPECT_EQ(text.Original(0, 5), "don\xE2\x80\x99t");
  EXPECT_EQ(text.TypographicApostrophe(0, 5), "\xE2\x80\x99");
  EXPECT_EQ(text.flaw(6), CharFlaw::kOutsideCp1252);
  EXPECT_EQ(text.flaw(7), CharFlaw::kNone);
  // U+00F3 exists in Windows-1252 as the single byte F3, so it has no flaw, unlike the letter
  // before it.
  EXPECT_EQ(text.engine()[7], '\xF3');
  EXPECT_EQ(text.Original(6, 10),
            "\xC5\x81\xC3\xB3"
            "d\xC5\xBA");
  EXPECT_EQ(text.flaw(12), CharFlaw::kInvalid);
  EXPECT_EQ(text.engine().substr(15, 3), "a'b");
  EXPECT_TRUE(text.has_flaws());
  EXPECT_EQ(WithApostrophe("don't", "\xE2\x80\x99"), "don\xE2\x80\x99t");
}

// Byte 92 is the curly apostrophe in Windows-1252 and reaches the engine as a plain one. Byte FF
// is a valid character here, whereas in the UTF-8 test it is flagged as invalid.
TEST(SourceTextTest, Cp1252InputReadsItsApostropheAndHasNoFlaws) {
  const SourceText text("isn\x92t \xFF", Encoding::kCp1252);
  EXPECT_EQ(text.engine(), "isn't \xFF");
  EXPECT_EQ(text.Original(0, 5), "isn\x92t");
  EXPECT_FALSE(text.has_flaws());
}

}  // namespace
}  // namespace velt_tool
