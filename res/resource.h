// Resource and control IDs shared by the resource script and the code.
#pragma once

// This and IDM_OPTIONS are multiples of 16 below 0xF000, as items added to a system menu must be:
// Windows uses the low four bits of a WM_SYSCOMMAND value itself.
#define IDM_ABOUTBOX             0x0010
#define IDM_OPTIONS              0x0020
#define IDD_ABOUTBOX             100
#define IDS_ABOUTBOX             101
#define IDD_CONVERTER_DIALOG     102
#define IDD_OPTIONS              103
#define IDS_OPTIONS              104
#define IDR_MAINFRAME            128
#define IDR_LIST_MENU            129
// The icon numbers do not follow the product numbers: 139 is product 4 and 141 is product 2, so
// IDI_PRODUCT1 plus an offset picks the wrong icon.
#define IDI_PRODUCT1             138
#define IDI_PRODUCT4             139
#define IDI_PRODUCT3             140
#define IDI_PRODUCT2             141
#define IDB_DOWNLOAD_BANNER      143

// Main window
#define IDC_ADD_FILES            1000
#define IDC_PROGRESS             1002
// IDC_ABOUT_HOMEPAGE_LINK is 1003 as well. Control IDs need to differ only within one dialog,
// because GetDlgItem searches the children of the window it is given.
#define IDC_PERCENT              1003
#define IDC_FILE_LIST            1004
#define IDC_REMOVE_ALL           1006
#define IDC_HOMEPAGE_LINK        1007
#define IDC_OTHER_PRODUCTS       1008
#define IDC_HELP_BUTTON          1009
#define IDC_HOME_PAGE            1010
#define IDC_PRODUCT1_LINK        1011
#define IDC_PRODUCT2_LINK        1012
#define IDC_PRODUCT3_LINK        1013
#define IDC_PRODUCT4_LINK        1014
#define IDC_ADD_FOLDER           1015
#define IDC_CHOOSE_FOLDER        1016
#define IDC_OUTPUT_FOLDER        1017
#define IDC_DOWNLOAD_LINK        1018
#define IDC_CONVERT_ALL          1020
#define IDC_CONVERT              1021
#define IDC_DOWNLOAD_DESC        1026
#define IDC_DOWNLOAD_BANNER      1027
#define IDC_PRODUCT2_DESC        1028

// About box
#define IDC_ABOUT_HOMEPAGE_LINK  1003
#define IDC_ABOUT_EMAIL          1019
#define IDC_ABOUT_PRODUCT1_LINK  1022
#define IDC_ABOUT_PRODUCT2_LINK  1023
#define IDC_ABOUT_PRODUCT3_LINK  1024
#define IDC_ABOUT_PRODUCT4_LINK  1025

// Options box
#define IDC_OPTION_SPRITES       1030
#define IDC_OPTION_EACH          1031
#define IDC_OPTION_SOUNDTRACK    1032
#define IDC_FORMAT_MP3           1033
#define IDC_FORMAT_WAV           1034
#define IDC_FORMAT_FLAC          1035

// List context menu
#define ID_LIST_REMOVE           32771
// Menu commands and control notifications both arrive as WM_COMMAND with a 16-bit ID, so these
// values stay clear of the control IDs above and must not exceed 65535.
#define ID_LIST_REMOVE_ALL       32772
#define ID_LIST_CONVERT          32773
#define ID_LIST_ADD_FILES        32774
