// Resource IDs of the framework tests' dialogs.
#pragma once

#define IDD_ROUTING     200
#define IDD_INNER       201
#define IDS_GREETING    202

#define IDC_PUSH        1001
#define IDC_LINK        1002
#define IDC_PLAIN       1003
// The dialog tests spell this value out in the log text "rclick:1004", so both must change
// together.
#define IDC_LIST        1004
#define IDC_EDIT        1005
#define IDC_AFX_BOX     1006
#define IDC_OWN_BOX     1007
#define IDC_WORKER_BOX  1008
#define IDC_INNER       1009

#define ID_MENU_ADD     32774
// Lies above WM_USER (1024), where private window messages begin.
#define WM_TEST_PROGRESS 2025
