// GetShaderForObject: the icon the action panel shows for an object. Until
// the user-interface framework lands this is its least stand-in: the icon id
// is the object's type GUID (0, no icon, for an object without a type) and no
// shader resource is handed out.
#pragma once

#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjSelector.h"

#include <cstdint>

class ERShader;

inline uint32_t GetShaderForObject(cXObject* object, ERShader** out)
{
    if (out) *out = nullptr;
    const ObjSelector* const selector = object ? object->GetSelector() : nullptr;
    return selector ? uint32_t(selector->GetGUID()) : 0u;
}
