// Loads arbitrary lots into the world grid and computes their rooms, as lots
// come back from saves. The first byte picks what the rest is: 0 the three
// layer resources of a lot file (two big-endian 16-bit lengths, then the
// floor, wall and flag resources, the flags taking what is left); 1 a grid
// of the size the next two bytes give, its wall cells and then its floors
// taken raw from the rest, so the room flood meets any wall layout.
//
// A load either fails and keeps the old layers or gives layers of one size
// of 8..64 a side. After a computation only room ids and the split mark are
// left, every split tile has its two claims, every room tile lies in the
// grid, and scores stay within -100..100; nothing hangs.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (lots written by
// the world's own Save) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/ByteOrder.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void AddLayer(NghResFile& file, int16_t id, const uint8_t* data, size_t size)
{
    Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(size));
    if (!h) return;
    if (size) std::memcpy(Memory::HLock(h), data, size);
    char none[1];
    file.Add(h, cFixedWorld::kArryType, id, StringBuffer(none, 1), false);
}

void CheckRooms()
{
    cFixedWorld& world = *GetFixedWorld();
    RoomManager& rooms = *RoomManager::GetRoomManager();
    world.ComputeRooms(0);
    rooms.AllRoomsScoreChanged();
    rooms.UpdateRooms();
    for (int32_t x = 0; x < world.GetXSize(); ++x) {
        for (int32_t y = 0; y < world.GetYSize(); ++y) {
            const CTilePt t(x, y, 1);
            const uint16_t id = world.GetRoom(t);
            FuzzCheck(id <= kSplitTileRoomID, "a mark of the computation was left in the room layer");
            if (id != kSplitTileRoomID) continue;
            uint16_t first = 0, second = 0;
            Room::Sides s1, s2;
            FuzzCheck(rooms.ResolveDiagonal(t, &first, &second, &s1, &s2), "a split tile without claims");
            FTilePt p(x, y);
            p.x.SetFrac(x * 5);
            p.y.SetFrac(y * 3);
            world.ResolveRoomID(p, 1);
        }
    }
    for (const auto& [id, room] : rooms.GetRoomCollection()) {
        for (const CTilePt& t : room->GetTileList()) FuzzCheck(!world.OutOfGrid(t), "a room tile off the grid");
        const float score = room->BasicScore();
        FuzzCheck(!room->Used() || room->IsOutside() || (score >= -100.0f && score <= 100.0f),
                  "an indoor score out of range");
    }
}

void LoadLot(const uint8_t* data, size_t size)
{
    if (size < 4) return;
    const size_t floors = LoadBE16(data), walls = LoadBE16(data + 2);
    data += 4;
    size -= 4;
    if (floors > size || walls > size - floors) return;
    NghResFile file;
    AddLayer(file, cFixedWorld::kExtFloorRsrcID, data, floors);
    AddLayer(file, cFixedWorld::kExtWallRsrcID, data + floors, walls);
    AddLayer(file, cFixedWorld::kFlagLayrerRsrcID, data + floors + walls, size - floors - walls);

    cFixedWorld& world = *GetFixedWorld();
    const CFloorArray* const before = world.GetFloorLayer();
    if (world.Load(&file, 0) != 0) {
        FuzzCheck(world.GetFloorLayer() == before && world.GetXSize() == cFixedWorld::kStartSize,
                  "a failed load changed the layers");
        return;
    }
    const int32_t xs = world.GetXSize(), ys = world.GetYSize();
    FuzzCheck(xs >= 8 && xs <= 64 && ys >= 8 && ys <= 64, "a lot loaded at a size the grid cannot take");
    CheckRooms();
}

void RawGrid(const uint8_t* data, size_t size)
{
    if (size < 2) return;
    cFixedWorld& world = *GetFixedWorld();
    if (!world.SetSize(8 + data[0] % 57, 8 + data[1] % 57, false)) return;
    data += 2;
    size -= 2;
    for (int32_t x = 0; x < world.GetXSize() && size >= 8; ++x) {
        for (int32_t y = 0; y < world.GetYSize() && size >= 8; ++y, data += 8, size -= 8)
            world.GetWallStorage(CTilePt(x, y, 1)) =
                TileWallStorage(data[0], data[1], data[2], data[3], data[4], data[5], data[6], data[7]);
    }
    for (int32_t x = 0; x < world.GetXSize() && size > 0; ++x)
        for (int32_t y = 0; y < world.GetYSize() && size > 0; ++y, ++data, --size) world.SetFloor(CTilePt(x, y, 1), *data);
    CheckRooms();
}

Bytes LotBytes(NghResFile& file)
{
    Bytes layers[3];
    const int16_t ids[3] = {cFixedWorld::kExtFloorRsrcID, cFixedWorld::kExtWallRsrcID,
                            cFixedWorld::kFlagLayrerRsrcID};
    for (int i = 0; i < 3; ++i) {
        Memory::HandleNode* const h = file.GetByID(cFixedWorld::kArryType, ids[i], nullptr);
        if (!h) return {};
        const auto* const p = static_cast<const uint8_t*>(Memory::HLock(h));
        layers[i].assign(p, p + Memory::HGetSize(h));
        Memory::HUnlock(h);
    }
    Bytes out(4);
    StoreBE16(out.data(), uint16_t(layers[0].size()));
    StoreBE16(out.data() + 2, uint16_t(layers[1].size()));
    for (const Bytes& layer : layers) out.insert(out.end(), layer.begin(), layer.end());
    return out;
}

// Two rooms, a split corner, a fence pen and floors.
void BuildSeedWorld(cFixedWorld& world)
{
    auto add = [&world](int x, int y, int32_t segments, int32_t style) {
        TileWalls w = world.GetWall(CTilePt(x, y, 1));
        w.AddWall(segments);
        w.SetStyle(style, segments);
        world.SetWall(CTilePt(x, y, 1), w);
    };
    for (int i = 3; i <= 6; ++i) {
        add(3, i, kTopLeft, kNormalStyle);
        add(6, i, kBottomRight, kNormalStyle);
        add(i, 3, kTopRight, kNormalStyle);
        add(i, 6, kBottomLeft, kNormalStyle);
        world.SetFloor(CTilePt(i, 4, 1), 3);
    }
    add(9, 9, kTopLeft | kTopRight, kFenceStyle1);
    add(5, 5, kHorizDiag, kNormalStyle);
}

void WriteSeeds(const std::string& dir)
{
    cFixedWorld::CreateTheWorld();
    RoomManager::CreateInstance();
    for (const int32_t side : {12, 20}) {
        GetFixedWorld()->SetSize(side, side, false);
        BuildSeedWorld(*GetFixedWorld());
        NghResFile file;
        if (GetFixedWorld()->Save(&file, 0) == 0)
            WriteFuzzSeed(dir, "lot-" + std::to_string(side), 0, LotBytes(file));
    }
    cFixedWorld world(12, 12);
    BuildSeedWorld(world);
    Bytes raw{4, 4};
    for (int32_t x = 0; x < 12; ++x)
        for (int32_t y = 0; y < 12; ++y) {
            const uint8_t* const b = world.GetWallStorage(CTilePt(x, y, 1)).Bytes();
            raw.insert(raw.end(), b, b + 8);
        }
    WriteFuzzSeed(dir, "raw-12", 1, raw);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUpHeaps();
    if (size < 1 || size > 1 << 18) return 0;
    cFixedWorld::CreateTheWorld();
    RoomManager::CreateInstance();
    if (data[0] % 2 == 0) LoadLot(data + 1, size - 1);
    else RawGrid(data + 1, size - 1);
    RoomManager::DestroyInstance(RoomManager::GetRoomManager());
    cFixedWorld::DestroyTheWorld();
    return 0;
}
