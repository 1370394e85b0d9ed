/*
 * Turns a character archive entry into nodes and bounds. The public Load empties the object, lets
 * ReadEntry parse in stored order and empties it again on failure, so a half-read skeleton is not
 * left behind. ReadEntry sizes the node array first and then calls ReadNode for each index in
 * turn, which the parent and child checks rely on.
 */
#include "common/engine/resource/Character.h"

#include "common/base/core/EDataHeader.h"
#include "common/base/core/SourceRead.h"
#include "common/engine/resource/CharacterLayout.h"
#include "common/engine/resource/EntryFile.h"

ESTORABLE_DEFINE(ERCharacter)
ESTORABLE_REGISTER_AT_STARTUP(ERCharacter, 0, EResource)

namespace {

template <CharacterNodeBodyLayout::Field F>
void ReadMatrix(const TStoredRecord<CharacterNodeBodyLayout>& body, EMat4& m)
{
    // Elements are 4 bytes apart: for mLocalRot, element 0 lies at byte 29 and element 15 at 89,
    // just before mInvLocalRot at 93.
    for (uint32_t i = 0; i < CharacterNodeBodyLayout::kMatrixFloats; ++i) {
        m.d[i] = LoadBEF32(body.Bytes() + CharacterNodeBodyLayout::MatrixElementOffset<F>(i));
    }
}

}  // namespace

void ERCharacter::Destruct(void* p)
{
    if (p) static_cast<ERCharacter*>(p)->~ERCharacter();
}

void ERCharacter::Clear()
{
    m_nodes.Deallocate();
    m_boundSphere = EBoundSphere(EVec3(0.0f), 0.0f);
    m_radius = 0.0f;
}

void ERCharacter::Load(EFile& file) { Load(file, file.GetBytesLeft()); }

bool ERCharacter::Load(EFile& file, uint32_t length)
{
    Clear();
    EEntryFile entry(file, length);
    if (ReadEntry(entry)) return true;
    Clear();
    return false;
}

void ERCharacter::Refresh(EFile* file)
{
    if (file) Load(*file);
}

// The console trusted the node count; it is checked against the bytes left,
// a node needing at least its fixed parts and a terminator.
bool ERCharacter::ReadEntry(EEntryFile& entry)
{
    EDataHeader header;
    if (!header.Read(entry, kCharacterSignature, kCharacterVersion, kCharacterVersion)) {
        EString dropped;
        if (!ReadTerminatedText(entry, dropped)) return false;
    }
    uint32_t count = 0;
    // The least node is 8 + 157 + 1 = 166 bytes, so with 1000 bytes left a count of 6 passes and 7
    // is refused, before any memory is asked for.
    if (!ReadBE32(entry, count) || !CheckCountFits(entry, count, kCharacterNodeLeastSize)) return false;
    m_nodes.SetSize(int32_t(count), 0);
    // A size other than the one asked for is how a failed allocation shows.
    if (m_nodes.GetSize() != int32_t(count)) return false;
    for (int32_t i = 0; i < int32_t(count); ++i) {
        if (!ReadNode(entry, i)) return false;
    }
    using B = CharacterBoundsLayout;
    TStoredRecord<B> bounds;
    if (!ReadStoredRecord(entry, bounds)) return false;
    m_boundSphere = EBoundSphere(EVec3(bounds.Get<B::vCenterX>(), bounds.Get<B::vCenterY>(), bounds.Get<B::vCenterZ>()),
                                 bounds.Get<B::radius>());
    m_radius = bounds.Get<B::m_radius>();
    return true;
}

// The animation controller walks the nodes parents first and indexes by
// parent and child: a parent must be an earlier node (node 0 is the root)
// and a child a node of the character.
bool ERCharacter::ReadNode(EEntryFile& entry, int32_t index)
{
    ECharacterNode& node = m_nodes[index];
    TStoredRecord<CharacterNodeHeadLayout> head;
    if (!ReadStoredRecord(entry, head)) return false;
    node.nParentIndex = head.Get<CharacterNodeHeadLayout::nParentIndex>();
    // Node 3 may name 0, 1 or 2 as its parent. Node 0 is exempt and keeps whatever value is
    // stored.
    if (index > 0 && (node.nParentIndex < 0 || node.nParentIndex >= index)) return false;
    const uint32_t children = head.Get<CharacterNodeHeadLayout::childCount>();
    if (!CheckCountFits(entry, children, kCharacterWordSize)) return false;
    node.childIndices.SetSize(int32_t(children), 0);
    if (node.childIndices.GetSize() != int32_t(children)) return false;
    for (uint32_t c = 0; c < children; ++c) {
        uint32_t child = 0;
        // Children may come later than this node, because the array already has its full size. The
        // unsigned comparison also refuses a stored -1.
        if (!ReadBE32(entry, child) || child >= uint32_t(m_nodes.GetSize())) return false;
        node.childIndices[c] = int32_t(child);
    }

    using B = CharacterNodeBodyLayout;
    TStoredRecord<B> body;
    if (!ReadStoredRecord(entry, body)) return false;
    node.vPivot = EVec3(body.Get<B::vPivotX>(), body.Get<B::vPivotY>(), body.Get<B::vPivotZ>());
    node.qLocal = EQuat(body.Get<B::qLocalX>(), body.Get<B::qLocalY>(), body.Get<B::qLocalZ>(), body.Get<B::qLocalW>());
    // Any non-zero byte becomes 1.
    node.localRotIsIdentity = body.Get<B::localRotIsIdentity>() != 0 ? 1 : 0;
    ReadMatrix<B::mLocalRot>(body, node.mLocalRot);
    ReadMatrix<B::mInvLocalRot>(body, node.mInvLocalRot);
    return ReadTerminatedText(entry, node.name);
}
