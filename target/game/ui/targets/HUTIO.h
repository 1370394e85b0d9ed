// HUTIO: reads a hut recipe, keeps the hut's footprint preview (a chain of
// grid tiles, type 1079, one per footprint tile, offset from the recipe's
// middle) where the hut tool points, judges each spot and builds the hut.
// Least form until the recipe resources and the hut pieces are read: the
// recipe is the crafting table's row for the resource id, a spot is valid
// when every footprint tile lies in the lot and may be built on, and the
// hut is its floor laid over the footprint, kept in a record of built huts.
// Application thread only.
#pragma once

#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>
#include <vector>

class HutRecipe;
class cXMTObject;
class cXObject;

class HUTIO {
public:
    // The pattern the least hut lays on its footprint.
    static constexpr int32_t kHutFloorPattern = 1;

    struct BuiltHut {
        int32_t planId = 0;
        CTilePt origin;
        int32_t direction = 0;
    };

    HUTIO() = default;
    virtual ~HUTIO() = default;
    HUTIO(const HUTIO&) = delete;
    HUTIO& operator=(const HUTIO&) = delete;

    // False, the recipe left unread, for a null recipe or an id no plan of
    // the crafting table names.
    bool ReadHutRecipe(HutRecipe* recipe, uint32_t binaryGUID);
    // Turns a recipe-space tile about the recipe's middle tile by a quarter
    // turn count (0, 2, 4, 6); other values leave it as it was.
    static bool RotatePoint(const CTilePt& src, CTilePt& dst, int32_t sizeX, int32_t sizeY, uint32_t rotation);
    // False for a null or unread recipe or when no tile could be made.
    bool MakeHutPlacementObject(HutRecipe* recipe);
    // Every footprint tile, turned and moved to the origin, inside the lot.
    bool IsHutPlacementObjectInBounds(HutRecipe* recipe, const CTilePt& origin, int32_t rotation) const;
    bool IsValidFinalHutLocation(HutRecipe* recipe, const CTilePt& origin, int32_t rotation);
    // Out of bounds nothing moves and the answer is false; otherwise the
    // preview goes there and the answer is whether the hut may be built.
    bool PlaceHutPlacementObject(HutRecipe* recipe, const CTilePt& origin, int32_t rotation);
    void DeleteHutPlacementObject();
    // False for a null or unread recipe.
    bool PlaceHut(HutRecipe* recipe, const CTilePt& origin, int32_t rotation);
    void SetObjectInHand(cXObject* object) { m_objInHand = object; }

    cXMTObject* GetPlacementObject() const { return m_placementObject; }
    const std::vector<BuiltHut>& GetBuiltHuts() const { return m_builtHuts; }

private:
    // The lot tile under a footprint tile for that origin and turn.
    static CTilePt LotTile(const HutRecipe& recipe, const CTilePt& tile, const CTilePt& origin, int32_t rotation);
    void SetColor(const HutRecipe& recipe, const CTilePt& origin, int32_t rotation, bool valid);

    cXMTObject* m_placementObject = nullptr;
    cXObject* m_objInHand = nullptr;
    std::vector<BuiltHut> m_builtHuts;
};
