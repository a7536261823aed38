// The step follows the C library's multi-byte code page, as CString's
// searches do: the ANSI code page unless the program chose another. It is
// read each time, since a program may switch it.
#include "text_step.h"

#include <mbctype.h>
#include <string.h>

namespace {

bool IsUtf8Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Bytes of a UTF-8 sequence by its first byte; a stray byte counts as one.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

}  // namespace

const char* AfxCharNext(const char* text) {
    if (!text || !*text)
        return text;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const int codePage = _getmbcp();
    if (codePage == CP_UTF8 || (codePage == 0 && ::GetACP() == CP_UTF8)) {
        const size_t length = Utf8SequenceLength(*p);
        size_t i = 1;
        // A sequence cut short ends at the first byte that does not continue it.
        while (i < length && IsUtf8Continuation(p[i]))
            ++i;
        return text + i;
    }
    return _ismbblead(*p) && p[1] ? text + 2 : text + 1;
}

size_t AfxCharFloor(const char* text, size_t length) {
    size_t at = 0;
    while (at < length) {
        const size_t next = static_cast<size_t>(AfxCharNext(text + at) - text);
        if (next == at || next > length)
            break;
        at = next;
    }
    return at;
}

size_t AfxCopyText(char* destination, const char* source, size_t size) {
    if (!destination || size == 0)
        return 0;
    const size_t length = source ? strnlen(source, size) : 0;
    const size_t copied = length < size ? length : AfxCharFloor(source, size - 1);
    memcpy(destination, source ? source : "", copied);
    destination[copied] = '\0';
    return copied;
}
