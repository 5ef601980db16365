// A sound-alike key for English words: words that are spelled differently
// but sound the same (receive, recieve; fysics, physics) get equal keys. The
// ranking uses it to find phonetic neighbours and to favour them.
#ifndef VELT_RANK_SOUND_KEY_H_
#define VELT_RANK_SOUND_KEY_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace velt {

inline constexpr size_t kMaxSoundKey = 31;

// The key of a word (any case, Windows-1252); accents and non-letters are
// ignored. At most kMaxSoundKey characters; empty for a word without
// letters.
std::string SoundKey(std::string_view word);
// The same written to out (kMaxSoundKey bytes, no NUL); returns its length.
size_t SoundKeyInto(std::string_view word, char* out);

}  // namespace velt

#endif  // VELT_RANK_SOUND_KEY_H_
