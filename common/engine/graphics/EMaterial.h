// EMaterial: the diffuse and ambient colour a shader lights its surfaces
// with, both white until set. Shaders carry one in their definition; the
// shader resources blend between two while a state switch fades.
#pragma once

#include "common/base/core/EVec.h"

struct EMaterial {
    EVec4 vDiffuseColor{1.0f};
    EVec4 vAmbientColor{1.0f};
};
