// What the object tools' tests share: the camera's world on a 48 x 48 lot
// with the grid-tile type, a one-tile chair at 150 and a two-tile bench (parts at
// tile x offsets 0 and 1), each with a model so that the house's object
// manager gives it a drawable, every tile buildable; a test tool derived from ObjectManipulator
// whose protected state the test reads and sets; and helpers that make the
// held objects placeable and liftable by the player.
#pragma once

#include "target/game/interactor/BlueprintInteractor.h"
#include "target/game/interactor/ObjectManipulator.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "tests/target/game/CameraWorld.h"
#include "target/game/ui/core/StructureMeters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline constexpr int32_t kChairGUID = 0x5C01;
inline constexpr int32_t kChairPrice = 150;
inline constexpr int32_t kBenchGUID = 0x5C10;
inline constexpr int32_t kBenchLeadGUID = 0x5C11;
inline constexpr int32_t kBenchTailGUID = 0x5C12;
inline constexpr int32_t kLotSize = 48;
inline constexpr int32_t kDataExtentFlags = 8;
inline constexpr int16_t kZeroExtent = 0x4;
inline constexpr int16_t kAnyTile = 0x2000;
inline constexpr uint8_t kBuildable = 0x01;

// The object tool as a test drives it: commands go in directly and the
// cursor is set where the test wants it.
class TestObjectTool : public InteractorModule::ObjectManipulator {
public:
    using ObjectManipulator::FollowCursorWithObject;
    void SetPos(const EVec3& pos) { m_pos = pos; }
    // What a tool's blueprint button does; the next update applies it.
    static void WantBlueprint(bool on) { m_blueprintMode = on; }
    // The tools forget the last tile after a turn, so the next move tests
    // the new footprint.
    void ForgetLastTile() { m_OldSnapPosTile.Set(-1, -1); }
    void RequestMove() { OnCommandUpdate(InteractorModule::InteractorInputManager::EICMD_CURSOR_TRANSLATE_X, 0.0f); }
    // The tool's show request on the on-screen cursor; 0 when it holds none.
    int32_t CursorRef() const { return m_CURRefID; }
};

class ObjectToolWorld : public CameraWorld {
protected:
    void SetUp() override
    {
        using DL = ObjDefinitionLayout;
        ObjDefinitionRecord grid = TypeRow(160, int32_t(InteractorModule::PlacementObject::kGridTileGUID));
        ObjDefinitionRecord chair = TypeRow(161, kChairGUID);
        chair.Set<DL::price>(kChairPrice);
        // A derived fixture's own rows, set before this, stay after these.
        m_extraTypes.insert(m_extraTypes.begin(), {grid, chair});
        const int32_t bench[] = {kBenchGUID, kBenchLeadGUID, kBenchTailGUID};
        const int16_t benchSub[] = {-1, 0, 0x100};
        for (int16_t i = 0; i < 3; ++i) {
            ObjDefinitionRecord row = TypeRow(int16_t(162 + i), bench[i]);
            row.Set<DL::masterID>(9);
            row.Set<DL::subIndex>(benchSub[i]);
            if (i == 1) row.Set<DL::leadObject>(1);
            m_extraTypes.push_back(row);
        }
        // CameraWorld puts the person's row first: these rows follow it.
        for (size_t row = 1; row <= m_extraTypes.size(); ++row) {
            ObjectDataResData drawn;
            drawn.definition = row;
            drawn.states.resize(1);
            drawn.states[0].SetModelID(0x3001);
            m_resData.push_back(drawn);
        }
        CameraWorld::SetUp();
        SetGrid(kLotSize, kLotSize);
        // Every tile may be built on until a test says otherwise.
        for (int32_t x = 0; x < kLotSize; ++x)
            for (int32_t y = 0; y < kLotSize; ++y) GetFixedWorld()->SetFlags(CTilePt(x, y, 1), kBuildable);
        m_house.m_pObjectMan = &m_objects;
        StructureMeters::SetForTest(0.0f, 0.0f);
        m_tool = std::make_unique<TestObjectTool>();
        m_tool->AttachCamera(m_cam.get());
        UseTool(m_tool.get(), InteractorModule::PLACE_MANIPULATOR);
    }
    void TearDown() override
    {
        InteractorModule::InteractorManager::ResetForTest();
        m_tool.reset();
        InteractorModule::BlueprintInteractor::ResetStaticsForTest();
        StructureMeters::SetForTest(0.0f, 0.0f);
        m_objects.RemoveObjectsFromHouse(m_house.GetRLevel());
        m_house.m_pObjectMan = nullptr;
        CameraWorld::TearDown();
    }

    InteractorModule::PlacementObject& Hand() { return m_tool->GetPlacementObject(); }

    // Every part may stand on a floor, turns a quarter a notch and may be
    // lifted by the player.
    static void MakeMovable(cXObject* object)
    {
        auto movable = [](cXObject* part) {
            part->SetData(42, 0x3);
            part->SetData(InteractorModule::kObjDataSlotHeightMask, 0x1);
            part->SetData(InteractorModule::kObjDataRotationIncrement, 2);
            part->SetData(InteractorModule::kObjDataUserFlags, 0x2);
        };
        if (cXMTObject* const mt = object->IsMultiTile() ? object->GetMTObject() : nullptr)
            InteractorModule::ForEachPart(mt->GetFirstMultiTileObject(), movable);
        else
            movable(object);
    }
    // A new object of the type in the player's hand, made movable.
    cXObject* Hold(int32_t guid)
    {
        EXPECT_TRUE(Hand().CreateNewPlacementObjectFromGuid(uint32_t(guid), 0));
        return MakeHandMovable(Hand());
    }
    // What a hand holds, and its grid, made movable; the object.
    static cXObject* MakeHandMovable(InteractorModule::PlacementObject& hand)
    {
        cXObject* const object = hand.GetObjectInHand();
        if (object) MakeMovable(object);
        // The game's grid tiles take no room: they lie under what they show.
        for (cXMTObject* const tile : Parts(hand.GetGridObject())) {
            MakeMovable(tile);
            tile->SetData(42, int16_t(tile->GetData(42) | kAnyTile));
            tile->SetData(kDataExtentFlags, kZeroExtent);
        }
        return object;
    }
    // The cursor over a tile's centre (world axes are the tile's swapped).
    static EVec3 OverTile(int32_t x, int32_t y) { return EVec3(float(y) + 0.5f, float(x) + 0.5f, 0.0f); }
    static FTilePt Tile(int32_t x, int32_t y)
    {
        FTilePt p(x, y);
        p.CenterOnTile();
        return p;
    }
    // The objects of the type the module holds, in the world or not.
    static int32_t CountOfType(int32_t guid, bool inWorldOnly = false)
    {
        const ObjectModule* const module = GetObjectModule();
        int32_t count = 0;
        for (int32_t i = 0; i < module->GetNumObjects(); ++i) {
            const cXObject* const object = module->GetObject(i);
            if (object && object->GetGUID() == guid && (!inWorldOnly || object->IsInWorld())) ++count;
        }
        return count;
    }
    static std::vector<cXMTObject*> Parts(cXObject* object)
    {
        std::vector<cXMTObject*> parts;
        cXMTObject* const mt = object && object->GetMTObject() ? object->GetMTObject()->GetFirstMultiTileObject() : nullptr;
        InteractorModule::ForEachPart(mt, [&](cXMTObject* part) { parts.push_back(part); });
        return parts;
    }

    EIObjectMan m_objects{&m_house};
    std::unique_ptr<TestObjectTool> m_tool;
};
