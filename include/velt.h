/*
 * velt.h - the public interface of the VELT spelling-checker engine.
 *
 * Conventions:
 *  1. Text is 8-bit Windows-1252, NUL-terminated. Words are at most 63 bytes.
 *     The library converts nothing: a host whose text is UTF-8 converts at
 *     its edges, one byte per character (the velt tool does so in its own
 *     sources, tools/cp1252.cc; no conversion helper is installed). A
 *     character Windows-1252 lacks cannot be checked: pass UTF-8 bytes and
 *     each byte is taken as a letter of its own ("caf\xC3\xA9" is no word).
 *  2. Every buffer size counts the whole buffer including its NUL; the engine
 *     never writes more than size - 1 characters plus the NUL.
 *  3. Session, lexicon and block ids are 16-bit slot indexes. A closed id is
 *     handed out again by the next open, before the table grows.
 *  4. Calls that use the session tables take the engine lock; the log,
 *     version, configuration and dialog calls do not. On POSIX it is a mutex
 *     of the process (the tables live in each process); on Windows the
 *     named mutex "VELT_Mutex" of the logon session. A call that cannot get
 *     it within 10 s returns VELT_ERR_LOCK_TIMEOUT. Changes of a user
 *     dictionary (.tlx) are one critical section among processes under the
 *     dictionary's file lock (VELT_ERR_FILE_LOCKED when another process
 *     holds it for 10 s); a save replaces the file atomically, following a
 *     symbolic link to its target, keeping owner, group and mode where the
 *     process may, refusing a read-only file, and splitting a hard link.
 *  5. Threads. May run at the same time, on one session and its lexicons:
 *     VELT_CheckWord, VELT_Suggest, VELT_FindLexWord, VELT_GetLex,
 *     VELT_GetLexInfo, VELT_CheckBlock and the other block calls on separate
 *     blocks, and any call on separate sessions. Need the host to keep every
 *     other call on the same lexicon out: VELT_AddToLex, VELT_DelFromLex,
 *     VELT_ClearLex, VELT_CloseLex; on the same block: every block call; on
 *     the session: VELT_CloseSession and the VELT_CompressLex* calls.
 *     VELT_SetOption may run at any time; a check under way uses the options
 *     as they were when it began.
 *  6. Every call returns a signed integer; negative values are the VELT_ERR_*
 *     codes below. Failures are also written to the debug log, when one is
 *     set (VELT_SetDebugFile).
 */
#ifndef VELT_H
#define VELT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define VELT_CALL __stdcall
#if defined(VELT_BUILDING_LIBRARY)
#define VELT_API __declspec(dllexport)
#else
#define VELT_API
#endif
#else
#define VELT_CALL
#if defined(VELT_BUILDING_LIBRARY)
#define VELT_API __attribute__((visibility("default")))
#else
#define VELT_API
#endif
#endif

/* Host window and module handles (HWND and HINSTANCE on Windows). */
typedef void* VELT_Window;
typedef void* VELT_Module;

/* ---- Error codes ------------------------------------------------------- */
#define VELT_ERR_DIALOG (-1)           /* a dialog could not be created */
#define VELT_ERR_BAD_SESSION (-2)      /* session id invalid */
#define VELT_ERR_WORD_NOT_FOUND (-3)   /* word not found; no further word */
#define VELT_ERR_FILE_NOT_FOUND (-4)   /* a file cannot be opened for reading */
#define VELT_ERR_LIST_TOO_LONG (-5)    /* lexicon file list over 1023 chars */
#define VELT_ERR_BAD_ACTION (-6)       /* not one of the six action letters */
#define VELT_ERR_BAD_LEX (-7)          /* lexicon id invalid */
#define VELT_ERR_BUFFER_TOO_SMALL (-8) /* buffer or position out of range */
#define VELT_ERR_NO_MEMORY (-12)       /* an allocation failed */
#define VELT_ERR_UNSUPPORTED (-13)     /* not possible for this kind or state */
#define VELT_ERR_FILE_EXISTS (-14)     /* lexicon file to create exists */
#define VELT_ERR_BAD_BLOCK (-16)       /* block id invalid */
#define VELT_ERR_CANCELED (-17)        /* the user cancelled a dialog */
#define VELT_ERR_BAD_WORD (-19)        /* compressor input word too long/bad */
#define VELT_ERR_SEQUENCE (-20)        /* compressor input out of order */
#define VELT_ERR_READ (-22)            /* read error */
#define VELT_ERR_WRITE (-23)           /* write error */
#define VELT_ERR_CREATE (-24)          /* a file cannot be created */
#define VELT_ERR_BUSY (-25)            /* an engine dialog is running */
#define VELT_ERR_BAD_FORMAT (-26)      /* compressed lexicon file invalid */
#define VELT_ERR_LOCK_TIMEOUT (-27)    /* engine lock not had within 10 s */
#define VELT_ERR_FILE_LOCKED (-28)     /* dictionary busy in another process */

/* ---- Check result bits ------------------------------------------------- */
#define VELT_RESULT_MISSPELLED 0x01         /* unknown, excluded, bad capital */
#define VELT_RESULT_AUTO_CHANGE 0x02        /* change to the other word */
#define VELT_RESULT_CONDITIONAL_CHANGE 0x04 /* consider the other word */
#define VELT_RESULT_CAPITALIZATION 0x08     /* known only capitalised */
#define VELT_RESULT_MIXED_CASE 0x10         /* mixes upper and lower case */
#define VELT_RESULT_MIXED_DIGITS 0x20       /* misspelled and has a digit */
#define VELT_RESULT_END_OF_BLOCK 0x40       /* no problem up to the end */
#define VELT_RESULT_DOUBLED_WORD 0x80       /* repeats the word before it */

/* ---- Option bits (named after their profile keys) ---------------------- */
#define VELT_OPT_IGNORE_CAPPED_WORDS 0x00000001u
#define VELT_OPT_IGNORE_MIXED_CASE 0x00000002u
#define VELT_OPT_IGNORE_MIXED_DIGITS 0x00000004u
#define VELT_OPT_IGNORE_ALL_CAPS_WORDS 0x00000008u
#define VELT_OPT_REPORT_CAPITALIZATION 0x00000010u
#define VELT_OPT_REPORT_MIXED_CASE 0x00000020u
#define VELT_OPT_REPORT_MIXED_DIGITS 0x00000040u
#define VELT_OPT_LOOK_UP_WORDS 0x00000080u
#define VELT_OPT_REPORT_DOUBLED_WORDS 0x00000100u
#define VELT_OPT_CASE_SENSITIVE 0x00000200u
#define VELT_OPT_SPLIT_HYPHENATED_WORDS 0x00000400u
#define VELT_OPT_SPLIT_CONTRACTED_WORDS 0x00000800u
#define VELT_OPT_SPLIT_WORDS 0x00001000u
#define VELT_OPT_SUGGEST_SPLIT_WORDS 0x00002000u
#define VELT_OPT_PHONETIC_SUGGESTIONS 0x00004000u
#define VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS 0x00008000u
#define VELT_OPT_STRIP_POSSESSIVES 0x00010000u
#define VELT_OPT_IGNORE_NON_ALPHA_WORDS 0x00020000u
#define VELT_OPT_IGNORE_DOMAIN_NAMES 0x00040000u
#define VELT_OPT_ALLOW_ACCENTED_CAPS 0x00080000u
/* The option mask of a new session. */
#define VELT_OPT_DEFAULTS 0x000B8680u
/* Not a bit: reads and writes the session's 16-bit language id. */
#define VELT_OPTION_LANGUAGE 0x80000002u

/* ---- Lexicon action letters and formats -------------------------------- */
#define VELT_ACTION_AUTO_CHANGE 'a'           /* use case of other word */
#define VELT_ACTION_AUTO_CHANGE_KEEP_CASE 'A' /* use case of checked word */
#define VELT_ACTION_CONDITIONAL_CHANGE 'c'    /* use case of other word */
#define VELT_ACTION_CONDITIONAL_CHANGE_KEEP_CASE 'C'
#define VELT_ACTION_IGNORE 'i'           /* the word is correct */
#define VELT_ACTION_EXCLUDE 'e'          /* treat as misspelled */
#define VELT_LANGUAGE_UNSPECIFIED 0x7878 /* "xx" */

/* ======================================================================== */
/* Sessions and version                                                     */
/* ======================================================================== */

/* Opens a session; returns its id, or VELT_ERR_NO_MEMORY. A new session has
 * no lexicon, so every word is misspelled until VELT_OpenLex opens a main
 * dictionary; the options are VELT_OPT_DEFAULTS. */
VELT_API int16_t VELT_CALL VELT_OpenSession(void);
/* Closes a session with its lexicons, blocks and compression; returns 0. */
VELT_API int16_t VELT_CALL VELT_CloseSession(int16_t session);
/* Copies the version text ("5.12"), cut to size - 1 characters. */
VELT_API void VELT_CALL VELT_Version(char* buffer, int16_t size);
/* A process-wide count that is always 0 (kept for old hosts). */
VELT_API int32_t VELT_CALL GetPort_CriticalRegionCount(void);

/* ======================================================================== */
/* Options                                                                  */
/* ======================================================================== */

/* Sets (value != 0) or clears the option bits; returns 1 when any of them
 * was set before, else 0. VELT_OPTION_LANGUAGE stores the low 16 bits of
 * value and returns the previous language id. */
VELT_API int32_t VELT_CALL VELT_SetOption(int16_t session, uint32_t option,
                                          uint32_t value);
/* Returns 1 when any of the option bits is set, else 0; the language id for
 * VELT_OPTION_LANGUAGE. */
VELT_API int32_t VELT_CALL VELT_GetOption(int16_t session, uint32_t option);

/* ======================================================================== */
/* Debug log                                                                */
/* ======================================================================== */

/* Names the log file (NULL stops logging, "" switches it off silently). */
VELT_API void VELT_CALL VELT_SetDebugFile(const char* file_name);

/* ======================================================================== */
/* Checking                                                                 */
/* ======================================================================== */

/* Checks a word (or a text up to its first problem); returns result bits,
 * 0 when acceptable. other_word receives the replacement, if any (64 bytes
 * always fit a word). A word over 63 bytes is misspelled, not an error.
 * With AllowAccentedCaps off, a word in capitals is tried with the accents
 * its letters may stand for; one call makes at most 524,288 look-ups of
 * such variants in all, and a word still unmatched when they run out is
 * reported misspelled. Ordinary words need far fewer. */
VELT_API int16_t VELT_CALL VELT_CheckWord(int16_t session, const char* word,
                                          char* other_word, int16_t other_size);
/* Checks a block from its cursor to the first problem; returns its result
 * bits with the cursor on the problem word, or VELT_RESULT_END_OF_BLOCK.
 * Each word the call examines has its own allowance of 524,288 accent-variant
 * look-ups (see VELT_CheckWord); a word that exhausts it is misspelled. */
VELT_API int16_t VELT_CALL VELT_CheckBlock(int16_t session, int16_t block,
                                           char* word, int16_t word_size,
                                           char* other_word,
                                           int16_t other_size);

/* ======================================================================== */
/* Suggestions                                                              */
/* ======================================================================== */

/* Writes ranked suggestions as NUL-terminated strings ended by an empty
 * string, and their scores; returns 0, or VELT_ERR_BUFFER_TOO_SMALL.
 * score_count is how many suggestions are wanted: one per score slot, none
 * with score_count 0 (scores may be NULL, the count still applies). A
 * suggestion takes at most 64 bytes, so score_count * 64 + 1 bytes always
 * fit; on VELT_ERR_BUFFER_TOO_SMALL the list is cut and lacks its closing
 * empty string. depth widens the search (1..100; the velt tool uses 50).
 * With SuggestSplitWords, the checks of all the cuts of one call share one
 * allowance of 524,288 accent-variant look-ups (see VELT_CheckWord); a cut
 * whose parts are still unmatched when it runs out is not offered. */
VELT_API int16_t VELT_CALL VELT_Suggest(int16_t session, const char* word,
                                        int16_t depth, char* suggestions,
                                        int32_t suggestions_size,
                                        int16_t* scores, int16_t score_count);

/* ======================================================================== */
/* Lexicons                                                                 */
/* ======================================================================== */

/* Opens a compressed (.clx) or text (.tlx) lexicon file; returns its id.
 * memory_budget bounds the bytes a compressed lexicon keeps loaded (0: no
 * bound). The engine opens only the paths it is given: `cmake --install`
 * puts veltam2.clx (American English) and the other languages' veltXX2.clx
 * and veltXX.tlx in <prefix>/share/velt, which `pkg-config --variable=dictdir
 * velt` and CMake's velt_DICTIONARY_DIR (find_package(velt)) name. */
VELT_API int16_t VELT_CALL VELT_OpenLex(int16_t session, const char* file_name,
                                        int32_t memory_budget);
/* Creates a text lexicon file, or a temporary lexicon when file_name is NULL
 * or empty; returns its id (VELT_ERR_FILE_EXISTS if the file exists). */
VELT_API int16_t VELT_CALL VELT_CreateLex(int16_t session,
                                          const char* file_name,
                                          int16_t language);
/* Closes a lexicon; returns 0. */
VELT_API int16_t VELT_CALL VELT_CloseLex(int16_t session, int16_t lex);
/* Adds a word with an action letter and an optional other word; a text
 * lexicon saves its file. */
VELT_API int16_t VELT_CALL VELT_AddToLex(int16_t session, int16_t lex,
                                         const char* word, int16_t action,
                                         const char* other_word);
/* Deletes one entry holding exactly the word; VELT_ERR_WORD_NOT_FOUND. */
VELT_API int16_t VELT_CALL VELT_DelFromLex(int16_t session, int16_t lex,
                                           const char* word);
/* Returns the entry's action letter and copies its other word, or
 * VELT_ERR_WORD_NOT_FOUND. */
VELT_API int16_t VELT_CALL VELT_FindLexWord(int16_t session, int16_t lex,
                                            const char* word, char* other_word,
                                            int16_t other_size);
/* Removes every entry (a text lexicon saves its file). */
VELT_API int16_t VELT_CALL VELT_ClearLex(int16_t session, int16_t lex);
/* Lists the entries as "word\tA other\0" ... "\0"; returns their count. */
VELT_API int32_t VELT_CALL VELT_GetLex(int16_t session, int16_t lex,
                                       char* buffer, int32_t size);
/* Reports the list size VELT_GetLex needs (VELT_ERR_UNSUPPORTED for
 * compressed lexicons), the format (1 editable, 0 compressed) and the
 * language id; each pointer may be NULL. Returns 0. */
VELT_API int16_t VELT_CALL VELT_GetLexInfo(int16_t session, int16_t lex,
                                           int32_t* size, int16_t* format,
                                           int16_t* language);

/* ======================================================================== */
/* Lexicon compression                                                      */
/* ======================================================================== */

/* Starts building a compressed lexicon; suffix_file may be NULL. *lines
 * counts the input lines read so far. */
VELT_API int16_t VELT_CALL VELT_CompressLexInit(int16_t session,
                                                const char* output_file,
                                                const char* suffix_file,
                                                int16_t language,
                                                uint32_t* lines);
/* Adds one sorted word list to the compression under way. */
VELT_API int16_t VELT_CALL VELT_CompressLexFile(int16_t session,
                                                const char* input_file,
                                                uint32_t* lines);
/* Finishes and writes the compressed lexicon. */
VELT_API int16_t VELT_CALL VELT_CompressLexEnd(int16_t session);
/* Discards the compression under way. */
VELT_API void VELT_CALL VELT_CompressLexAbort(int16_t session);

/* ======================================================================== */
/* Text blocks                                                              */
/* ======================================================================== */

/* Opens a block over the host's text (in place, or copied when copy != 0);
 * size is the buffer's capacity. Returns the block id. In place, the text
 * must stay writable and alive until VELT_CloseBlock: edits go into it. */
VELT_API int16_t VELT_CALL VELT_OpenBlock(int16_t session, char* text,
                                          int32_t length, int32_t size,
                                          int16_t copy);
/* Closes a block (freeing its copy); returns 0. */
VELT_API int16_t VELT_CALL VELT_CloseBlock(int16_t session, int16_t block);
/* Copies the block's text into buffer, cut to size - 1 bytes. */
VELT_API int16_t VELT_CALL VELT_GetBlock(int16_t session, int16_t block,
                                         char* buffer, int32_t size);
/* Reports length, capacity, cursor and word count; each may be NULL. */
VELT_API int16_t VELT_CALL VELT_GetBlockInfo(int16_t session, int16_t block,
                                             int32_t* length, int32_t* size,
                                             int32_t* cursor,
                                             int32_t* word_count);
/* Copies the word at the cursor; returns its length or
 * VELT_ERR_WORD_NOT_FOUND. */
VELT_API int32_t VELT_CALL VELT_GetBlockWord(int16_t session, int16_t block,
                                             char* word, int16_t size);
/* Moves the cursor to the next word; VELT_ERR_WORD_NOT_FOUND at the end. */
VELT_API int16_t VELT_CALL VELT_NextBlockWord(int16_t session, int16_t block);
/* Moves the cursor; VELT_ERR_BUFFER_TOO_SMALL when beyond the text. */
VELT_API int16_t VELT_CALL VELT_SetBlockCursor(int16_t session, int16_t block,
                                               int32_t cursor);
/* Replaces the word at the cursor; returns the new text length. */
VELT_API int32_t VELT_CALL VELT_ReplaceBlockWord(int16_t session, int16_t block,
                                                 const char* word);
/* Deletes the word at the cursor (and the blanks before it), copying what
 * was removed into deleted (may be NULL); returns the offset. */
VELT_API int32_t VELT_CALL VELT_DelBlockWord(int16_t session, int16_t block,
                                             char* deleted,
                                             int16_t deleted_size);
/* Deletes count bytes at the cursor; returns 0. */
VELT_API int16_t VELT_CALL VELT_DelBlockText(int16_t session, int16_t block,
                                             int32_t count);
/* Inserts text at the cursor; returns the new length or
 * VELT_ERR_BUFFER_TOO_SMALL. */
VELT_API int32_t VELT_CALL VELT_InsertBlockText(int16_t session, int16_t block,
                                                const char* text);

/* ======================================================================== */
/* Configuration (the shared checking context of the dialogs)               */
/* ======================================================================== */

/* These calls take no engine lock and belong to the host's user-interface
 * thread. The first of them that needs the shared context loads it from the
 * profile (registry or INI file): its own session with a temporary lexicon,
 * the user and main lexicons of the settings "UserLexFiles" and
 * "MainLexFiles" (bare names completed with "UserLexPath" / "MainLexPath"),
 * the checking options, the suggestion depth and auto-correct. The setters
 * marked "reloads" write the profile and drop the context: ids handed out
 * before belong to a closed session. Options of the shared session and the
 * dialog origin are written back when the library is unloaded. The string
 * getters read the stored setting ("" when none), cut to size - 1. */

/* The shared session's id (loads the settings); negative when it could not
 * be opened. Usable with every session call, e.g. VELT_SetOption. */
VELT_API int16_t VELT_CALL VELT_GetSid(void);
/* The shared session's lexicon id of a user lexicon file (the name is
 * completed with "UserLexPath"); the temporary lexicon's id for NULL or "";
 * VELT_ERR_FILE_NOT_FOUND when it is not an open user lexicon. */
VELT_API int16_t VELT_CALL VELT_GetLexId(const char* file_name);
/* Words of the last dialog's text, changes and problems since it was set;
 * each pointer may be NULL. */
VELT_API void VELT_CALL VELT_GetStatistics(uint32_t* words, uint32_t* changes,
                                           uint32_t* problems);
/* Forgets every Ignore All and Change All decision of the shared context;
 * 0, or VELT_ERR_BUSY while a dialog runs. */
VELT_API int16_t VELT_CALL VELT_ResetLex(void);
/* 0: automatic changes from lexicons are offered instead of made. The
 * setter stores "AutoCorrect" and returns 0. */
VELT_API int16_t VELT_CALL VELT_GetAutoCorrect(void);
VELT_API int16_t VELT_CALL VELT_SetAutoCorrect(int16_t value);
/* Depth of the first suggestion search for a word, 1..100; the setter
 * stores the value as given ("MinSuggestDepth") and uses it clamped. */
VELT_API int16_t VELT_CALL VELT_GetMinSuggestDepth(void);
VELT_API int16_t VELT_CALL VELT_SetMinSuggestDepth(int16_t value);
/* Remembers the check dialog's top-left corner and places it there. */
VELT_API void VELT_CALL VELT_SetDialogOrigin(int16_t x, int16_t y);
/* Stored settings. Setters return 0, or VELT_ERR_BUSY while a dialog runs;
 * the path and list setters reload. */
VELT_API void VELT_CALL VELT_GetHelpFile(char* buffer, int16_t size);
VELT_API int16_t VELT_CALL VELT_SetHelpFile(const char* path);
VELT_API void VELT_CALL VELT_GetMainLexPath(char* buffer, int16_t size);
VELT_API int16_t VELT_CALL VELT_SetMainLexPath(const char* path);
VELT_API void VELT_CALL VELT_GetUserLexPath(char* buffer, int16_t size);
VELT_API int16_t VELT_CALL VELT_SetUserLexPath(const char* path);
/* Comma-separated lexicon file lists (at most 1023 characters). */
VELT_API void VELT_CALL VELT_GetMainLexFiles(char* buffer, int16_t size);
VELT_API int16_t VELT_CALL VELT_SetMainLexFiles(const char* list);
VELT_API void VELT_CALL VELT_GetUserLexFiles(char* buffer, int16_t size);
VELT_API int16_t VELT_CALL VELT_SetUserLexFiles(const char* list);
/* The user lexicon last chosen for Add ("LastSelectedLex"). */
VELT_API void VELT_CALL VELT_GetSelUserLexFile(char* buffer, int16_t size);
VELT_API int16_t VELT_CALL VELT_SetSelUserLexFile(const char* file_name);
/* Switch the profile: the current settings are saved to the old place and
 * the next call loads them from the new one. A name equal to the current
 * one (ignoring case) changes nothing. On POSIX the INI file is, until
 * VELT_SetIniFile names one (or after it is given ""), $VELT_INI, else
 * $XDG_CONFIG_HOME/velt/VELT.INI, else ~/.config/velt/VELT.INI. */
VELT_API int16_t VELT_CALL VELT_SetIniFile(const char* path);
VELT_API int16_t VELT_CALL VELT_SetRegTreeName(const char* name);
VELT_API void VELT_CALL VELT_GetRegTreeName(char* buffer, int16_t size);
/* The string table the dialogs' texts come from (default "English"; the
 * getter gives the stored setting, "" when none). */
VELT_API void VELT_CALL VELT_GetStringTableName(char* buffer, int16_t size);
VELT_API int16_t VELT_CALL VELT_SetStringTableName(const char* name);

/* ======================================================================== */
/* Dialogs                                                                  */
/* ======================================================================== */

/* The dialogs run modally on the calling thread over the owner window and
 * work on the shared checking context. Every entry point returns
 * VELT_ERR_BUSY while another engine dialog runs, VELT_ERR_UNSUPPORTED when
 * the dialog cannot be made (a missing template, an owner that is not a
 * window) while the shared session is open, VELT_ERR_DIALOG otherwise.
 * Where there is no window system (POSIX) every entry point returns
 * VELT_ERR_UNSUPPORTED. A "Tmplt" form takes the named templates from the
 * given module; a null name means the engine's own template. */

/* Runs the check-spelling dialog over a text buffer of size bytes holding
 * length characters and copies the corrected text back (cut to size - 1).
 * Returns the new length, VELT_ERR_CANCELED (the changes made stay),
 * VELT_ERR_BUFFER_TOO_SMALL when a change does not fit or length does not
 * fit size, VELT_ERR_NO_MEMORY. */
VELT_API int32_t VELT_CALL VELT_CheckBlockDlg(VELT_Window owner, char* text,
                                              int32_t length, int32_t size,
                                              int16_t show_context);
VELT_API int32_t VELT_CALL VELT_CheckBlockDlgTmplt(
    VELT_Window owner, char* text, int32_t length, int32_t size,
    int16_t show_context, VELT_Module templates, const char* check_dialog,
    const char* dictionaries_dialog, const char* options_dialog,
    const char* new_dictionary_dialog);
/* Runs the check-spelling dialog over an edit or rich-edit control (all of
 * its text, or only the selection), correcting the control as the user
 * goes. Returns the length of the checked text (at most 32767 for longer
 * texts), or a code as above. */
VELT_API int16_t VELT_CALL VELT_CheckCtrlDlg(VELT_Window owner,
                                             VELT_Window control,
                                             int16_t selection_only);
VELT_API int16_t VELT_CALL VELT_CheckCtrlDlgTmplt(
    VELT_Window owner, VELT_Window control, int16_t selection_only,
    VELT_Module templates, const char* check_dialog,
    const char* dictionaries_dialog, const char* options_dialog,
    const char* new_dictionary_dialog);
/* The dictionaries dialog: the words of the user dictionaries and the list
 * of dictionary files, changed at once; returns 0 when it closes. */
VELT_API int16_t VELT_CALL VELT_EditLexDlg(VELT_Window owner);
VELT_API int16_t VELT_CALL VELT_EditLexDlgTmplt(
    VELT_Window owner, VELT_Module templates, const char* dictionaries_dialog,
    const char* new_dictionary_dialog);
/* The options dialog: 1 after OK with another main language (the shared
 * context is then saved and closed, so the next call opens the new main
 * lexicons), 0 after OK, VELT_ERR_CANCELED after Cancel. */
VELT_API int16_t VELT_CALL VELT_OptionsDlg(VELT_Window owner);
VELT_API int16_t VELT_CALL VELT_OptionsDlgTmplt(VELT_Window owner,
                                                VELT_Module templates,
                                                const char* options_dialog);

#if defined(_WIN32)
/* The dialog procedures of the engine's templates, for hosts that run them
 * on templates of their own with the same control ids (the platform's
 * dialog-procedure contract: window, message, two parameters; non-zero when
 * the message was handled). The creation parameter of each is the record
 * the entry points above build. */
VELT_API intptr_t VELT_CALL SpellCheckDlgProc(VELT_Window dialog,
                                              uint32_t message,
                                              uintptr_t wparam,
                                              intptr_t lparam);
VELT_API intptr_t VELT_CALL OptionsDlgProc(VELT_Window dialog, uint32_t message,
                                           uintptr_t wparam, intptr_t lparam);
VELT_API intptr_t VELT_CALL EditLexDlgProc(VELT_Window dialog, uint32_t message,
                                           uintptr_t wparam, intptr_t lparam);
VELT_API intptr_t VELT_CALL NewLexDlgProc(VELT_Window dialog, uint32_t message,
                                          uintptr_t wparam, intptr_t lparam);
/* A message for every child window: SndMsgEnumCb is the child-enumeration
 * callback whose parameter points to one of these; it sends the message to
 * one child and returns 1 so that the enumeration goes on. */
typedef struct VELT_ChildMessage {
  uint32_t message;
  uintptr_t wparam;
  intptr_t lparam;
} VELT_ChildMessage;
VELT_API int32_t VELT_CALL SndMsgEnumCb(VELT_Window child, intptr_t message);
#endif

#ifdef __cplusplus
}
#endif

#endif /* VELT_H */
