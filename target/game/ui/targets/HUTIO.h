// HUTIO: reads a hut recipe resource (a binary resource, hut_recipe layout)
// into a HutRecipe, keeps the hut's translucent footprint (a chain of grid
// tiles, type 1079, one per footprint tile, offset from the recipe's centre
// tile) where the hut tool points, judges and colours each spot, and builds
// the hut's pieces on the lot. Every operation but the reading, the turning,
// one piece, the colouring, the held object and the removal refuses a null
// or unread recipe. Object creation and killing run with the memory meter's
// polling suspended. Application thread only.
#pragma once

#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>

class HutRecipe;
class cXMTObject;
class cXObject;

class HUTIO {
public:
    HUTIO() = default;
    virtual ~HUTIO() = default;
    HUTIO(const HUTIO&) = delete;
    HUTIO& operator=(const HUTIO&) = delete;

    // Fills a new or released recipe. False, the recipe left unread, for a
    // null recipe or a resource that cannot be had.
    bool ReadHutRecipe(HutRecipe* recipe, uint32_t binaryGUID);
    // Turns a recipe-space tile about the centre tile by rotation & 6
    // (quarter turns); writes x and y of dst only. Always true.
    static bool RotatePoint(const CTilePt& src, CTilePt& dst, int32_t sizeX, int32_t sizeY, uint32_t rotation);
    // Creates every piece with a type, turned and moved to the origin, then
    // commits walls, rooms and the house. False for a null or unread recipe.
    bool PlaceHut(HutRecipe* recipe, const CTilePt& origin, int32_t rotation);
    // One piece placed by the player at the tile's centre; a GUID that names
    // no type places nothing. Always true.
    bool AddObject(const CTilePt& tile, int32_t direction, int32_t guid);
    // True when every footprint tile object was made.
    bool MakeHutPlacementObject(HutRecipe* recipe);
    // Every footprint tile, turned and moved to the origin, inside the lot.
    bool IsHutPlacementObjectInBounds(HutRecipe* recipe, const CTilePt& origin, int32_t rotation) const;
    // Colours the footprint with the answer.
    bool IsValidFinalHutLocation(HutRecipe* recipe, const CTilePt& origin, int32_t rotation);
    // Out of bounds nothing moves and the answer is false; otherwise the
    // footprint goes there, valid or not, and the answer is whether the hut
    // may be built there.
    bool PlaceHutPlacementObject(HutRecipe* recipe, const CTilePt& origin, int32_t rotation);
    void DeleteHutPlacementObject();
    // Shades the held object and each footprint tile from the lead at centre.
    void SetColor(const CTilePt& centre, cXMTObject* lead, bool valid);
    void SetObjectInHand(cXObject* object) { m_objInHand = object; }

    cXMTObject* GetPlacementObject() const { return m_placementObject; }

private:
    // The lot tile under the footprint's lead for that origin and turn.
    CTilePt CentreTile(const HutRecipe& recipe, const CTilePt& origin, int32_t turn) const;

    cXMTObject* m_placementObject = nullptr;
    cXObject* m_objInHand = nullptr;
    // The recipe tile the lead stands for, the one its normalised offsets
    // were made from.
    CTilePt m_leadTile;
};
