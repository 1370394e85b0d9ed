// The icon and the menu name the interface shows for an object: the action
// panel, the pie menu and the screens' object lists ask for them. The
// builder of the pie menu defines both.
#pragma once

#include "target/game/simulator/utility/BString2.h"

#include <cstdint>

class ERShader;
class cXObject;

// The icon's shader id, 0 for none. A person's portrait comes back in out
// with a reference the caller releases; other icons leave out null.
uint32_t GetShaderForObject(cXObject* object, ERShader** out);
// A person's own name, else the object's short catalogue name.
BString2 GetObjectMenuName(cXObject* object);
