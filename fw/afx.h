// The framework: a thin layer over Win32 in the shape the program's windows
// are written against. Everything is narrow (ANSI code page).
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "afx_globals.h"
#include "afx_message_box.h"
#include "afx_string.h"
#include "button.h"
#include "client_dc.h"
#include "cmd_target.h"
#include "data_exchange.h"
#include "dc.h"
#include "dialog.h"
#include "dropped_files.h"
#include "edit.h"
#include "exception.h"
#include "file_dialog.h"
#include "file_find.h"
#include "font.h"
#include "gdi_object.h"
#include "list_ctrl.h"
#include "menu.h"
#include "message_map.h"
#include "modal_owner.h"
#include "paint_dc.h"
#include "point.h"
#include "progress_ctrl.h"
#include "rect.h"
#include "size.h"
#include "static.h"
#include "string_list.h"
#include "text_step.h"
#include "tool_tip_ctrl.h"
#include "win_app.h"
#include "win_thread.h"
#include "wnd.h"
