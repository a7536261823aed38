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

    // Opens url with the shell, falling back to the program registered for
    // ".htm" files. Above 32 means success.
    static INT_PTR OpenUrl(const char* url, int showCmd);
    // Shows "Unable to open hyperlink:" and the reason for result.
    static void ReportOpenError(int result);
    // The default value of a key under the classes root into text (260 bytes);
    // 0, or the error of opening the key with text unchanged.
    static LONG QueryClassesRootValue(const char* key, char* text);

protected:
    virtual void PreSubclassWindow();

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
