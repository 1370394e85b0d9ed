#include "common/base/core/FileOperators.h"

#include "common/base/core/SourceRead.h"

namespace {

// The string reader gathers its text in pieces of this many characters.
constexpr int kStringPiece = 63;

}  // namespace

EFile& operator>>(EFile& f, uint32_t& v)
{
    ReadBE32(f, v);
    return f;
}

EFile& operator>>(EFile& f, int32_t& v)
{
    uint32_t u = 0;
    ReadBE32(f, u);
    v = static_cast<int32_t>(u);
    return f;
}

EFile& operator>>(EFile& f, float& v)
{
    ReadBEF32(f, v);
    return f;
}

EFile& operator>>(EFile& f, EVec3& v)
{
    ReadVec3(f, v);
    return f;
}

EFile& operator>>(EFile& f, EBound3& b)
{
    ReadBound3(f, b);
    return f;
}

EFile& operator>>(EFile& f, EBoundSphere& b)
{
    ReadBoundSphere(f, b);
    return f;
}

// The console looped until it met a zero byte, also past the end of the file;
// here the end of the data ends the text.
EFile& operator>>(EFile& f, EString& text)
{
    text.Empty();
    char piece[kStringPiece + 1];
    int length = 0;
    uint8_t c = 0;
    while (ReadU8(f, c) && c != 0) {
        piece[length++] = static_cast<char>(c);
        if (length == kStringPiece) {
            piece[length] = '\0';
            text += piece;
            length = 0;
        }
    }
    piece[length] = '\0';
    text += piece;
    return f;
}

EFile& operator>>(EFile& f, EStorable& object)
{
    EGraphReadLock lock;
    for (const ETypeInfo* type = object.GetTypeInfo(); type != nullptr; type = type->GetBaseClass()) {
        uint16_t version = 0;
        if (!ReadBE16(f, version)) return f;
        if (version > type->GetVersion()) {
            f.SetError();
            return f;
        }
        type->SetReadVersion(version);
    }
    object.Load(f);
    return f;
}
