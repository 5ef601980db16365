/*
 * velt_rank.h - the ranking stage, an extension of VELT beside the
 * specified interface of velt.h. VELT_Suggest orders its suggestions by the
 * engine's typographical score, which rates some common slips low (two
 * letters exchanged: "teh"). VELTX_RankSuggest gathers the engine's
 * suggestions together with every known word one edit away (an exchanged
 * pair, one letter more, less or different) and the words that sound the
 * same, and orders them by how people mistype and how common each word is.
 * Same conventions as velt.h (Windows-1252 text, sizes count the NUL).
 *
 * How common a word is comes from a side file beside a compressed lexicon:
 * veltam2.frq beside veltam2.clx (VELTX_RankFrequencyPath names it). The
 * host opens it once and passes its id; without one the ranking works
 * without that prior. Frequency calls take no engine lock; tables may be
 * shared by threads.
 */
#ifndef VELT_RANK_H
#define VELT_RANK_H

#include "velt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of VELTX_RankSuggest. */
#define VELTX_RANK_EXACT_ORDER 0x0001u /* VELT_Suggest's own list and order */

/* Opens a word-frequency file; returns its id (1 or more), or
 * VELT_ERR_FILE_NOT_FOUND, VELT_ERR_READ, VELT_ERR_BAD_FORMAT or
 * VELT_ERR_NO_MEMORY, with the reason for VELTX_RankOpenError. */
VELT_API int16_t VELT_CALL VELTX_RankOpenFrequencies(const char* file_name);
/* Copies the reason the calling thread's last VELTX_RankOpenFrequencies
 * failed ("" after a success), cut to size - 1 characters; returns 0. */
VELT_API int16_t VELT_CALL VELTX_RankOpenError(char* message, int16_t size);
/* Closes a frequency table; returns 0, or VELT_ERR_BAD_LEX for an id that
 * is not open. Calls still using it finish first. */
VELT_API int16_t VELT_CALL VELTX_RankCloseFrequencies(int16_t frequencies);
/* Writes the side-file path of a lexicon file: its extension replaced by
 * ".frq" (veltam2.clx -> veltam2.frq). Returns 0 or
 * VELT_ERR_BUFFER_TOO_SMALL. */
VELT_API int16_t VELT_CALL VELTX_RankFrequencyPath(const char* lexicon_file,
                                                   char* path, int16_t size);
/* Writes up to count suggestions for word, best first, as NUL-terminated
 * strings ended by an empty string; returns how many. frequencies is an id
 * from VELTX_RankOpenFrequencies or 0 for none. depth is VELT_Suggest's
 * (0: the ranking's own, 30; with VELTX_RANK_EXACT_ORDER, 50). Every
 * suggestion is a word the session accepts or one of VELT_Suggest's, in
 * the case shape VELT_Suggest gives. Errors: those of VELT_Suggest,
 * VELT_ERR_BAD_LEX for a frequency id that is not open, and
 * VELT_ERR_BUFFER_TOO_SMALL when the list does not fit (the words that fit
 * stay, without the closing empty string). */
VELT_API int16_t VELT_CALL VELTX_RankSuggest(
    int16_t session, int16_t frequencies, const char* word, int16_t depth,
    char* suggestions, int32_t suggestions_size, int16_t count, uint32_t flags);

#ifdef __cplusplus
}
#endif

#endif /* VELT_RANK_H */
