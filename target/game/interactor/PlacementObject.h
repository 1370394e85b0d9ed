// PlacementObject: the object an object tool carries and its grid, a chain
// of invisible tiles (type 1079) that mirrors the object's footprint and
// carries each tile's valid or invalid shading. The object is really in the
// world at the tool's tile while held, picked up and put down again at each
// tile change; a drop, a destroy or a reset empties the hand and kills the
// grid. Owned by ObjectManipulator; application thread only.
#pragma once

#include "target/game/interactor/InteractorPlacement.h"
#include "target/game/simulator/utility/FTilePt.h"

#include <cstdint>

class ObjSelector;
class cXMTObject;
class cXObject;

namespace InteractorModule {

class PlacementObject {
public:
    enum RotateDirection : int32_t { CW = 0, CCW = 1 };

    static constexpr uint32_t kGridTileGUID = 1079;
    static constexpr uint32_t kErrorSound = 0x6E2778B7;
    // The grid parts' miscellaneous flag that keeps them out of the lot's
    // own bookkeeping.
    static constexpr uint32_t kGridMiscFlag = 128;

    PlacementObject();

    cXObject* GetObjectInHand() const { return m_ObjInHand; }
    bool ObjectIsInHand() const { return m_ObjInHand != nullptr; }
    cXMTObject* GetGridObject() const { return m_pGridObjLead; }
    void GetOriginalPos(FTilePt& pos) const { pos = m_originalPos; }
    int16_t GetOriginalDir() const { return m_originalDir; }
    bool GetDrawOverrideFlag() const { return m_bDrawOverrideFlag; }
    const FTilePt& GetOverrideLocation() const { return m_bOverrideLocation; }
    void ClearDrawOverride();
    void Initialize() { ClearDrawOverride(); }

    // Refused while something is in hand or the lot's fire code is spent.
    bool CreateNewPlacementObjectFromGuid(uint32_t guid, uint8_t colourIndex);
    // Refused for a missing object or one the player may not pick up.
    bool GrabExistingObjectInstanceFromId(int16_t id);

    void Pickup();
    void Place(const FTilePt& tile, PlacementData& data);
    bool IsLegalToPlaceAtLocation(FTilePt& tile, PlacementData& data);
    // A refused drop plays the error sound and keeps the object in hand.
    bool Drop(PlacementData* data);

    bool CanObjectBeDestroyed();
    // The hand empties either way; an object the rules keep (see
    // DestroyObject) is then lost to the world unless evenUndeletable.
    bool Destroy(bool evenUndeletable = false);
    // Puts a grabbed object back where and as it was.
    void Reset();

    void ResetDirection();
    void SetDirection(int direction);
    void Rotate(RotateDirection direction);
    void ResetLocation();

    void SetShaderToValidState(bool valid);
    bool SetObjectColor(cXObject* object, uint8_t colour);

    void CreateGridObject(const FTilePt& tile, cXObject* object);
    cXMTObject* CreateGridTile(ObjSelector* type);
    bool InitializeGridObject(cXMTObject* tile);
    void AssignOffsetsToGridObject(cXMTObject* grid, cXObject* object);
    void DestroyGridObject(cXMTObject*& grid);

private:
    // The object's own placement, into the data's container slot when it
    // names one.
    void PlaceObjectAt(const FTilePt& tile, const PlacementData& data);

    cXObject* m_ObjInHand = nullptr;
    cXMTObject* m_pGridObjLead = nullptr;
    FTilePt m_originalPos;
    int16_t m_originalDir = 0;
    bool m_bDrawOverrideFlag = false;
    FTilePt m_bOverrideLocation;
};

}  // namespace InteractorModule
