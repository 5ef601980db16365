/*
 * Control ids of the engine's dialog templates, shared by the resource
 * scripts (ui/ *.rc), the dialog procedures and the dialog tests. Hosts that
 * bring templates of their own keep these ids. Plain #defines only: the
 * resource compiler reads this file too.
 */
#ifndef VELT_UI_DIALOG_IDS_H_
#define VELT_UI_DIALOG_IDS_H_

/* Ids every dialog shares with the dialog manager. */
#define IDC_VELT_OK 1
#define IDC_VELT_CANCEL 2
#define IDC_VELT_HELP 1055

/* "CheckSpellingDlg" */
#define IDC_CHECK_IGNORE 1001
#define IDC_CHECK_IGNORE_ALL 1002
#define IDC_CHECK_CHANGE 1003
#define IDC_CHECK_CHANGE_ALL 1004
#define IDC_CHECK_ADD 1005
#define IDC_CHECK_SUGGEST 1006
#define IDC_CHECK_UNDO 1007
#define IDC_CHECK_SUGGESTIONS 1009
#define IDC_CHECK_PROBLEM_LABEL 1011
#define IDC_CHECK_WORD 1012
#define IDC_CHECK_ADD_TO 1013
#define IDC_CHECK_DICTIONARIES 1014
#define IDC_CHECK_OPTIONS 1031
#define IDC_CHECK_SUGGESTIONS_LABEL 1033
#define IDC_CHECK_ADD_TO_LABEL 1034
#define IDC_CHECK_CONTEXT 1050
/* The timer that starts the check once a dialog with context is visible. */
#define VELT_CHECK_START_TIMER 4321

/* "OptionsDlg" */
#define IDC_OPT_IGNORE_CAPPED 1021
#define IDC_OPT_DOUBLED 1022
#define IDC_OPT_MIXED_DIGITS 1025
#define IDC_OPT_ALL_CAPS 1028
#define IDC_OPT_CASE_SENSITIVE 1041
#define IDC_OPT_PHONETIC 1042
#define IDC_OPT_SPLIT 1043
#define IDC_OPT_MIXED_CASE 1044
#define IDC_OPT_TYPOGRAPHICAL 1045
#define IDC_OPT_DOMAIN_NAMES 1046
#define IDC_OPT_AUTO_CORRECT 1050
#define IDC_OPT_FAST 1051
#define IDC_OPT_MODERATE 1052
#define IDC_OPT_SLOW 1053
#define IDC_OPT_LANGUAGE 1059

/* "EditLexDlg" */
#define IDC_DICT_WORDS 1001
#define IDC_DICT_FILES 1002
#define IDC_DICT_ADD_FILE 1003
#define IDC_DICT_REMOVE_FILE 1004
#define IDC_DICT_ADD_WORD 1014
#define IDC_DICT_DELETE_WORD 1015
#define IDC_DICT_NEW_FILE 1016
#define IDC_DICT_IMPORT 1024
#define IDC_DICT_EXPORT 1025
#define IDC_DICT_LANGUAGE 1029
#define IDC_DICT_WORDS_LABEL 1035
#define IDC_DICT_FILES_LABEL 1036
#define IDC_DICT_LANGUAGE_LABEL 1037
#define IDC_DICT_OTHER_WORD 1057
#define IDC_DICT_ACTION 1058

/* "NewLexDlg" */
#define IDC_NEWLEX_LANGUAGE 1023
#define IDC_NEWLEX_NAME 1027
#define IDC_NEWLEX_BROWSE 1028
#define IDC_NEWLEX_LANGUAGE_LABEL 1037
#define IDC_NEWLEX_NAME_LABEL 1039

/* Help contexts the Help buttons open. */
#define VELT_HELP_CHECK 100
#define VELT_HELP_OPTIONS 200
#define VELT_HELP_DICTIONARIES 300
#define VELT_HELP_NEW_DICTIONARY 400

#endif /* VELT_UI_DIALOG_IDS_H_ */
