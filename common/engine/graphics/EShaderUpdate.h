// EShaderUpdate: a shader's record in the class-wide update list, in the
// shader manager's heap: the list links and the scroll of the shader's first
// three passes. The shader and the console's selection read it.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/KindManagers.h"

class EShader;

struct EShaderUpdate : TKindHeapObject<_shaderman> {
    static constexpr int kScrolledPasses = 3;

    EShader* pShader = nullptr;
    EVec2 vScrollPos[kScrolledPasses] = {};
    EShaderUpdate* pLast = nullptr;
    EShaderUpdate* pNext = nullptr;
};
