/*
 * Gives the numbers that tie dialogs, strings, pictures, controls and menu commands to the code
 * that uses them. Numbers need to be unique only within a kind: 102 is both a dialog and a string,
 * and the two are looked up separately. Control numbers run in one block a dialog, 1000 to 1011,
 * 1020 to 1031 and 1040 to 1059, with room left between the blocks.
 */
#pragma once

// Resource numbers of the Varnholt window program.

// Dialogs
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_FRAMEPAGES_DIALOG = 102;
inline constexpr int IDD_PRINT_MARKS = 103;
inline constexpr int IDD_MEASURE = 104;

// Strings
inline constexpr int IDS_ABOUT_ITEM = 101;
// A menu text and its dialog need not share a number: print marks are string 102 but dialog 103,
// while Measure is 104 in both. Neither number can be derived from the other.
inline constexpr int IDS_PRINT_MARKS_ITEM = 102;
inline constexpr int IDS_PAPER_SIZE_ITEM = 103;
inline constexpr int IDS_MEASURE_ITEM = 104;

// Pictures
inline constexpr int IDI_APP_ICON = 129;
inline constexpr int IDB_BUTTON_IMAGES = 130;

// Controls of the main window
inline constexpr int IDC_OUTER_HEIGHT = 1000;
inline constexpr int IDC_OUTER_WIDTH = 1001;
inline constexpr int IDC_OUTPUT_FILE = 1002;
inline constexpr int IDC_GENERATE = 1003;
inline constexpr int IDC_INNER_WIDTH = 1004;
inline constexpr int IDC_INNER_HEIGHT = 1005;
inline constexpr int IDC_LINE_WIDTH = 1006;
inline constexpr int IDC_PAGE_TEXT = 1007;
inline constexpr int IDC_OFFSET_Y = 1008;
inline constexpr int IDC_OFFSET_X = 1009;
inline constexpr int IDC_CHOP_DECIMALS = 1010;
inline constexpr int IDC_PAGE_COUNT = 1011;

// Controls of the print marks dialog
inline constexpr int IDC_BLEED = 1020;
inline constexpr int IDC_SLUG = 1021;
inline constexpr int IDC_BOXES = 1022;
inline constexpr int IDC_MARK_TRIM = 1023;
inline constexpr int IDC_MARK_REGISTRATION = 1024;
inline constexpr int IDC_MARK_LADDERS = 1025;
inline constexpr int IDC_MARK_CENTRE = 1026;
inline constexpr int IDC_MARK_SCALE = 1027;
inline constexpr int IDC_MARK_INFO = 1028;
inline constexpr int IDC_ACTUAL_SIZE = 1029;
inline constexpr int IDC_PDFX = 1030;
inline constexpr int IDC_MARK_CODE = 1031;

// Controls of the Measure dialog
inline constexpr int IDC_MEASURE_FILE = 1040;
inline constexpr int IDC_MEASURE_BROWSE = 1041;
inline constexpr int IDC_MEASURE_SCAN = 1042;
inline constexpr int IDC_MEASURE_SCANNER_SCALE = 1043;
inline constexpr int IDC_MEASURE_DPI = 1044;
inline constexpr int IDC_MEASURE_TYPED_NOMINAL = 1045;
inline constexpr int IDC_MEASURE_OUTER_WIDTH = 1046;
inline constexpr int IDC_MEASURE_OUTER_HEIGHT = 1047;
inline constexpr int IDC_MEASURE_INNER_WIDTH = 1048;
inline constexpr int IDC_MEASURE_INNER_HEIGHT = 1049;
inline constexpr int IDC_MEASURE_OFFSET_X = 1050;
inline constexpr int IDC_MEASURE_OFFSET_Y = 1051;
inline constexpr int IDC_MEASURE_TOLERANCE = 1052;
inline constexpr int IDC_MEASURE_AGAINST = 1053;
inline constexpr int IDC_MEASURE_DUPLEX = 1054;
inline constexpr int IDC_MEASURE_RUN = 1055;
inline constexpr int IDC_MEASURE_RESULTS = 1056;
inline constexpr int IDC_MEASURE_PICTURE = 1057;
inline constexpr int IDC_MEASURE_SAVE = 1058;
inline constexpr int IDC_MEASURE_SUMMARY = 1059;

// System-menu commands
inline constexpr int IDM_ABOUT = 0x0010;
// Windows uses the low four bits of a system-menu command itself, so these numbers are multiples
// of 0x10 and survive a mask with 0xFFF0. They also have to stay below 0xF000, where the system's
// own commands begin.
inline constexpr int IDM_PRINT_MARKS = 0x0020;
inline constexpr int IDM_MEASURE = 0x0030;
// The paper sizes, one command a size in table order, 0x10 apart.
inline constexpr int IDM_PAPER_SIZE_FIRST = 0x0100;
