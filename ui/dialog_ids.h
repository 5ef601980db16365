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

/* Help contexts the Help buttons open. */
#define VELT_HELP_CHECK 100
#define VELT_HELP_OPTIONS 200

#endif /* VELT_UI_DIALOG_IDS_H_ */
