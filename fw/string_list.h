// CStringList: an ordered list of strings walked with a POSITION.
#pragma once

#include "afx_string.h"

typedef void* POSITION;

class CStringList {
public:
    CStringList() {}
    ~CStringList() { RemoveAll(); }
    CStringList(const CStringList&) = delete;
    CStringList& operator=(const CStringList&) = delete;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    POSITION AddTail(const char* text);
    POSITION AddHead(const char* text);
    void RemoveAll();
    CString RemoveHead();

    CString& GetHead();
    CString& GetTail();
    POSITION GetHeadPosition() const { return m_pHead; }
    POSITION GetTailPosition() const { return m_pTail; }
    // Returns the entry at pos and moves pos to the next one (NULL after the last).
    CString& GetNext(POSITION& pos);
    CString& GetAt(POSITION pos);

private:
    struct Node {
        CString text;
        Node* prev;
        Node* next;
    };

    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    int m_nCount = 0;
};
