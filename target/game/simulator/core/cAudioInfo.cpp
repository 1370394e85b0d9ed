/*
 * Answers the sound code's questions by looking up the simulator's live state on each call. An
 * instance id is resolved to an object through the object module. A person's value then comes from
 * the person itself, the simulator, its room or, through an index table, its neighbour record.
 * Where the simulator, room or neighbour is absent, a fallback value is given.
 */
#include "target/game/simulator/core/cAudioInfo.h"

#include "common/base/core/Numeric.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"

namespace {

// Stands in for the area when there is no room manager or the object is in no known room.
constexpr int kNoRoomSize = 100;
constexpr int kMoodMotive = 3;

// The neighbour-record entry each index reads, divided by 10; -1 for the
// indices answered otherwise.
constexpr int kPersonDataOf[cAudioInfo::kAI_DataCount] = {
    -1, -1, 9, 8, -1, 14, 10, 11, 12, 13, 15, 16, 17, -1, -1, 1, 2, 3, 4, 5, 6,
};

cXObject* FindObject(int lInstId)
{
    const ObjectModule* const module = GetObjectModule();
    return module ? module->GetObjectFromID(lInstId) : nullptr;
}

int RoomSize(const cXObject& obj)
{
    const RoomManager* const rooms = RoomManager::GetRoomManager();
    const Room* const room = rooms ? rooms->GetRoom(obj.GetRoom()) : nullptr;
    return room ? room->GetArea() : kNoRoomSize;
}

// A person not yet bound to its neighbour record has no values to give.
int PersonData(const cXPerson& person, int index)
{
    const Neighbor* const neighbor = person.GetNeighbor();
    return neighbor ? neighbor->GetNeighborPersonData(index) / 10 : 0;
}

}  // namespace

cSimulator::ZadSpeed cAudioInfo::CurrentZadSpeed()
{
    const cSimulator* const sim = GetSimulator();
    return sim ? sim->GetSpeed() : cSimulator::kSpeedMed;
}

bool cAudioInfo::GetObjectPosition(int lInstId, cAudioWorldCoord& outCoord)
{
    const cXObject* const obj = FindObject(lInstId);
    if (!obj) return false;
    const FTilePt& at = obj->GetLocation();
    // The axes are exchanged and scaled by 1/16: an x.whole of 48 comes out as mY = 3.0. outCoord
    // is untouched when the object is not found.
    outCoord.mX = float(at.y.whole) / 16.0f;
    outCoord.mY = float(at.x.whole) / 16.0f;
    outCoord.mZ = obj->GetElevation() / 16.0f;
    outCoord.mLevel = 1;
    return true;
}

int cAudioInfo::GetObjectData(int lInstId, DataIdx idx)
{
    cXObject* const obj = FindObject(lInstId);
    if (!obj || !obj->IsPerson()) return 0;
    const auto& person = static_cast<const cXPerson&>(*obj);
    switch (idx) {
    // Childhood is tested first, so a girl gives 2, not 1.
    case kAI_Gender: return person.IsChild() ? 2 : person.IsFemale() ? 1 : 0;
    case kAI_Age: return person.IsAdult() ? 1 : 0;
    case kAI_Hour: {
        const cSimulator* const sim = GetSimulator();
        return sim ? sim->GetGlobal(0) : 0;
    }
    case kAI_RoomSize: return RoomSize(person);
    case kAI_Mood: return ConsoleFloatToS32(person.GetMotive(kMoodMotive) / 10.0f);
    default: break;
    }
    // The index may have been cast from a plain int, so both ends are checked before the table is
    // read. The table's -1 entries are not reached, as the switch has already returned for them.
    if (idx < 0 || idx >= kAI_DataCount) return 0;
    return PersonData(person, kPersonDataOf[idx]);
}
