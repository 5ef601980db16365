// Letter case and accents of Windows-1252 text, as the ranking stage needs
// them. The ranking sits above the public interface and sees none of the
// engine's character tables, so it keeps this small copy of the rules.
#ifndef VELT_RANK_RANK_TEXT_H_
#define VELT_RANK_RANK_TEXT_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velt {

bool RankIsUpper(uint8_t c);
bool RankIsLower(uint8_t c);
uint8_t RankToLower(uint8_t c);
uint8_t RankToUpper(uint8_t c);
// The unaccented lower-case letter a-z of a letter, or 0 for other bytes.
uint8_t RankBaseLetterOf(uint8_t c);

// RankBaseLetterOf for every byte: the sound keys of a whole dictionary are
// made at load time, so this one is a table look-up.
extern const std::array<uint8_t, 256> kRankBaseLetters;
inline uint8_t RankBaseLetter(uint8_t c) { return kRankBaseLetters[c]; }
// The text with every letter lowered.
std::string RankLower(std::string_view text);

// Gives word the case shape of pattern, as the engine does for its own
// suggestions: a pattern with a lower-case letter passes on only a capital
// first letter; one without (of two bytes or more) makes every letter
// capital. Unless accented_caps is set, accented capitals then lose their
// accent.
void RankMatchCase(std::string_view pattern, bool accented_caps,
                   std::string* word);

}  // namespace velt

#endif  // VELT_RANK_RANK_TEXT_H_
