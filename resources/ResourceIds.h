#pragma once

// Resource numbers of the Varnholt window program.

// Dialogs
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_FRAMEPAGES_DIALOG = 102;

// Strings
inline constexpr int IDS_ABOUT_ITEM = 101;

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

// System-menu command
inline constexpr int IDM_ABOUT = 0x0010;
