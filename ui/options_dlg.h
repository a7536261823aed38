// COptionsDlg: the Options box, opened from the main window's system menu.
// It shows what a conversion writes besides a movie's own MP3 files (the
// sound in its clips, each event sound alone, the whole soundtrack) and in
// which format; OK hands back what the user chose, Cancel nothing. The
// choices hold for the program's run: nothing is stored.
#pragma once

#include "afx.h"
#include "movie_files.h"

class COptionsDlg : public CDialog {
public:
    COptionsDlg(const SSoundChoices& choices, CWnd* pParent);

    SSoundChoices m_choices;

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
};
