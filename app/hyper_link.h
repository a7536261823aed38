// CHyperLink: a static label that acts as a web link. It takes its target
// from its own text, draws itself in link colours with an underlined font,
// fits itself to its text, shows a hand cursor and a tooltip, and opens its
// target through the shell when clicked.
#pragma once

#include "afx.h"

class CHyperLink : public CStatic {
public:
    CHyperLink();
    virtual ~CHyperLink();

    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    virtual void PreSubclassWindow();

    // Opens url with the shell, falling back to the program registered for
    // ".htm" files. Above 32 means success.
    static HINSTANCE OpenUrl(const char* url, int showCmd);
    static void ReportOpenError(int result);
    static LONG QueryClassesRootValue(const char* key, char* text);
    void FitToText();
    void LoadHandCursor();
    void MarkVisited(BOOL visited);

    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnClicked();

    DECLARE_MESSAGE_MAP()

public:
    COLORREF m_crLinkColour;
    COLORREF m_crVisitedColour;
    COLORREF m_crHoverColour;
    BOOL m_bOverControl;
    BOOL m_bVisited;
    BOOL m_bUnderline;
    BOOL m_bAdjustToFit;
    CString m_strURL;
    CFont m_Font;
    HCURSOR m_hLinkCursor;
    CToolTipCtrl m_ToolTip;
};
