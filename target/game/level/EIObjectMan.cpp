// The room and visibility functions of object and person drawables.
#include "target/game/level/EIObjectMan.h"

#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"

namespace {

constexpr int32_t kHiddenField = 34;

const cXObject* ObjectOf(uintptr_t data)
{
    return reinterpret_cast<const cXObject*>(data);
}

}  // namespace

void ThisSide(uintptr_t data, bool /*reset*/, int16_t& roomId, int16_t& lightingGroup)
{
    const cXObject* const obj = ObjectOf(data);
    const uint16_t room = obj ? obj->GetRoom() : 0;
    roomId = int16_t(room);
    lightingGroup = roomId;
    const RoomManager* const rooms = GetRoomManager();
    if (!rooms || !VALIDROOMID(room)) return;
    if (const Room* const known = rooms->GetRoom(room)) lightingGroup = int16_t(known->GetLightingGroup());
}

bool Hidden(uintptr_t data)
{
    const cXObject* const obj = ObjectOf(data);
    return obj && obj->GetData(kHiddenField) != 0;
}
