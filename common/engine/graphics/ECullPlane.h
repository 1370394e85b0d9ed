// A plane prepared for box tests: the plane (normal x, y, z and offset w) and,
// per axis, which coordinate of a box lies farthest against and along the
// normal. A box is read as six floats, min x, y, z then max x, y, z (indices
// 0 to 5), so the corner nearest a plane's negative side is built from
// m_boxNegVertex without a branch per box.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

struct ECullPlane {
    EVec4 m_plane{0.0f};
    uint8_t m_boxNegVertex[3]{};
    uint8_t m_boxPosVertex[3]{};

    // A normal component of exactly 0 counts as not positive.
    constexpr void SetPlane(const EVec4& plane)
    {
        m_plane = plane;
        for (int i = 0; i < 3; ++i) {
            const bool positive = plane[i] > 0.0f;
            m_boxNegVertex[i] = static_cast<uint8_t>(positive ? i : 3 + i);
            m_boxPosVertex[i] = static_cast<uint8_t>(positive ? 3 + i : i);
        }
    }
};
