#include "target/game/ui/targets/HudHelpers.h"

#include "common/base/core/Rand.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

// Indexed by stage + 1.
constexpr std::array<int32_t, 8> kTutorialLocks = {0x19, 0x19, 0x18, 0x10, 0x10, 0x10, 0x10, 0x10};

// The most bytes the encoder writes for one UTF-16 unit.
constexpr int32_t kUTF8BytesPerUnit = 3;

}  // namespace

bool StartFire()
{
    ObjectFolder* const folder = GetObjectFolder();
    ObjSelector* const fire = folder ? folder->GetSelectorByGUID(kHudFireGUID) : nullptr;
    if (!fire) return false;
    // Drawing needs a lot to draw on: no world, no module or an empty side
    // would divide by zero or follow null, so nothing is drawn at all.
    const cFixedWorld* const world = GetFixedWorld();
    const ObjectModule* const module = GetObjectModule();
    if (!world || !module || world->GetXSize() <= 0 || world->GetYSize() <= 0) return false;
    for (int32_t i = 0; i < kHudFireTries; ++i) {
        const int32_t x = Rand() % world->GetXSize();
        const int32_t y = Rand() % world->GetYSize();
        cXObject* const object = module->GetObjectFromID(module->GetTileObjectID(x, y));
        if (!object || !object->CanBurn()) continue;
        StartFireAtObjectLoc(object, fire);
        return true;
    }
    return false;
}

int32_t GetTutorialLocks(int32_t stage)
{
    if (stage < -1 || stage > 6) return 0;
    return kTutorialLocks[size_t(stage + 1)];
}

int32_t CUCS2ToUTF8(const char16_t* text, int32_t count, char* out)
{
    int32_t units = count;
    if (text && count == -1) {
        units = 0;
        while (text[units]) ++units;
        ++units;
    }
    if (units < 0) return UCS2ToUTF8(text, count, out, 1);
    const int64_t capacity = int64_t(units) * kUTF8BytesPerUnit + 1;
    return UCS2ToUTF8(text, count, out, int32_t(std::min<int64_t>(capacity, INT32_MAX)));
}
