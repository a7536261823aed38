// CStringList: a doubly linked list whose nodes serve as positions.
#include "string_list.h"

// Keeps strings in a doubly linked list whose head, tail and count change together: an empty list
// has both pointers null and the count zero. A POSITION is the address of a node, so it stays
// valid while other nodes come and go, and ends with its own node.
POSITION CStringList::AddTail(const char* text) {
    Node* node = new Node{CString(text), m_pTail, nullptr};
    if (m_pTail)
        m_pTail->next = node;
    else
        m_pHead = node;
    m_pTail = node;
    ++m_nCount;
    return node;
}

POSITION CStringList::AddHead(const char* text) {
    Node* node = new Node{CString(text), nullptr, m_pHead};
    if (m_pHead)
        m_pHead->prev = node;
    else
        m_pTail = node;
    m_pHead = node;
    ++m_nCount;
    return node;
}

void CStringList::RemoveAll() {
    while (m_pHead) {
        // Read before the delete, which frees the node holding the link.
        Node* next = m_pHead->next;
        delete m_pHead;
        m_pHead = next;
    }
    m_pTail = nullptr;
    m_nCount = 0;
}

CString CStringList::RemoveHead() {
    Node* node = m_pHead;
    if (!node)
        return CString();
    CString text = node->text;
    m_pHead = node->next;
    if (m_pHead)
        m_pHead->prev = nullptr;
    else
        m_pTail = nullptr;
    delete node;
    --m_nCount;
    return text;
}

// The list must not be empty; GetTail needs the same.
CString& CStringList::GetHead() {
    return m_pHead->text;
}

CString& CStringList::GetTail() {
    return m_pTail->text;
}

// pos must not be NULL.
CString& CStringList::GetNext(POSITION& pos) {
    Node* node = static_cast<Node*>(pos);
    pos = node->next;
    return node->text;
}

CString& CStringList::GetAt(POSITION pos) {
    return static_cast<Node*>(pos)->text;
}
