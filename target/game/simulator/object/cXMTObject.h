// cXMTObject: one tile's part of an object that covers several tiles. The
// parts form a chain from the lead, which gives the object's place and
// direction; every other part keeps its tile offset from the lead, turned
// with the lead's direction. Placing, picking up, turning and testing any
// part acts on the whole chain.
#pragma once

#include "target/game/simulator/object/ObjectIterator.h"
#include "target/game/simulator/object/cXObject.h"

#include <cstdint>

class cXMTObject : public cXObject {
public:
    cXMTObject(ObjSelector* sel, cXMTObject* lead, ObjectModule* module);
    ~cXMTObject() override;

    void SetLeader(cXMTObject* lead);
    void RemoveFromChain();
    cXMTObject* GetFirstMultiTileObject() { return fLeadObject ? fLeadObject : this; }
    cXMTObject* GetNextMultiTileObject() const { return fMultiNext; }
    bool IsLeadObject() const { return !fLeadObject || fLeadObject == this; }

    void Initialize() override;
    // Any part resets the whole chain, from its lead, so that the init trees
    // run once the offsets are known again.
    void Reset(bool simonce) override;
    void PostLoad(int32_t version, Globs::TransitionType transitionType) override;
    virtual void AssignOffsets();
    void Turn(int32_t notches) override;
    bool CanPlace(const FTilePt& newLoc0, int32_t inLevel, cXObject* ontop, int32_t slotNum) override;
    void Place(const FTilePt& loc, int32_t level, cXObject* container, int32_t slot) override;
    using cXObject::Place;
    void Pickup() override;
    bool IsPartOfMe(cXObject* o) override;
    void GetNumTiles(int32_t& w, int32_t& h) override;

    bool UserCanPlace(const FTilePt& newLoc, int32_t inLevel, cXObject* ontop, int32_t slotNum) override;
    void UserPlace(const FTilePt& newLoc, int32_t inLevel, cXObject* ontop, int32_t slotNum) override;
    bool UserCanPickup() override;
    // With the flag set a dynamic part leaves its run first.
    void UserPickup(bool leaveRun) override;
    bool UserCanDelete() override;
    FTilePt GetAverageLocation() override;
    // From this part on, the first part its type marks as the anchor.
    virtual cXMTObject* GetAnchorTile();

    // The drawable that shows this part: its own, else one the chain shares
    // (one model for the whole object) or the one of its interaction group
    // (one model per part).
    IVokInstance* GetIVokInstance() override;
    IVokInstance* GetIVokInstanceBaseVer() { return TreeZad::GetIVokInstance(); }

    // Identical dynamic parts side by side merge into one chain and learn
    // which neighbours belong to it.
    bool IsDynamic() { return GetTreeID(kOEP_mtAdjUpdate) != 0; }
    void MergeDynamic(cXMTObject* other);
    void MergeInPlace();
    void RemoveFromDynamic();
    void UpdateAllAdjacecy();
    void UpdateDynAdjacency();

    int32_t GetXOff() const { return fXOff; }
    int32_t GetYOff() const { return fYOff; }
    int32_t GetLevelOff() const { return fLevelOff; }
    // A part standing for another object's part (the build tools' grid)
    // takes that part's offsets as they are.
    void SetOffsets(int32_t x, int32_t y, int32_t level)
    {
        fXOff = x;
        fYOff = y;
        fLevelOff = level;
    }
    // A part whose place in the group no type describes (the hut preview's
    // tiles) is given it; AssignOffsets turns it with the lead.
    void SetNormOffsets(int32_t x, int32_t y, int32_t level)
    {
        fNormXOff = x;
        fNormYOff = y;
        fNormLevelOff = level;
    }

    static constexpr int32_t kReconTypeXMTO = 0x584D544F;  // 'XMTO'
    // The object's record, then the offsets and the lead's id.
    void ReconStream(ReconBuffer* r, int32_t version, bool placeHolder) override;
    int32_t ReconType() const override { return kReconTypeXMTO; }

private:
    // No chain is longer than the objects there are: a broken one ends.
    int32_t ChainLimit() const;
    FTilePt BaseOf(const FTilePt& loc) const;
    void ResetChain(bool simonce);

    cXMTObject* fMultiNext = nullptr;
    cXMTObject* fLeadObject = nullptr;
    int32_t fNormXOff = 0;
    int32_t fNormYOff = 0;
    int32_t fNormLevelOff = 0;
    int32_t fXOff = 0;
    int32_t fYOff = 0;
    int32_t fLevelOff = 0;

public:
    // The lead as linked, which a lead itself may or may not hold.
    cXMTObject* GetLeadLink() const { return fLeadObject; }
};

// The objects of a tile's chain at that level.
ObjectIterator ObjectsAtTile(const FTilePt& loc, int32_t level);
