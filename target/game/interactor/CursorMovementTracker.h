// CursorMovementTracker: the 2-D cursor a screen moves over its own area,
// by the stick or to the pointer. Until the player tools land this is its
// least stand-in: it keeps its area and edge fuzziness, and an update puts
// the cursor on the pointer when there is one, reporting how far it moved;
// the stick and the interface cursor are left alone.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

namespace InteractorModule {

class CursorMovementTracker {
public:
    static constexpr int32_t kDefaultEdgeFuzziness = 20;

    CursorMovementTracker(int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        SetCutoffs(left, right, top, bottom);
    }

    void SetCutoffs(int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        m_left = left;
        m_right = right;
        m_top = top;
        m_bottom = bottom;
    }
    void SetEdgeFuzziness(int32_t width) { m_edgeFuzziness = width; }

    void Update(const EVec2& /*stick*/, EVec2* outPosition, EVec2* outDelta, bool /*flag*/, const EVec2* pointer)
    {
        const EVec2 previous = m_position;
        if (pointer) m_position = *pointer;
        if (outPosition) *outPosition = m_position;
        if (outDelta) *outDelta = EVec2{m_position.x - previous.x, m_position.y - previous.y};
    }

    int32_t GetLeft() const { return m_left; }
    int32_t GetRight() const { return m_right; }
    int32_t GetTop() const { return m_top; }
    int32_t GetBottom() const { return m_bottom; }
    int32_t GetEdgeFuzziness() const { return m_edgeFuzziness; }

private:
    int32_t m_left = 0;
    int32_t m_right = 0;
    int32_t m_top = 0;
    int32_t m_bottom = 0;
    int32_t m_edgeFuzziness = kDefaultEdgeFuzziness;
    EVec2 m_position{0.0f, 0.0f};
};

}  // namespace InteractorModule
