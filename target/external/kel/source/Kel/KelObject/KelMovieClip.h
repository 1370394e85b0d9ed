// The script object "new MovieClip()" makes. For now it is a plain object
// of its own kind; the clip's own members join with the display list.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

class KelMovieClip final : public KelObject {
public:
    KelMovieClip() : KelObject(KelVFT_MovieClip, 8) {}
};
