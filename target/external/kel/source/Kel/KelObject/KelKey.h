// The Key object (kind KelVFT_Key): one instance, made at start-up, rooted,
// and reached by the name "Key". Its built-in members join with its class.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

class KelKey : public KelObject {
public:
    KelKey() : KelObject(KelVFT_Key, 8) {}
};
