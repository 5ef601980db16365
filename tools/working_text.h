// A file's text as the shared checking layer works on it: Windows-1252 with
// no NUL, plus what that form cannot hold (characters outside Windows-1252,
// malformed UTF-8, NUL bytes), kept aside so that the file is written back
// byte for byte except where the user changed it.
#ifndef VELT_TOOLS_WORKING_TEXT_H_
#define VELT_TOOLS_WORKING_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

#include "cli_options.h"

namespace velt_tool {

// The working form of a file. Every kUnmappable byte of `text` stands, in
// order, for one entry of `kept`: the exact bytes of the file it replaced.
// The engine treats that byte as a separator, so no word contains one and no
// word change adds or removes one.
struct WorkingText {
  std::string text;               // Windows-1252, no NUL
  std::vector<std::string> kept;  // the file's bytes behind each kUnmappable
};

WorkingText DecodeFileText(std::string_view bytes, Encoding encoding);

// The file's bytes for a (possibly edited) working text. False with *error
// set when the text no longer has one kUnmappable byte per kept entry.
bool EncodeFileText(std::string_view text, const std::vector<std::string>& kept,
                    Encoding encoding, std::string* bytes, std::string* error);

// What one working byte shows on the screen: the Unicode character of a
// Windows-1252 byte, or of the kept bytes behind kUnmappable (U+FFFD when
// they are not a character).
char32_t DisplayChar(char byte, const std::string* kept_bytes);

// The Unicode text of a UTF-8 string (malformed bytes become U+FFFD), and
// back.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace velt_tool

#endif  // VELT_TOOLS_WORKING_TEXT_H_
