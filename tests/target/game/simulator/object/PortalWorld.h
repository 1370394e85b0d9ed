// The fixture of the portal and route tests: an object world with doors of
// two parts (each part a portal with a portal tree), a window (no portal
// tree), a door that cuts no wall style, a person type and a plain object,
// and helpers that put them on chosen tiles and rooms and build walls.
#pragma once

#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXPortal.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

class PortalWorld : public ObjectWorld {
protected:
    static constexpr int32_t kDoorFront = 0x900;
    static constexpr int32_t kDoorBack = 0x901;
    static constexpr int32_t kWindowFront = 0x910;
    static constexpr int32_t kWindowBack = 0x911;
    static constexpr int32_t kBareFront = 0x920;
    static constexpr int32_t kBareBack = 0x921;
    static constexpr int32_t kPersonType = 0x930;
    // A chair entered from its front (entry direction 0 only).
    static constexpr int32_t kChairType = 0x940;
    static constexpr int16_t kDoorWallStyle = kDoorStyle;

    void SetUp() override
    {
        ObjectWorld::SetUp();
        std::vector<ObjDefinitionRecord> rows = {TypeRow(128, kPlain)};
        std::vector<ObjectDataFunctionTable> tables;
        // Two parts along x: offsets (0, 0) and (1, 0).
        auto twoParts = [&](int16_t resID, int32_t front, int32_t back, int16_t master, int16_t style, bool tree) {
            for (int16_t i = 0; i < 2; ++i) {
                ObjDefinitionRecord row = TypeRow(int16_t(resID + i), i == 0 ? front : back);
                row.Set<DL::type>(8);
                row.Set<DL::masterID>(master);
                row.Set<DL::subIndex>(int16_t(i << 8));
                row.Set<DL::wallStyle>(style);
                rows.push_back(row);
                if (!tree) continue;
                ObjectDataFunctionTable t;
                t.resID = int16_t(resID + i);
                t.fTreeID[kOEP_portal] = 300;
                tables.push_back(t);
            }
        };
        twoParts(200, kDoorFront, kDoorBack, 20, kDoorWallStyle, true);
        twoParts(210, kWindowFront, kWindowBack, 21, kCustomWindowStyle, false);
        twoParts(220, kBareFront, kBareBack, 22, 0, true);
        ObjDefinitionRecord person = TypeRow(230, kPersonType);
        person.Set<DL::type>(2);
        rows.push_back(person);
        ObjDefinitionRecord chair = TypeRow(240, kChairType);
        chair.Set<DL::chairEntryFlags>(0x01);
        rows.push_back(chair);
        ObjectDataFunctionTable sits;
        sits.resID = 240;
        sits.fTreeID[kOEP_sit] = 300;
        tables.push_back(sits);
        rows.insert(rows.end(), m_extraRows.begin(), m_extraRows.end());
        tables.insert(tables.end(), m_extraFunctionTables.begin(), m_extraFunctionTables.end());
        if (!m_globalBlocks.empty()) AddTreeSet(100, m_globalBlocks);
        if (!m_typeBlocks.empty()) AddTreeSet(101, m_typeBlocks);
        Load(rows, {}, tables);
    }

    // What a derived fixture adds before SetUp loads the types: type rows,
    // function tables, the global tree set and the types file's own trees.
    // The types' behaviours find trees by name in their own set only: the
    // folder is not yet the global one while the types load.
    std::vector<ObjDefinitionRecord> m_extraRows;
    std::vector<ObjectDataFunctionTable> m_extraFunctionTables;
    std::vector<TreeSetBlock> m_globalBlocks;
    std::vector<TreeSetBlock> m_typeBlocks;

    cXObject* Add(int32_t guid, cXMTObject* lead = nullptr)
    {
        cXObject* const obj = m_module->ConstructObject(m_folder.GetSelectorByGUID(guid), lead);
        EXPECT_NE(obj, nullptr) << guid;
        if (!obj) return nullptr;
        EXPECT_NE(m_module->AddObject(obj, 0, true), 0);
        obj->Initialize();
        return obj;
    }
    // Both parts of a two-part portal, the front part leading.
    std::pair<cXPortal*, cXPortal*> TwoParts(int32_t front, int32_t back)
    {
        auto* const lead = static_cast<cXPortal*>(Add(front));
        auto* const other = static_cast<cXPortal*>(Add(back, lead));
        lead->AssignOffsets();
        return {lead, other};
    }
    std::pair<cXPortal*, cXPortal*> Door() { return TwoParts(kDoorFront, kDoorBack); }

    // Where an object stands and the room it is in, set directly: the
    // score searches read only the location and data field 29.
    static void Stand(cXObject* o, int x, int y, uint16_t room)
    {
        o->SetLocation(Centre(x, y), 1);
        o->SetData(29, int16_t(room));
    }
    cXPerson* Person(int x, int y, uint16_t room)
    {
        cXObject* const p = Add(kPersonType);
        Stand(p, x, y, room);
        return p->GetPerson();
    }
    // An object of the type placed on the tile's centre, standing on the
    // ground as placement expects.
    cXObject* PlacedAt(int32_t guid, int x, int y, int16_t facing = 0)
    {
        cXObject* const o = Add(guid);
        o->SetData(42, 0x3);
        o->SetData(4, 0x1);
        o->SetData(1, facing);
        o->Place(Centre(x, y), 1, nullptr, -1);
        return o;
    }
    static FTilePt Centre(int x, int y)
    {
        FTilePt p(x, y);
        p.CenterOnTile();
        return p;
    }
    static void ComputeRooms()
    {
        GetFixedWorld()->ComputeRooms(0);
        GetRoomManager()->ComputeRooms();
    }
    static void AddWalls(int x, int y, int32_t segments)
    {
        TileWalls w = GetFixedWorld()->GetWall(CTilePt(x, y, 1));
        w.AddWall(segments);
        w.SetStyle(kNormalStyle, segments);
        GetFixedWorld()->SetWall(CTilePt(x, y, 1), w);
    }
    // Walls round the tiles x0..x1 × y0..y1.
    static void WallSquare(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y) {
            AddWalls(x0, y, kTopLeft);
            AddWalls(x1, y, kBottomRight);
        }
        for (int x = x0; x <= x1; ++x) {
            AddWalls(x, y0, kTopRight);
            AddWalls(x, y1, kBottomLeft);
        }
    }
};
