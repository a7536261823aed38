// CConverterApp: the application object. It applies the optional skin
// engine, names the application and runs the main window modally.
#pragma once

#include "afx.h"

class CConverterApp : public CWinApp {
public:
    CConverterApp();
    virtual ~CConverterApp();

    virtual BOOL InitInstance();

    DECLARE_MESSAGE_MAP()
};
