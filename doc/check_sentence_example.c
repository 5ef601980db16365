/*
 * check_sentence_example.c - checks one sentence with the installed
 * American English dictionary and prints each problem word with its
 * suggestions: the smallest complete C host of VELT.
 *
 *   cc check_sentence_example.c $(pkg-config --cflags --libs velt)
 *   ./a.out ["sentence"] [DICTIONARY.clx]
 *
 * Text given to the engine is Windows-1252; this example keeps to ASCII.
 * Exits 0 when the sentence is clean, 1 when it has problems, 2 on error.
 */
#include <stdio.h>
#include <string.h>

#include "velt.h"

/* The folder of the installed dictionaries: pkg-config's
 * `--variable=dictdir velt`, CMake's velt_DICTIONARY_DIR. */
#ifndef VELT_DICTIONARY_DIR
#define VELT_DICTIONARY_DIR "/usr/local/share/velt"
#endif

enum { kSuggestions = 5 };

int main(int argc, char** argv) {
  const char* dictionary = VELT_DICTIONARY_DIR "/veltam2.clx";
  /* The block is checked in place, so the text lives in a writable buffer. */
  char text[512] = "We were glad to recieve your leter about the the garden.";
  if (argc > 1) {
    if (strlen(argv[1]) >= sizeof text) {
      fprintf(stderr, "the sentence is longer than %u bytes\n",
              (unsigned)sizeof text - 1);
      return 2;
    }
    strcpy(text, argv[1]);
  }
  if (argc > 2) dictionary = argv[2];

  int16_t session = VELT_OpenSession();
  if (session < 0) {
    fprintf(stderr, "VELT_OpenSession failed (%d)\n", session);
    return 2;
  }
  /* Doubled words are reported only when asked for. */
  VELT_SetOption(session, VELT_OPT_REPORT_DOUBLED_WORDS, 1);
  int16_t lex = VELT_OpenLex(session, dictionary, 0);
  if (lex < 0) {
    fprintf(stderr, "cannot open %s (%d)\n", dictionary, lex);
    VELT_CloseSession(session);
    return 2;
  }
  int32_t length = (int32_t)strlen(text);
  int16_t block =
      VELT_OpenBlock(session, text, length, (int32_t)sizeof text, 0);
  if (block < 0) {
    fprintf(stderr, "VELT_OpenBlock failed (%d)\n", block);
    VELT_CloseSession(session);
    return 2;
  }

  int problems = 0;
  for (;;) {
    char word[64];
    char other[64];
    int16_t result =
        VELT_CheckBlock(session, block, word, sizeof word, other, sizeof other);
    if (result < 0 || (result & VELT_RESULT_END_OF_BLOCK)) break;
    ++problems;
    if (result & VELT_RESULT_DOUBLED_WORD) {
      printf("%s: doubled word\n", word);
    } else {
      /* One score slot per wanted suggestion: with no slots VELT_Suggest
       * returns none. A suggestion takes at most 64 bytes, and the list
       * ends with an empty string. */
      char list[kSuggestions * 64 + 1];
      int16_t scores[kSuggestions];
      printf("%s:", word);
      if (VELT_Suggest(session, word, 50, list, (int32_t)sizeof list, scores,
                       kSuggestions) == 0) {
        const char* s;
        for (s = list; *s != '\0'; s += strlen(s) + 1) printf(" %s", s);
      }
      printf("\n");
    }
    if (VELT_NextBlockWord(session, block) < 0) break;
  }
  VELT_CloseBlock(session, block);
  VELT_CloseSession(session);
  return problems > 0 ? 1 : 0;
}
