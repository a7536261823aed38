// CAboutDlg: the About box, with the product's name and version, the maker's
// home page and support address, and links to four other products.
#pragma once

#include "afx.h"
#include "hyper_link.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    virtual ~CAboutDlg();

    CHyperLink m_linkProduct4;
    CHyperLink m_linkProduct3;
    CHyperLink m_linkProduct2;
    CHyperLink m_linkProduct1;
    CHyperLink m_linkHomePage;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    void OnSupportEmail();

    DECLARE_MESSAGE_MAP()
};
