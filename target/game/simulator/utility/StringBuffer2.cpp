/*
 * Formats, searches and fills 16-bit text in the caller's storage, leaving the bounds to the
 * base's append or to the capacity passed along.
 */
#include "target/game/simulator/utility/StringBuffer2.h"

#include "common/base/core/WideString.h"

template class StringBufferBase<char16_t>;

void StringBuffer2::appendNum(int n)
{
    char16_t text[32];
    IntToWString(n, text, 32, 0);
    append(text);
}

char16_t* StringBuffer2::AddrAt(int i) { return i >= 0 && i < length() ? fMem + i : nullptr; }

int StringBuffer2::find(const char16_t* str, int startPos) const
{
    // startPos may equal the length: the search then starts on the terminator, which is still
    // inside the storage.
    if (str == nullptr || startPos < 0 || startPos > length()) return -1;
    const char16_t* at = ewcsstr(fMem + startPos, str);
    return at != nullptr ? static_cast<int>(at - fMem) : -1;
}

void StringBuffer2::assignDebug(const char* text)
{
    // Without capacity there is no room even for a terminator.
    if (fCapacity == 0) return;
    if (text == nullptr) return erase();
    CopyCharStrToWString(text, fMem, static_cast<int>(fCapacity));
}
