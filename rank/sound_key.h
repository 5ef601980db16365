// A sound-alike key for English words: words that are spelled differently
// but sound the same (receive, recieve; fysics, physics) get equal keys. The
// ranking uses it to find phonetic neighbours and to favour them.
#ifndef VELT_RANK_SOUND_KEY_H_
#define VELT_RANK_SOUND_KEY_H_

#include <string>
#include <string_view>

namespace velt {

// The key of a word (any case, Windows-1252); accents and non-letters are
// ignored. At most 31 characters; empty for a word without letters.
std::string SoundKey(std::string_view word);

}  // namespace velt

#endif  // VELT_RANK_SOUND_KEY_H_
