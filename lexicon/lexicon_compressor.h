// Building compressed lexicons from sorted word lists (the VELT_CompressLex*
// exports). A session holds at most one compression under way.
#ifndef VELT_LEXICON_LEXICON_COMPRESSOR_H_
#define VELT_LEXICON_LEXICON_COMPRESSOR_H_

namespace velt {

struct CompressorState;

// Discards a compression under way: closes and removes its output.
void Compressor_Discard(CompressorState* state);

}  // namespace velt

#endif  // VELT_LEXICON_LEXICON_COMPRESSOR_H_
