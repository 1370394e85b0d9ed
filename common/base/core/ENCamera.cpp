/*
 * Converts camera and dummy nodes between stored records and memory. Both kinds run through
 * ReadNode and WriteNode, with the key layout as a template argument and the PointFrom overloads
 * and RecordFrom moving one key's fields. ReadNode is a template over its source too, so one body
 * serves EStream and EFile; the memory overloads wrap their bytes in an EMemoryFile and go through
 * the EFile one. Camera reads then strip spaces from the name.
 */
#include "common/base/core/ENCamera.h"

#include "common/base/core/EFile.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/EStream.h"
#include "common/base/core/NodeLayout.h"
#include "common/base/core/SourceRead.h"
#include "common/base/core/StreamOperators.h"

#include <cstring>
#include <type_traits>

namespace {

void PointFrom(const TStoredRecord<ENDummyKeyLayout>& r, ENDummyPoint& p)
{
    using L = ENDummyKeyLayout;
    p.m_nTime = r.Get<L::m_nTime>();
    p.m_position.Set(r.GetAt<L::m_position>(0), r.GetAt<L::m_position>(1), r.GetAt<L::m_position>(2));
    for (uint32_t i = 0; i < 16; ++i) p.m_orientation.d[i] = r.GetAt<L::m_orientation>(i);
}

void PointFrom(const TStoredRecord<ENCameraKeyLayout>& r, ENCameraPoint& p)
{
    using L = ENCameraKeyLayout;
    p.m_nTime = r.Get<L::m_nTime>();
    p.m_position.Set(r.GetAt<L::m_position>(0), r.GetAt<L::m_position>(1), r.GetAt<L::m_position>(2));
    for (uint32_t i = 0; i < 16; ++i) p.m_orientation.d[i] = r.GetAt<L::m_orientation>(i);
    p.m_fFOV = r.Get<L::m_fFOV>();
    p.m_fTargetDistance = r.Get<L::m_fTargetDistance>();
    p.m_fNearRange = r.Get<L::m_fNearRange>();
    p.m_fFarRange = r.Get<L::m_fFarRange>();
}

template <class KeyLayout, class Point>
void RecordFrom(const Point& p, TStoredRecord<KeyLayout>& r)
{
    using L = KeyLayout;
    r.template Set<L::m_nTime>(p.m_nTime);
    for (int i = 0; i < 3; ++i) r.template SetAt<L::m_position>(uint32_t(i), p.m_position[i]);
    for (uint32_t i = 0; i < 16; ++i) r.template SetAt<L::m_orientation>(i, p.m_orientation.d[i]);
    // Decided at compile time, since ENDummyPoint has no lens members to name.
    if constexpr (std::is_same_v<Point, ENCameraPoint>) {
        r.template Set<L::m_fFOV>(p.m_fFOV);
        r.template Set<L::m_fTargetDistance>(p.m_fTargetDistance);
        r.template Set<L::m_fNearRange>(p.m_fNearRange);
        r.template Set<L::m_fFarRange>(p.m_fFarRange);
    }
}

void RemoveSpaces(char* name)
{
    // Compacts in place: out never gets ahead of in, so no unread character is overwritten. "Cam
    // 01 A" becomes "Cam01A".
    char* out = name;
    for (const char* in = name; *in; ++in) {
        if (*in != ' ') *out++ = *in;
    }
    *out = '\0';
}

// What the camera and the dummy share: the head, then keys of KeyLayout.
// The console trusted the key count; it must fit the bytes still there.
template <class KeyLayout, class Node, class Point, class Source>
bool ReadNode(Source& s, Node& node, TArray<Point>& keys)
{
    // Every failure leaves through here. Keys are decoded straight into the caller's array, so a
    // read that stops midway has already overwritten old ones and empties the node instead.
    const auto refuse = [&] {
        std::memset(node.m_szName, 0, sizeof(node.m_szName));
        node.m_nID = 0;
        node.m_nKeys = 0;
        keys.Deallocate();
        return false;
    };
    uint32_t marker = 0;
    if (!ReadBE32(s, marker)) return refuse();
    if (marker != 0) return true;
    using H = ENNodeHeadLayout;
    TStoredRecord<H> head;
    // The marker is the head's first field and is already consumed, so the rest is read in behind
    // it.
    if (!s.ReadExact(head.Bytes() + kNodeMarkerSize, int32_t(H::kStoredSize - kNodeMarkerSize))) return refuse();
    const int32_t count = head.Get<H::keys>();
    // The sign is tested before the cast, and the size before SetSize, so a damaged count cannot
    // ask for more keys than the source has bytes for.
    if (count < 0 || !CheckCountFits(s, uint32_t(count), KeyLayout::kStoredSize)) return refuse();
    keys.SetSize(count, 0);
    if (keys.GetSize() != count) return refuse();
    for (int32_t i = 0; i < count; ++i) {
        TStoredRecord<KeyLayout> key;
        if (!s.ReadExact(key.Bytes(), int32_t(KeyLayout::kStoredSize))) return refuse();
        PointFrom(key, keys[i]);
    }
    for (uint32_t i = 0; i < H::kNameSize; ++i) node.m_szName[i] = char(head.GetAt<H::name>(i));
    // A name that fills its field keeps its last byte as the terminator.
    node.m_szName[H::kNameSize - 1] = '\0';
    node.m_nID = head.Get<H::id>();
    node.m_nKeys = count;
    return true;
}

template <class KeyLayout, class Node, class Point>
void WriteNode(EStream& s, const Node& node, const TArray<Point>& keys)
{
    using H = ENNodeHeadLayout;
    TStoredRecord<H> head;
    for (uint32_t i = 0; i < H::kNameSize; ++i) head.SetAt<H::name>(i, uint8_t(node.m_szName[i]));
    head.Set<H::id>(node.m_nID);
    // The head takes its count from m_nKeys but the keys come from the array, so m_nKeys must not
    // exceed the array's size or the record cannot be read back.
    head.Set<H::keys>(node.m_nKeys);
    s.Write(head.Bytes(), int32_t(head.Size()));
    for (int32_t i = 0; i < keys.GetSize() && i < node.m_nKeys; ++i) {
        TStoredRecord<KeyLayout> key;
        RecordFrom(keys[i], key);
        s.Write(key.Bytes(), int32_t(key.Size()));
    }
}

template <class Node>
uint32_t ReadFromMemory(Node& node, const uint8_t* data, uint32_t size)
{
    EMemoryFile file(data, data ? size : 0);
    // The position after the read is the record's length, so a caller can step to the next one.
    return node.Read(&file) ? uint32_t(file.Tell()) : 0;
}

}  // namespace

bool ENDummy::Read(EStream& stream) { return ReadNode<ENDummyKeyLayout>(stream, *this, m_dummyPointsArray); }

bool ENDummy::Read(EFile* file) { return file && ReadNode<ENDummyKeyLayout>(*file, *this, m_dummyPointsArray); }

uint32_t ENDummy::Read(const uint8_t* data, uint32_t size) { return ReadFromMemory(*this, data, size); }

void ENDummy::Write(EStream& stream) const { WriteNode<ENDummyKeyLayout>(stream, *this, m_dummyPointsArray); }

bool ENCamera::Read(EStream& stream)
{
    if (!ReadNode<ENCameraKeyLayout>(stream, *this, m_cameraPointsArray)) return false;
    RemoveSpaces(m_szName);
    return true;
}

bool ENCamera::Read(EFile* file)
{
    // A null file returns before ReadNode and leaves the camera as it was, not emptied.
    if (!file || !ReadNode<ENCameraKeyLayout>(*file, *this, m_cameraPointsArray)) return false;
    RemoveSpaces(m_szName);
    return true;
}

uint32_t ENCamera::Read(const uint8_t* data, uint32_t size) { return ReadFromMemory(*this, data, size); }

void ENCamera::Write(EStream& stream) const { WriteNode<ENCameraKeyLayout>(stream, *this, m_cameraPointsArray); }
