// The save record of an object ('XOBJ') and of a multi-tile part ('XMTO'):
// one routine reads, writes or counts it, each field gated by the version
// of the stream it belongs to.
#include "target/game/simulator/object/cXObject.h"

#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RelMatrixImpl.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include <new>

namespace {

constexpr int32_t kOldAttrWords = 8;
constexpr int32_t kOldBlockWords = 32;

// A saved array of 16-bit values under its count. A count the array holds
// fills its start; a longer one replaces the array for a placeholder (whose
// type is gone, so the save is all there is) and is read and cut to the
// array otherwise. positiveOnly: a count of 0 or less reads nothing and,
// for a placeholder, leaves no array.
void ReconCountedWords(ReconBuffer* r, int16_t*& words, int32_t& count, bool placeHolder, bool positiveOnly)
{
    int16_t n = int16_t(count);
    r->Recon16(&n, 1);
    if (!r->IsReading()) {
        if (positiveOnly && n <= 0) return;
        r->Recon16(words, count);
        return;
    }
    if (positiveOnly && n <= 0) return;
    if (n < 0) return;
    // No stream holds more values than it has bits left.
    if (n > r->BitsLeft()) return r->SetFailed();
    if (n <= count) {
        r->Recon16(words, n);
        return;
    }
    int16_t* const saved = new (std::nothrow) int16_t[size_t(n)]();
    if (!saved) return r->SetFailed();
    r->Recon16(saved, n);
    if (placeHolder) {
        delete[] words;
        words = saved;
        count = n;
        return;
    }
    for (int32_t i = 0; i < count; ++i) words[i] = saved[i];
    delete[] saved;
}

}  // namespace

void cXObject::ReconHeader(ReconBuffer* r, int32_t version)
{
    r->Recon32(&fRect.top.whole, 1);
    r->Recon32(&fRect.left.whole, 1);
    r->Recon32(&fRect.bottom.whole, 1);
    r->Recon32(&fRect.right.whole, 1);
    r->Recon32(&fLocation.x.whole, 1);
    r->Recon32(&fLocation.y.whole, 1);
    if (version >= 25) r->Recon32(&fLevel, 1);
    if (version < 47) {
        int16_t id = fID;
        r->Recon16(&id, 1);
        // An object the module has numbered keeps its number: its table
        // slot and status word are under it.
        if (r->IsReading() && fID == 0) fID = id;
    }
    int16_t one = 1;
    r->Recon16(&one, 1);
    if (version == 55) {
        int32_t flags = int32_t(fMiscFlags);
        r->Recon32(&flags, 1);
        if (r->IsReading()) fMiscFlags = uint32_t(flags);
    }
}

void cXObject::ReconSlots(ReconBuffer* r, int32_t version)
{
    if (version < 5) return;
    int16_t m = int16_t(fHierSlots.size());
    r->Recon16(&m, 1);
    if (r->IsReading()) {
        if (m < 0 || 2 * int64_t(m) > r->BitsLeft()) return r->SetFailed();
        if (int32_t(fHierSlots.size()) < m) fHierSlots.resize(size_t(m));
    }
    for (int32_t i = 0; i < m; ++i) {
        int16_t reserved = 0;
        int16_t held = fHierSlots[size_t(i)].GetObjectID();
        r->Recon16(&reserved, 1);
        r->Recon16(&held, 1);
        if (r->IsReading()) fHierSlots[size_t(i)].SetObjectID(held);
    }
}

void cXObject::ReconStream(ReconBuffer* r, int32_t version, bool placeHolder)
{
    ReconHeader(r, version);
    if (version < 1) {
        // The old layout: eight attribute words, then a block whose first
        // eight words are the temporaries; the rest has no place today.
        int16_t attrs[kOldAttrWords] = {};
        int16_t block[kOldBlockWords] = {};
        for (int32_t i = 0; i < kOldAttrWords && i < fNumAttr; ++i) attrs[i] = fAttrs[i];
        for (int32_t i = 0; i < kNumTemps; ++i) block[i] = fTemp[i];
        r->Recon16(attrs, kOldAttrWords);
        r->Recon16(block, kOldBlockWords);
        if (r->IsReading()) {
            for (int32_t i = 0; i < kOldAttrWords && i < fNumAttr; ++i) fAttrs[i] = attrs[i];
            for (int32_t i = 0; i < kNumTemps; ++i) fTemp[i] = block[i];
        }
    }
    ReconCountedWords(r, fAttrs, fNumAttr, placeHolder, false);
    if (version >= 99) ReconCountedWords(r, fSemiAttrs, fNumSemiAttr, placeHolder, true);
    if (version >= 118) ReconCountedWords(r, fStaticAttrs, fNumStaticAttr, placeHolder, true);
    r->Recon16(fTemp, kNumTemps);
    fData.ReconStream(r, version);
    if (version <= 105) {
        int16_t retired = 0;
        r->Recon16(&retired, 1);
    }
    ObjectFolder* const folder = GetFolder();
    GetStack().ReconStream(r, version, folder ? folder->GetBehaviorFinder() : nullptr);
    if (fInstMatrix) {
        fInstMatrix->DoStream(r, version);
    } else {
        // An object without a matrix still keeps the stream in step.
        RelMatrixImpl empty;
        empty.DoStream(r, version);
    }
    ReconSlots(r, version);
    int32_t numDyn = fNumDynSprites;
    ReconCountedWords(r, fDynSpriteFlags, numDyn, placeHolder, false);
    fNumDynSprites = int16_t(numDyn);

    if (placeHolder) SetData(1, 0);
    if (IVokInstance* const drawable = GetIVokInstance()) {
        if (GetColorIndex() != 0) drawable->ModifyColor(GetColorIndex());
    }
}

void cXMTObject::ReconStream(ReconBuffer* r, int32_t version, bool placeHolder)
{
    cXObject::ReconStream(r, version, placeHolder);
    r->Recon32(&fXOff, 1);
    r->Recon32(&fYOff, 1);
    if (version >= 58) r->Recon32(&fLevelOff, 1);
    if (version >= 40) {
        r->Recon32(&fNormXOff, 1);
        r->Recon32(&fNormYOff, 1);
        r->Recon32(&fNormLevelOff, 1);
    }
    int16_t leadID = fLeadObject && fLeadObject != this ? fLeadObject->GetID() : int16_t(0);
    r->Recon16(&leadID, 1);
    if (!r->IsReading() || leadID == 0 || !fModule) return;
    // Only a lone part may join, and only another part that leads nothing
    // but its own chain: anything else would make the chain loop.
    cXObject* const named = fModule->GetObjectFromID(leadID);
    cXMTObject* const lead = named ? named->GetMTObject() : nullptr;
    if (!lead || lead == this || lead->fLeadObject || fLeadObject || fMultiNext) return;
    SetLeader(lead);
}
