// What the host's text and custom-control drawing share: the movie's
// current colour transform as red, green, blue, alpha, each part clamped
// to 0..1, and the projection that maps movie units to the screen's 0..1.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "target/game/app/KelViewer.h"
#include "target/game/kelauxpculmgl/KelAuxHost.h"

#include <algorithm>

struct KelAuxColourTransform {
    EVec4 scale;
    EVec4 translation;

    EVec4 Apply(const EVec4& c) const
    {
        return EVec4(c.x * scale.x + translation.x, c.y * scale.y + translation.y, c.z * scale.z + translation.z,
                     c.w * scale.w + translation.w);
    }
};

inline KelAuxColourTransform KelAuxCurrentColourTransform()
{
    // The host keeps the transform as alpha, red, green, blue.
    const auto part = [](const float* v, int k) { return std::clamp(v[k], 0.0f, 1.0f); };
    return {EVec4(part(colourScale, 1), part(colourScale, 2), part(colourScale, 3), part(colourScale, 0)),
            EVec4(part(colourTranslate, 1), part(colourTranslate, 2), part(colourTranslate, 3),
                  part(colourTranslate, 0))};
}

// The viewer's; identity while there is no viewer.
inline const EMat4& KelAuxNormalizedProjection()
{
    static const EMat4 identity = KelAuxIdentityMatrix();
    return _gpKelViewer ? _gpKelViewer->GetNormalizedProjection() : identity;
}
