// PCTTarget: the build-and-buy catalogue, as the pause menu's tools page or
// its object catalogue. Until the screen lands this is its least stand-in:
// its mode, and how often its static data was reset.
#pragma once

#include "target/game/ui/targets/FlashScreen.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

enum ePCTMode : int32_t {
    kPCTMode_Tools = 0,
    kPCTMode_ObjectCatalog = 1,
};

class PCTTarget : public UIObjectBase, public FlashScreen<PCTTarget> {
public:
    explicit PCTTarget(ePCTMode mode) : m_mode(mode) {}
    ePCTMode GetMode() const { return m_mode; }

    static void InitializeStaticData() { ++s_StaticDataResets; }
    static inline int32_t s_StaticDataResets = 0;

private:
    ePCTMode m_mode;
};
