// ELights: what a lit draw uses: one ambient light, up to four directional
// and up to four point lights. Command lists copy it whole.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class ERLight;

struct EAmbLight {
    EVec3 vColor{0.0f};
    uint32_t pad = 0;
};

struct EDirLight {
    EVec3 vColor{0.0f};
    EVec3 vDir{0.0f};
};

struct EPointLight {
    EVec3 vPos{0.0f};
    float radius = 0.0f;
    EVec3 vColor{0.0f};
    const ERLight* pLight = nullptr;  // the level light it came from
};

struct ELights {
    static constexpr int kMaxDir = 4;
    static constexpr int kMaxPoint = 4;

    EAmbLight amb;
    EDirLight dir[kMaxDir];
    EPointLight point[kMaxPoint];
    int32_t numDir = 0;
    int32_t numPoint = 0;
};
