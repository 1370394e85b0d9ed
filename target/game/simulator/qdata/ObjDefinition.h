// ObjDefinition: the fixed description of an object type, one 196-byte row
// of the object-data image, declared once for its readers, the definitions
// made in host memory (kept in this stored form too) and the image writer in
// tools/. Every field is a signed big-endian word of 16 bits unless the
// declaration says 32; bytes 190 and 191 are padding. A file's objDefinition
// VECTOR holds pointers to its rows, sorted ascending by resID.
#pragma once

#include "common/base/core/StoredView.h"
#include "target/game/simulator/qdata/ResData.h"

#include <cstdint>

// Maps each field name to its type and byte offset, so that readers and writers of a row share one
// description and none needs a packed C++ struct. An offset follows from the one before plus the
// width of its type: animTableID sits at 26 and takes 2 bytes, so guid starts at 28 and, being 4
// bytes wide, puts disabled at 32. Inserting or widening a field would shift the later ones, which
// would then no longer match rows already stored.
struct ObjDefinitionLayout {
    // The enumerators count up from 0 in the same order as the rows of kFields below, version
    // being 0 and both lists ending with pResData. Keep the two in step when changing either: each
    // table row names its own enumerator, and the view picks a field by that enumerator, not by
    // its offset or its text name.
    enum Field : uint32_t {
        version, initialStackSize, baseGraphic, numGraphics, objectGroup, aspirationThreshhold, treeTableID,
        interactionGroup, type, masterID, subIndex, isCarryable, animTableID, guid, disabled,
        portalTreeID_unused, price, bodyStringsID, slotsID, objectStyle, usesFnTable, unused,
        prepTreeID_unused, armorIndex, surfaceTreeID_unused, disposeTreeID_unused, objectHeight,
        multiTileLeadObject, washDishTreeID_unused, petOrientation, scratchMotive, chewMotive, salePrice,
        initialDepreciation, dailyDepreciation, selfDepreciating, depreciationLimit, roomFlags, functionFlags,
        catalogID, globalSimulationObject, initTreeID_unused, placementTreeID_unused, userPickupTreeID_unused,
        wallStyle, loadTreeID_unused, userPlacementTreeID_unused, objectVersion, roomChangedTreeID_unused,
        motiveEffectsID, cleanupTreeID_unused, levelInfoRequestTreeID_unused, catalogPopupID,
        servingSurfaceTreeID_unused, levelOffset, shadow, numAttributes, numStaticAttributes,
        queueSkippedTreeID_unused, frontFaceDirection, wallAdjacencyChangedTreeID_unused, leadObject,
        dynSpriteBaseID, numDynSprites, chairEntryFlags, tileWidth, isOwnable, buildModeType, originalGUID,
        originalSuitGUID, pickupTreeID_unused, thumbnailGraphicIndex, shadowFlags, footprintInsetMask,
        hasAmbientSound, shadowBrightness, shouldNotUseBoneOrientation, customWallStyleID, ratingHunger,
        ratingComfort, ratingHygiene, ratingBladder, ratingEnergy, ratingFun, ratingRoom, ratingSkillFlags,
        numTypeAttributes, miscFlags, typeAttrGUID, resID, pResData
    };
    // Values are converted from big-endian when read, so the result doesn't depend on the host:
    // guid bytes 00 01 02 03 give 0x00010203 on a little-endian machine too.
    static constexpr std::endian kOrder = std::endian::big;
    // resID ends before byte 190, the pointer starts at 192 and is stored in 4 bytes, which gives
    // 192 + 4 = 196. The pointer keeps this stored width whatever the size of a host pointer.
    static constexpr uint32_t kStoredSize = 196;
    // Only version, guid, originalGUID, originalSuitGUID and typeAttrGUID are 32-bit numbers, and
    // each lies at a multiple of 4, as does pResData. The other scalars are int16_t, so price and
    // salePrice can't hold more than 32767, and a stored word of FFFF reads as -1. The words that
    // hold flags are signed as well; test them with a mask instead of comparing their size.
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(version, "version", 0),
        StoredScalar<int16_t>(initialStackSize, "initialStackSize", 4),
        StoredScalar<int16_t>(baseGraphic, "baseGraphic", 6),
        StoredScalar<int16_t>(numGraphics, "numGraphics", 8),
        StoredScalar<int16_t>(objectGroup, "objectGroup", 10),
        StoredScalar<int16_t>(aspirationThreshhold, "aspirationThreshhold", 12),
        StoredScalar<int16_t>(treeTableID, "treeTableID", 14),
        StoredScalar<int16_t>(interactionGroup, "interactionGroup", 16),
        StoredScalar<int16_t>(type, "type", 18),
        StoredScalar<int16_t>(masterID, "masterID", 20),
        StoredScalar<int16_t>(subIndex, "subIndex", 22),
        StoredScalar<int16_t>(isCarryable, "isCarryable", 24),
        StoredScalar<int16_t>(animTableID, "animTableID", 26),
        StoredScalar<int32_t>(guid, "guid", 28),
        StoredScalar<int16_t>(disabled, "disabled", 32),
        StoredScalar<int16_t>(portalTreeID_unused, "portalTreeID_unused", 34),
        StoredScalar<int16_t>(price, "price", 36),
        StoredScalar<int16_t>(bodyStringsID, "bodyStringsID", 38),
        StoredScalar<int16_t>(slotsID, "slotsID", 40),
        StoredScalar<int16_t>(objectStyle, "objectStyle", 42),
        StoredScalar<int16_t>(usesFnTable, "usesFnTable", 44),
        StoredScalar<int16_t>(unused, "unused", 46),
        StoredScalar<int16_t>(prepTreeID_unused, "prepTreeID_unused", 48),
        StoredScalar<int16_t>(armorIndex, "armorIndex", 50),
        StoredScalar<int16_t>(surfaceTreeID_unused, "surfaceTreeID_unused", 52),
        StoredScalar<int16_t>(disposeTreeID_unused, "disposeTreeID_unused", 54),
        StoredScalar<int16_t>(objectHeight, "objectHeight", 56),
        StoredScalar<int16_t>(multiTileLeadObject, "multiTileLeadObject", 58),
        StoredScalar<int16_t>(washDishTreeID_unused, "washDishTreeID_unused", 60),
        StoredScalar<int16_t>(petOrientation, "petOrientation", 62),
        StoredScalar<int16_t>(scratchMotive, "scratchMotive", 64),
        StoredScalar<int16_t>(chewMotive, "chewMotive", 66),
        StoredScalar<int16_t>(salePrice, "salePrice", 68),
        StoredScalar<int16_t>(initialDepreciation, "initialDepreciation", 70),
        StoredScalar<int16_t>(dailyDepreciation, "dailyDepreciation", 72),
        StoredScalar<int16_t>(selfDepreciating, "selfDepreciating", 74),
        StoredScalar<int16_t>(depreciationLimit, "depreciationLimit", 76),
        StoredScalar<int16_t>(roomFlags, "roomFlags", 78),
        StoredScalar<int16_t>(functionFlags, "functionFlags", 80),
        StoredScalar<int16_t>(catalogID, "catalogID", 82),
        StoredScalar<int16_t>(globalSimulationObject, "globalSimulationObject", 84),
        StoredScalar<int16_t>(initTreeID_unused, "initTreeID_unused", 86),
        StoredScalar<int16_t>(placementTreeID_unused, "placementTreeID_unused", 88),
        StoredScalar<int16_t>(userPickupTreeID_unused, "userPickupTreeID_unused", 90),
        StoredScalar<int16_t>(wallStyle, "wallStyle", 92),
        StoredScalar<int16_t>(loadTreeID_unused, "loadTreeID_unused", 94),
        StoredScalar<int16_t>(userPlacementTreeID_unused, "userPlacementTreeID_unused", 96),
        StoredScalar<int16_t>(objectVersion, "objectVersion", 98),
        StoredScalar<int16_t>(roomChangedTreeID_unused, "roomChangedTreeID_unused", 100),
        StoredScalar<int16_t>(motiveEffectsID, "motiveEffectsID", 102),
        StoredScalar<int16_t>(cleanupTreeID_unused, "cleanupTreeID_unused", 104),
        StoredScalar<int16_t>(levelInfoRequestTreeID_unused, "levelInfoRequestTreeID_unused", 106),
        StoredScalar<int16_t>(catalogPopupID, "catalogPopupID", 108),
        StoredScalar<int16_t>(servingSurfaceTreeID_unused, "servingSurfaceTreeID_unused", 110),
        StoredScalar<int16_t>(levelOffset, "levelOffset", 112),
        StoredScalar<int16_t>(shadow, "shadow", 114),
        StoredScalar<int16_t>(numAttributes, "numAttributes", 116),
        StoredScalar<int16_t>(numStaticAttributes, "numStaticAttributes", 118),
        StoredScalar<int16_t>(queueSkippedTreeID_unused, "queueSkippedTreeID_unused", 120),
        StoredScalar<int16_t>(frontFaceDirection, "frontFaceDirection", 122),
        StoredScalar<int16_t>(wallAdjacencyChangedTreeID_unused, "wallAdjacencyChangedTreeID_unused", 124),
        StoredScalar<int16_t>(leadObject, "leadObject", 126),
        StoredScalar<int16_t>(dynSpriteBaseID, "dynSpriteBaseID", 128),
        StoredScalar<int16_t>(numDynSprites, "numDynSprites", 130),
        StoredScalar<int16_t>(chairEntryFlags, "chairEntryFlags", 132),
        StoredScalar<int16_t>(tileWidth, "tileWidth", 134),
        StoredScalar<int16_t>(isOwnable, "isOwnable", 136),
        StoredScalar<int16_t>(buildModeType, "buildModeType", 138),
        StoredScalar<int32_t>(originalGUID, "originalGUID", 140),
        StoredScalar<int32_t>(originalSuitGUID, "originalSuitGUID", 144),
        StoredScalar<int16_t>(pickupTreeID_unused, "pickupTreeID_unused", 148),
        StoredScalar<int16_t>(thumbnailGraphicIndex, "thumbnailGraphicIndex", 150),
        StoredScalar<int16_t>(shadowFlags, "shadowFlags", 152),
        StoredScalar<int16_t>(footprintInsetMask, "footprintInsetMask", 154),
        StoredScalar<int16_t>(hasAmbientSound, "hasAmbientSound", 156),
        StoredScalar<int16_t>(shadowBrightness, "shadowBrightness", 158),
        StoredScalar<int16_t>(shouldNotUseBoneOrientation, "shouldNotUseBoneOrientation", 160),
        StoredScalar<int16_t>(customWallStyleID, "customWallStyleID", 162),
        StoredScalar<int16_t>(ratingHunger, "ratingHunger", 164),
        StoredScalar<int16_t>(ratingComfort, "ratingComfort", 166),
        StoredScalar<int16_t>(ratingHygiene, "ratingHygiene", 168),
        StoredScalar<int16_t>(ratingBladder, "ratingBladder", 170),
        StoredScalar<int16_t>(ratingEnergy, "ratingEnergy", 172),
        StoredScalar<int16_t>(ratingFun, "ratingFun", 174),
        StoredScalar<int16_t>(ratingRoom, "ratingRoom", 176),
        StoredScalar<int16_t>(ratingSkillFlags, "ratingSkillFlags", 178),
        StoredScalar<int16_t>(numTypeAttributes, "numTypeAttributes", 180),
        StoredScalar<int16_t>(miscFlags, "miscFlags", 182),
        StoredScalar<int32_t>(typeAttrGUID, "typeAttrGUID", 184),
        StoredScalar<int16_t>(resID, "resID", 188),
        StoredPointer(pResData, "pResData", 192),
    };
};
// Evaluated at compile time, so a field table the check rejects stops the build before a reader or
// writer can use it.
static_assert(StoredRecordIsSound<ObjDefinitionLayout>());

// A host-made definition: its bytes in the stored form.
using ObjDefinitionRecord = TStoredRecord<ObjDefinitionLayout>;

// Reads a row through its layout without unpacking it into a C++ struct. The accessors go back to
// the stored bytes, so the row has to stay in memory as long as a view of it is in use. The named
// accessors cover three of the fields; another can be added the same way from its enumerator, with
// the return type its table row declares.
class ObjDefinition : public TStoredView<ObjDefinitionLayout> {
public:
    using TStoredView::TStoredView;
    // Names the field that rows are ordered by. The other row types searched by resID declare kKey
    // the same way. Since the order of the rows rests on this field, a resID can't be changed in
    // place without moving its row.
    static constexpr auto kKey = Layout::resID;

    // A signed 32-bit number: an id with its top bit set comes out negative, so compare it with
    // other int32_t ids or cast both sides.
    int32_t guid() const { return Get<Layout::guid>(); }
    // 16 bits here, though resID in ObjFnData and CatalogData is 32 bits wide; comparing across
    // the tables widens this one with its sign, so FFFF becomes -1, not 65535.
    int16_t resID() const { return Get<Layout::resID>(); }
    // The drawable data; a null view when the row has none or it does not
    // resolve (a row copied out of its block resolves nothing by itself).
    ResData pResData() const { return Record<ResData, Layout::pResData>(); }
};
