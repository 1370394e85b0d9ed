// HalomarkOwner: the base of whoever may hold the selection marker shown
// over the selected person (person drawables, the player's tools), and
// Halomark, the markers' start-up and shut-down. Until the marker lands
// these are least stand-ins: the one marker only remembers the owner it was
// last moved to, and the markers count their start-ups and shut-downs, know
// whether they are up and keep their tuning's player colour, which the
// object highlight rings share. Application thread only.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

// The markers' tuning.
struct HalomarkParms {
    EVec3 m_playerColor{0.51f, 1.99f, 0.72f};
    float m_ambScale = 0.3f;
};

class HalomarkOwner {
public:
    virtual ~HalomarkOwner() = default;

    // Moves the selection marker to the owner.
    static void GrabHalomark(HalomarkOwner* owner) { s_pHolder = owner; }
    static HalomarkOwner* GetHalomarkHolder() { return s_pHolder; }

private:
    static inline HalomarkOwner* s_pHolder = nullptr;
};

class Halomark {
public:
    static inline HalomarkParms s_halomarkParms;

    static void StartupAll()
    {
        ++s_Startups;
        s_bUp = true;
    }
    static void ShutdownAll()
    {
        ++s_Shutdowns;
        s_bUp = false;
    }
    static bool IsUp() { return s_bUp; }
    static int32_t CountStartups() { return s_Startups; }
    static int32_t CountShutdowns() { return s_Shutdowns; }

private:
    static inline bool s_bUp = false;
    static inline int32_t s_Startups = 0;
    static inline int32_t s_Shutdowns = 0;
};
