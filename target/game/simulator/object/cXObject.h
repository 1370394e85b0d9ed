// cXObject: one simulated object on a lot. It is a tree machine (TreeZad)
// that dispatches its primitives through ObjectPrimitives, and it holds the
// object's state: its 72 data fields, three attribute arrays, eight temps,
// place, rectangle, level, slots and flags. The object module makes, numbers
// and ticks objects; trees read and write the object's operands through
// InterpValue and InterpWriteValue, and compare or assign them with the
// Expression primitive (TryExpression).
#pragma once

#include "common/base/core/ELocString.h"
#include "target/game/simulator/core/OrvelVariableSet.h"
#include "target/game/simulator/machine/PrimitiveDispatch.h"
#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/object/FindGoodLocationParams.h"
#include "target/game/simulator/object/PlacementRecord.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjFnTable.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/utility/CTilePt.h"
#include "target/game/simulator/utility/FTilePt.h"
#include "target/game/simulator/utility/FTileRect.h"
#include "target/game/weather/Weather.h"

#include <cstdint>
#include <vector>

class BString2;
class CatalogResource;
class ITreeTable;
class Neighbor;
class ObjectFolder;
class ObjectModule;
class ReconBuffer;
class RelMatrix;

// Two Newton steps from a fixed first guess: cheap, and the same result on
// every machine.
float ApproxSqrt(float x);
// A free tile next to loc (one of the eight around it, in compass order)
// where obj may be placed with the container and slot given; loc becomes
// that tile. False, loc unchanged, when none will do.
bool TryFindSafeLocForVok(cXObject* obj, FTilePt& loc, int32_t level, cXObject* container, int32_t slot);

// Where an operand's value lives, for writing it back: a 16-bit word, or a
// field of an object's data set, named by (set, field) because the set may
// move the field on a write. A float operand (a motive) has its own float
// address beside it.
class OperandRef {
public:
    OperandRef() = default;
    static OperandRef Word(int16_t* p)
    {
        OperandRef r;
        r.m_pWord = p;
        return r;
    }
    static OperandRef Field(OrvelVariableSet* set, int32_t field)
    {
        OperandRef r;
        r.m_pSet = set;
        r.m_Field = field;
        return r;
    }

    bool IsNull() const { return !m_pWord && !m_pSet; }
    bool IsField() const { return m_pSet != nullptr; }
    int16_t Read() const { return m_pWord ? *m_pWord : m_pSet ? (*m_pSet)[m_Field] : 0; }
    // A word is stored; a field goes through its set.
    void Write(int16_t value)
    {
        if (m_pWord) *m_pWord = value;
        else if (m_pSet) m_pSet->WriteVar(m_Field, value);
    }

private:
    int16_t* m_pWord = nullptr;
    OrvelVariableSet* m_pSet = nullptr;
    int32_t m_Field = 0;
};

class cXObject : public TreeZad, public ObjectPrimitives {
public:
    enum MiscFlag : uint32_t {
        kMF_HiliteMask = 0x001F,
        kMF_KilledOutOfWorld = 0x0040,
        kMF_OutOfWorld = 0x0080,
        kMF_ErrorPending = 0x0100,
        kMF_InCleanup = 0x0800,
        kMF_KillWithoutCleanup = 0x1000,
    };
    enum ObjAnimFlags : int16_t {
        kUseObjAnimTable = 1,
        kRunImmediate = 2,
        kObjAnimRestart = 4,
        kObjAnimEngaged = 8,
    };

    static constexpr int32_t kNumTemps = 8;
    static constexpr int32_t kDefaultNumAttr = 8;
    static constexpr int16_t kGlobalInitTreeID = 271;
    static constexpr int16_t kGlobalMainTreeID = 391;
    static constexpr int32_t kMaxOwner = 68;
    static constexpr float kSyncTimeOut = 3.0f;

    static int32_t gPersonWidth;
    static bool sFreeWill;
    static bool sFreeWillClassic;
    static TreeReturnCode overrideDialogReturnCode;
    static const int32_t sXDirTable[9];
    static const int32_t sYDirTable[9];
    // The scratch range that owners 12, 28 and 29 hand out while check-tree
    // advertisements are not allowed.
    static int16_t sScratchRange;
    // The last name the player typed, saved with the lot's objects.
    static BString2 sLastUserTypedName;
    // The camera animation being loaded for an object's camera move; 0 when
    // none.
    static int32_t sCameraAnimPending;

    cXObject(ObjSelector* selector, ObjectModule* module);
    ~cXObject() override;

    // Tests: the statics back to their first values.
    static void ResetStaticsForTest();

    // The machine.
    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override;
    void Error(int16_t code) override;
    bool Simulate(int32_t) override;
    bool ObjectHasError() override { return GetError() != 0; }
    void ClearObjectError() override { ClearError(); }
    void HandleError() override;
    NodeAction HandleBreakpoint(StackElem* frame, int16_t node) override
    {
        return TreeZad::HandleBreakpoint(frame, node);
    }

    // Lifecycle. The machine's own Initialize sizes its stack and stays
    // callable beside the object's.
    using TreeZad::Initialize;
    virtual void Initialize();
    virtual void Reset(bool simonce);
    void JustBorn();
    virtual void PostLoad(int32_t version, Globs::TransitionType transitionType);
    virtual void PreSave() {}

    // The object's save record, read, written or counted by one routine.
    // placeHolder: the object stands in for a type that is gone, so it keeps
    // every saved value and faces 0.
    static constexpr int32_t kReconTypeXOBJ = 0x584F424A;  // 'XOBJ'
    virtual void ReconStream(ReconBuffer* r, int32_t version, bool placeHolder);
    virtual int32_t ReconType() const { return kReconTypeXOBJ; }
    void ReconHeader(ReconBuffer* r, int32_t version);
    void ReconSlots(ReconBuffer* r, int32_t version);
    virtual void Cleanup(cXObject* respect);
    // Asks the module to kill this object.
    void Kill();
    virtual bool GosubObjectTree(cXObject* other, int16_t* stck, int16_t treeID, bool flag);

    TreeReturnCode RunTree(ObjEntryPoint ep, int16_t stackObjectID, int16_t* locals);
    // The tree of that name in the object's behaviour, with stack object 0.
    TreeReturnCode RunTree(const char* name);
    // The tree of that name in beh; false when it has none.
    bool RunTree(Behavior* beh, int16_t stackObjectID, const char* name, int16_t* locals);

    // Operands.
    TreeReturnCode InterpValue(int32_t ownerField, int32_t dataField, OperandRef* dataRef, float** floatRef,
                               int16_t* pResultValue, int16_t** breakRef);
    TreeReturnCode InterpWriteValue(int32_t owner, int32_t dataField, OperandRef* varToSet, int16_t valueToWrite);
    TreeReturnCode TryExpression(ExpressionParam expression) override;
    static void GetShortComboValue(uint8_t c, int32_t& owner, int32_t& index);
    int16_t GetValueFromShortOwnerCombo(uint8_t c);
    void SetValueInShortOwnerCombo(uint8_t c, int16_t value);
    static int32_t fround(float x);
    static bool OnOrvelSetFlagField1(cXObject* object, int32_t mask, bool before, bool after);

    // Weather: the damage an event does through the object's armour runs
    // its weather-effects tree.
    virtual void ApplyDamage(const Weather::DamageEvent& damage, int16_t nArmorMultiplier);
    virtual void CalcArmorAgainstDamage(const Weather::DamageEvent& damage, Weather::Armor& out);

    // The nearest tile, from the search's start outward, where the object
    // may stand; false when none is found within the search's bounds.
    bool FindGoodLocation(const FindGoodLocationParams& fglp, FTilePt* outLoc);
    // Distances to another object: in tiles, in sixteenths of a tile from
    // tile centres, and in tiles with penalties for impassable tiles and
    // other rooms on the way.
    float CalcShortDistance(cXObject* other) const;
    float CalcShortDistanceIn16thsOfTiles(cXObject* other);
    float CalcDistanceWithPentalties(cXObject* other) const;

    // The primitives that move objects: to a free place near something or
    // out of the world (16), and into another object's slot (43, 72).
    TreeReturnCode TryFindGoodLocation(StackElem* elem, XPrimParam param, TFGL_ACTIONS& action, FTilePt& location,
                                       int32_t& level, int16_t& relID) override;
    TreeReturnCode TryDropOnto(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TrySnapObject(StackElem* elem, XPrimParam param) override;
    // Whether the idle primitive may skip the object's ticks.
    bool AllowIdleOptimization();

    // Placement and containment.
    virtual void Pickup();
    virtual void Place(const FTilePt& loc, int32_t level, cXObject* container, int32_t slot);
    void Place(PlacementRecord* ps);
    void SetLocation(const FTilePt& loc, int32_t inLevel);
    virtual void ComputeRect(const FTilePt& inCenter, FTileRect* outRect);
    virtual void ForceLocation() {}
    virtual bool IsPartOfMe(cXObject* o) { return o == this; }
    virtual void GetNumTiles(int32_t& x, int32_t& y)
    {
        x = 1;
        y = 1;
    }
    int32_t GetTileWidth();

    // Placement tests: false with gPlacementError (and gPlacementConflict
    // when an object blocked) set; nothing is changed by a test.
    virtual bool CanPlace(const FTilePt& loc, int32_t level, cXObject* container, int32_t slot);
    bool CanPlaceSingleTile(const FTilePt& loc, int32_t level, cXObject* container, int32_t slot);
    bool TestPlace(PlacementRecord* ps);
    bool TestIntersection(const FTilePt& loc, int32_t inLevel);
    virtual void Turn(int32_t notches);
    // The player's rules; each clears gPlacementError first.
    virtual bool UserCanPlace(const FTilePt& newLoc, int32_t inLevel, cXObject* ontop, int32_t slotNum);
    virtual void UserPlace(const FTilePt& newLoc, int32_t inLevel, cXObject* ontop, int32_t slotNum);
    virtual bool UserCanPickup();
    virtual void UserPickup(bool);
    virtual bool UserCanDelete();

    cXObject* GetRootObject(const FTilePt& loc, int32_t level);
    cXObject* GetObstacleAtLocation(const FTilePt& loc, int32_t level, bool doorsAreObstacles);
    void ExtractContainedVoks();
    void UpdateChairFacing();
    static void UpdateChairFacing(ObjectModule* module, int32_t x, int32_t y, int32_t level);
    void UpdateWallAdjacency();
    uint8_t GetWallBlockFlags() const;
    static uint8_t GetWallBlockFlagsAtTile(const CTilePt& pt, int32_t direction);
    int32_t GetRequiredSegment() const;
    // Tells the drawable, and those of the objects held in first slots down
    // the chain, that the object now stands where it was put.
    void VokObjectPlaced(IVokInstance* inst);
    bool IsInteractionLeader() const;
    cXObject* GetInteractionLeader();
    virtual bool IsInteractionTile(bool requireInWorld);
    bool IsContained() { return GetContainer() != nullptr; }
    int32_t GetGUID() const;
    void GetPlacementRecord(PlacementRecord* ps);
    void GetPlacementInfo(FTilePt* loc, int32_t* level, cXObject** container, int16_t* slot, bool* inWorld);
    void HierGetSite(HierarchySite* site);
    void HierSetSite(const HierarchySite* site);
    void HierSever();
    cXObject* HierGetObject(const HierarchySite* site);
    cXObject* HierGetParent();
    cXObject* HierGetChild(int32_t i);
    int32_t HierCountSlots() const { return int32_t(fHierSlots.size()); }
    cXObject* GetNextObjectSibling() { return HierGetChild(0); }
    cXObject* GetPrevObjectSibling();
    cXObject* GetContainer();
    // The bottom of the stack the object stands in.
    cXObject* FirstOfStack();
    int16_t GetContainerID();
    // The container's object slot that holds the object (or the bottom of
    // its stack); -1 for none.
    int32_t GetContainedSlotNum();
    ObjectSlot* GetObjectSlot(int32_t i);
    cXObject* GetContainedObject(int32_t i);
    int32_t CountObjectSlots() const { return HierCountSlots() - 1; }
    // Hierarchical slot i (0 the stack above), null past the last.
    ObjectSlot* GetHierSlot(int32_t i) { return i >= 0 && i < HierCountSlots() ? &fHierSlots[size_t(i)] : nullptr; }

    // Data and attributes; callers pass valid indices.
    int16_t GetData(int32_t index) const { return fData[index]; }
    void SetData(int32_t index, int16_t value) { fData.WriteVar(index, value); }
    virtual bool ContainsData(int32_t index) const { return fData.Contains(index); }
    OrvelVariableSet& GetDataSet() { return fData; }
    int16_t GetAttr(int32_t i) const { return fAttrs[i]; }
    void SetAttr(int32_t n, int16_t value) { fAttrs[n] = value; }
    int16_t GetSemiAttr(int32_t i) const { return fSemiAttrs[i]; }
    int16_t GetStaticAttr(int32_t i) const { return fStaticAttrs[i]; }
    int32_t GetNumAttr() const { return fNumAttr; }
    int32_t GetNumSemiAttr() const { return fNumSemiAttr; }
    int32_t GetNumStaticAttr() const { return fNumStaticAttr; }
    const int16_t* GetSemiAttrs() const { return fSemiAttrs; }
    int16_t* GetStaticAttrs() { return fStaticAttrs; }
    void ClearAttributes();
    int16_t GetTemp(int32_t i) const { return fTemp[i]; }
    void SetTemp(int32_t i, int16_t value) { fTemp[i] = value; }
    int16_t GetNumDynSprites() const { return fNumDynSprites; }
    int16_t GetDynSpriteFlag(int32_t i) const { return fDynSpriteFlags[i]; }

    int16_t GetFlags() const { return GetData(8); }
    bool IsBeingKilled() const { return (GetData(8) & 0x0001) != 0; }
    bool HasZeroExtent() const { return (GetData(8) & 0x0004) != 0; }
    bool IsOccupied() const { return (GetData(8) & 0x0020) != 0; }
    bool IsBurning() const { return (GetData(8) & 0x0200) != 0; }
    bool IsFireproof() const { return (GetData(8) & 0x0800) != 0; }
    bool GetWasPlacedByPlayer() const { return (GetData(8) & 0x4000) != 0; }
    void SetWasPlacedByPlayer(bool on) { SetDataBit(8, 0x4000, on); }
    void SetBeingKilled(bool on) { SetDataBit(8, 0x0001, on); }
    bool CanBurn() const { return (GetData(40) & 0x0020) != 0; }
    bool CanContributeLight() const { return (GetData(40) & 0x0400) != 0; }
    bool WaterSurfacePlacement() const { return (GetData(42) & 0x0080) != 0; }
    int16_t GetWallPlacementFlags() const { return GetData(13); }
    int16_t GetObjectLightSource() const { return GetData(16); }
    int16_t GetLightingContribution() const { return GetData(51); }
    uint16_t GetRoom() const { return uint16_t(GetData(29)); }
    bool ZadIndependent() const { return GetData(60) != 0; }
    bool GetObjAnimFlag(ObjAnimFlags flag) const { return (GetData(56) & flag) != 0; }
    void SetObjAnimFlag(ObjAnimFlags flag, bool on) { SetDataBit(56, uint16_t(flag), on); }
    bool CanIntersectPeople() const;
    uint8_t GetColorIndex() const { return uint8_t(GetData(55)); }
    uint8_t SetColorIndex(uint8_t index);
    int16_t GetDirecion() const { return GetData(1); }
    int16_t GetReverseDirecion() const { return int16_t((GetData(1) + 4) % 8); }

    // Identity and kind.
    int16_t GetID() const { return fID; }
    void SetID(int16_t id) { fID = id; }
    cXObject* GetNext() const { return fNext; }
    void SetNext(cXObject* next) { fNext = next; }
    ObjectModule* GetModule() const { return fModule; }
    cXObject* GetFirst() const;
    cXObject* GetObjectFromID(int16_t id) const;
    ObjSelector* GetSelector() const { return fObjSel; }
    ObjDefinition GetDef() const { return fDef; }
    int16_t GetType() const;
    int16_t GetHeight() const;
    int16_t GetStyle() const;
    int16_t GetBuildModeType();
    RelMatrix* GetRelMatrix() const { return fInstMatrix; }
    bool IsPerson() const { return GetType() == 2; }
    bool IsStructure() const { return GetType() == 5; }
    bool IsVehicle() const { return GetType() == 12; }
    bool IsRoof() const { return GetType() == 14; }
    bool IsHutObject() const { return GetType() == 17; }
    bool IsMultiTile() const;
    bool IsPortal() { return GetType() == 8 && GetPortal() != nullptr; }
    bool IsWindow() { return GetType() == 8 && GetTreeID(kOEP_portal) == 0; }
    bool IsGate() { return GetType() == 8 && GetHeight() == 1 && GetTreeID(kOEP_portal) != 0; }
    bool IsDoor() { return GetType() == 8 && GetHeight() == 2 && GetTreeID(kOEP_portal) != 0; }
    bool IsChair();
    bool RequiresWallAdjacency();

    const FTilePt& GetLocation() const { return fLocation; }
    virtual FTilePt GetAverageLocation() { return fLocation; }
    float GetElevation() const { return fElevation; }
    void SetElevation(float e) { fElevation = e; }
    const FTileRect& GetRect() const { return fRect; }
    int32_t GetLevel() const { return fLevel; }
    void SetLevel(int32_t level) { fLevel = level; }
    CTilePt GetCTilePt() const { return CTilePt(fLocation.x.Integer(), fLocation.y.Integer(), fLevel); }
    bool IsInWorld() const { return fLocation.x.Integer() >= 1 && fLocation.y.Integer() >= 1; }
    void SetDirectControl(bool on) { m_bDirectControl = on; }

    bool GetMiscFlag(uint32_t flag) const { return (fMiscFlags & flag) != 0; }
    void SetMiscFlag(uint32_t flag, bool on) { fMiscFlags = (fMiscFlags & ~flag) | (on ? flag : 0u); }
    int32_t GetHilite() const { return int32_t(fMiscFlags & kMF_HiliteMask); }
    void SetHilite(int32_t level);

    void SetIdleStatus(int32_t status);
    int32_t GetIdleStatus() const;
    void ClearIdleStatus();

    int32_t GetNumRoutingSlots() const { return int32_t(fRoutingSlots.size()); }
    RoutingSlot* GetRoutingSlot(int32_t i) { return &fRoutingSlots[size_t(i)]; }
    void SetRoutingSlot(int32_t i, const RoutingSlot& slot) { fRoutingSlots[size_t(i)] = slot; }
    virtual SpriteSlot* GetSpriteSlot() { return GetSpriteSlot(0u); }
    // Null for a slot the object does not have.
    virtual SpriteSlot* GetSpriteSlot(unsigned int i)
    {
        return i < fSpriteSlots.size() ? &fSpriteSlots[i] : nullptr;
    }

    // The type's tables.
    int16_t GetTreeID(ObjEntryPoint ep);
    ObjFnTable* GetFnTable() { return fObjSel ? fObjSel->GetFnTable() : nullptr; }
    ITreeTable* GetTreeTab() { return fObjSel ? fObjSel->GetTreeTable() : nullptr; }
    Behavior* GetBehavior() const { return fObjSel ? fObjSel->GetBehavior() : nullptr; }
    ObjectFolder* GetFolder() const { return fObjSel ? fObjSel->GetFolder() : nullptr; }
    static int16_t GetGlobalInitTreeID() { return kGlobalInitTreeID; }
    static int16_t GetGlobalMainTreeID() { return kGlobalMainTreeID; }
    static int32_t GetPersonWidth() { return gPersonWidth; }

    // Worth, age and scores.
    bool IsBuilt() const;
    bool IsFromCatalog() const;
    bool IsDeletedByEvict();
    int32_t GetCurrentValue();
    void DayPassed();
    void UpdateAge();
    void ApplyDepreciation();
    void CalcRoomScoreImpact();
    void UpdateZadFlags();
    bool CanChooseAutonomously();
    bool IsOwnedBy(Neighbor* n) const;

    // The catalogue entry; the object releases one it made itself.
    CatalogResource* GetObjectCatalogResource();
    CatalogResource* GetCachedObjectCatalogResource() const { return fCatalogResource; }
    // Empty texts without a catalogue entry.
    ELocString GetObjectCatalogName();
    ELocString GetObjectCatalogShortName();
    void ClearCachedObjectCatalogResource();

    // Synchronised animation.
    bool SetSyncObject(int8_t operand, cXObject* owner_object);
    int32_t SyncObjectIsReady(int8_t operand, float* animPosOverrideSecs);
    int32_t SyncObjectIsReady(float* animPosOverrideSecs);
    cXObject* GetSyncObject() const;
    void ClearSyncObject();
    bool WaitingForSync() const { return m_WaitingForSync; }
    void SetSyncAnimStartFrame(int32_t frame) { m_SyncAnimStartFrame = frame; }
    float GetSyncTimeOut() const { return m_SyncTimeOut; }

    static void SetFreeWill(bool b);
    static void SetFreeWillClassic(bool b);
    static bool GetFreeWill() { return sFreeWill; }

    bool HaveGraphicsBeenTagged()
    {
        const bool was = m_taggedGraphicsField;
        m_taggedGraphicsField = false;
        return was;
    }
    void TagGraphicsField() { m_taggedGraphicsField = true; }

    static void SetOverrideDialogReturnCode(TreeReturnCode code) { overrideDialogReturnCode = code; }

protected:
    void ResetSyncFields();
    void SetDataBit(int32_t index, uint16_t mask, bool on)
    {
        const uint16_t v = uint16_t(GetData(index));
        SetData(index, int16_t(on ? (v | mask) : (v & ~mask)));
    }

    int16_t* fAttrs = nullptr;
    int32_t fNumAttr = 0;
    int16_t* fSemiAttrs = nullptr;
    int32_t fNumSemiAttr = 0;
    int16_t* fStaticAttrs = nullptr;
    int32_t fNumStaticAttr = 0;
    int16_t* fDynSpriteFlags = nullptr;
    int16_t fNumDynSprites = 0;
    int16_t fTemp[kNumTemps] = {};
    OrvelVariableSet fData;
    ObjectModule* fModule = nullptr;
    cXObject* fNext = nullptr;
    RelMatrix* fInstMatrix = nullptr;
    int16_t fID = 0;
    FTilePt fLocation;
    float fElevation = 0.0f;
    FTileRect fRect;
    int32_t fLevel = 0;
    uint32_t fMiscFlags = 0;
    ObjDefinition fDef;
    ObjSelector* fObjSel = nullptr;
    std::vector<ObjectSlot> fHierSlots;
    std::vector<RoutingSlot> fRoutingSlots;
    std::vector<SpriteSlot> fSpriteSlots;
    bool m_bDirectControl = false;
    // The partner by id, resolved at each use, so a killed partner reads as
    // none instead of leaving a dangling pointer.
    int16_t m_SyncObject = 0;
    float m_SyncTimeOut = 0.0f;
    bool m_WaitingForSync = false;
    int32_t m_SyncAnimStartFrame = 0;
    bool m_taggedGraphicsField = false;
    CatalogResource* fCatalogResource = nullptr;
    bool fOwnsCatalogResource = false;
    bool fHandlingError = false;

private:
    // The most steps a walk along saved hierarchy links may take.
    int32_t HierWalkLimit() const;
    // moved: the ids already moved by this placement, each moved once.
    void MoveWithContents(const FTilePt& loc, int32_t inLevel, std::vector<int16_t>& moved);
    // Step 2 of TestPlace for a person: may it step onto the target tile?
    bool PersonMayStandOn(const FTilePt& loc, uint8_t targetFlags);
    bool SlotFits(cXObject* container, int32_t slotNum, int32_t* height);
    // One neighbour of TestIntersection: 0 to skip it, else the test's code.
    int32_t IntersectionCode(cXObject* q, const FTileRect& rect, bool onOwnTile);
    // searched: the ids of the objects met so far in this walk.
    void ExtractContainedVoks(std::vector<int16_t>& searched);
    bool UserCanPickup(int32_t depthLeft);
    // One operand owner's read: value, and where to write it back.
    TreeReturnCode ReadOperand(int32_t owner, int32_t index, OperandRef* ref, float** floatRef, int16_t* value);
    cXObject* StackObject();
    // The variants of TryFindGoodLocation that need more than a few lines.
    struct PlacementSearch;
    TreeReturnCode FinishPlacement(const PlacementSearch& s, cXObject* obj, const FTilePt& point, TFGL_ACTIONS a);
    TreeReturnCode PlaceByOrientation(const PlacementSearch& s, cXObject* obj);
    TreeReturnCode PlaceByRandomTile(const PlacementSearch& s, cXObject* obj);
    TreeReturnCode PlaceOverlapping(const PlacementSearch& s, cXObject* obj, cXObject* rel);
    // One probe of FindGoodLocation: the search's tile rules, then CanPlace.
    bool ProbeFits(const FindGoodLocationParams& fglp, const FTilePt& probe, int32_t level, uint16_t origRoom);
    // The partner's answer once this object has counted its wait.
    int32_t SyncStep(cXObject* partner, float* animPosOverrideSecs);

public:
    // The primitives of what the player sees and hears
    // (cXObjectAnimPrimitives.cpp): the passive-influence animation (44), an
    // object animation (55), camera moves (40), particle effects (61), sounds
    // (23, 48) and synchronised audio (21).
    TreeReturnCode TryAnimate(StackElem* elem, AnimateNewParam param) override;
    TreeReturnCode TryAnimateObject(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryCameraControl(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryParticleEffect(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryPlaySound(StackElem* elem, PlaySoundParam param) override;
    TreeReturnCode TryKillSounds(StackElem* elem, KillSoundsParam param) override;
    TreeReturnCode TrySyncAudio(StackElem* elem, XPrimParam param) override;
    // Drops the camera moves' default dummies and object matrices.
    static void ResetCameraStaticsForTest();
public:
    // Travelling to another lot (cXObjectLotTransitionPrimitives.cpp): the
    // primitive (69), the family's move and the hub's flags for leaving, and
    // objects made outside the world for inventory choices.
    TreeReturnCode TryLotTransition(StackElem* elem, XPrimParam param) override;
    void TransitionToLot(int16_t lot, int16_t kind, int16_t transitionID);
    virtual void TransitionToNewHouse(int16_t house, int16_t kind, int16_t unused);
    // The id of a new out-of-world object of the type; 0 for GUID 0 or a
    // type the folder does not know.
    int16_t CreateOOWObjectByGuid(int32_t guid);

public:
    // The texts and pictures trees show (cXObjectTextPrimitives.cpp): the
    // token expander, a menu entry or current action (50) and balloons (41).
    // The expander fills the tokens of text from the frame (which may be
    // null); outId and outSelector, when given, get whom the text names.
    void ParseUIString(BString2& text, StackElem* frame, int16_t* outId, ObjSelector** outSelector, bool preview);
    TreeReturnCode TryMakeActionString(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TrySetBalloon(StackElem* elem, XPrimParam param) override;

    // Progress and possessions (cXObjectGoalPrimitives.cpp): goals (56),
    // plan events (47), family inventories (70) and clothing (54).
    TreeReturnCode TryCompleteGoal(StackElem* elem, CompleteGoalParam param) override;
    TreeReturnCode TryNotifyPlans(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryFamilyInventory(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryManageClothing(StackElem* elem, XPrimParam param) override;
    // The generic call's step back to the previous person.
    static void ChangeSelectedVokL();

public:
    // The primitives of the world's slow state (cXObjectMotivePrimitives.cpp).
    TreeReturnCode TryRelationship(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryRelationship2(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryFind5WorstMotives(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TrySetMotiveDelta(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryRoomEffect(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryMemory(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryPassiveInfluence(StackElem* elem, XPrimParam param) override;
    // The motives a timed or influence delta may drive.
    static bool MotiveTakesDeltas(int32_t motive);
    // Where a relationship value lives: the store and the other party's key.
    struct RelationshipStore {
        RelMatrix* store = nullptr;
        int32_t key = 0;
    };

private:
    // The store and key of a relationship pair, the access reported; true,
    // or the tree error raised.
    TreeReturnCode RelationshipTarget(StackElem* elem, int32_t pair, int32_t third, bool useNeighbors,
                                      int32_t valueNumber, bool refuseReserved, bool doSet, RelationshipStore& t);

public:
    // The lifecycle and movement primitives (cXObjectLifecyclePrimitives.cpp):
    // idle, grab, drop, update, random, distance, direction, tree break, kill,
    // snap, notify and check.
    TreeReturnCode TryIdle(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryGrab(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryDrop() override;
    TreeReturnCode TryUpdate(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryRandom(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryDistanceTo(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryDirectionTo(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryTreeBreak(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryKillObject(StackElem* elem, XPrimParam param, int16_t& killedID) override;
    TreeReturnCode TrySnap(StackElem* elem, XPrimParam param) override;
    // Moves me to position with the facing given; false (gPlacementError may
    // say why) when a room, a wall or the placement test refuses.
    TreeReturnCode TrySnap(const FTilePt& position, int32_t level, cXObject* container, int32_t slot, bool ignoreRooms,
                           int32_t facing, bool useFootprint);
    TreeReturnCode TryNotifyStackObject(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryCheckObject(StackElem* elem, XPrimParam param) override;

public:
    // The primitives that create objects and start fires (cXObjectCreatePrimitives.cpp): 42, 51 and 9.
    TreeReturnCode TryCreateObject(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryPreloadObject(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryBurn(StackElem* elem, XPrimParam param) override;

public:
    // Reaching beyond the object (cXObjectCallPrimitives.cpp): another tree by name (28), an interaction for a
    // person (13), a user event (35), the tutorial (10), the budget (25), and the walk that shows every object's
    // dialogs once (generic sub-call 33).
    TreeReturnCode TryCallNamedTree(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryPushAction(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryUserEvent(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryTutorial(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryBudget(StackElem* elem, XPrimParam param) override;
    TreeReturnCode ShowAllObjectDialogs(StackElem* elem, XPrimParam* param);
    // Tests: the dialog walk back to its start.
    static void ResetDialogWalkForTest();

public:
    // Dialogs, custom screens, the job HUD and input listeners (cXObjectDialogPrimitives.cpp).
    // flag: the walk that shows every object's dialog, not a tree, asks.
    TreeReturnCode TryDialog(StackElem* elem, XPrimParam param, bool flag) override;
    TreeReturnCode TryCustomUI(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryHUDCreate(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryHUDAddItem(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryHUDManage(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryListenForInput(StackElem* elem, XPrimParam param) override;
    // A dialog operand's string fields that hold 255 take their index from
    // my temps (message 0, title 1, yes 2, no 3, cancel 4).
    void RewriteDialogParamIndices(TStoredRecord<DialogParamLayout>& p) const;
    // A custom screen is open and has not answered.
    static bool sbModalDialogDisplayed;

    // The primitives that walk and test the world (cXObjectSearchPrimitives.cpp): 31, 14, 20, 32 and 19.
    TreeReturnCode TrySetToNext(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryFindFunctionalObject(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryCallFunctionalTree(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryTestObjectType(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryIsPersonInArea(StackElem* elem, XPrimParam param) override;

public:
    // The generic call to game services without a primitive of their own (cXObjectGenericPrimitives.cpp): 1.
    TreeReturnCode TryGenericVokCall(StackElem* elem, XPrimParam param) override;
    // The bytes of a route's transition list that the generic call reads.
    static constexpr int32_t kLotPathBytes = 30;
    // The transition by which a route's list arrives: its last id; false for
    // an empty list or one that fills the buffer without an end.
    static bool ArrivalTransitionOfPath(const uint8_t* path, int16_t& transition);

private:
    TreeReturnCode SwapSeatedPeople(int16_t stackID);
    TreeReturnCode MoveNeighborIntoFamily(int16_t neighborID);
    TreeReturnCode StorySequence();
    TreeReturnCode WardrobeRequest();
    TreeReturnCode MarkTiles(int16_t stackID);
    TreeReturnCode MoveNeighborIntoFreeFamily();
    TreeReturnCode DropCatalogResources(int16_t stackID);
    TreeReturnCode WallBetweenObjects();
    TreeReturnCode RouteOfNeighborToThisLot();
    // The id of the crafting plan of the object's type; 0 when none.
    int16_t PlanIDOfObject(cXObject* obj);
};

// The name of job HUD control 0..5, null for any other index.
const char* GetJobHUDControlName(int16_t index);
void ResetJobHUDControlNamesForTest();

// Puts one fire of the type on the object's tile, centred; false when either
// is missing, the tile burns already or the fire cannot be placed there.
bool StartFireAtObjectLoc(cXObject* obj, ObjSelector* fire);
