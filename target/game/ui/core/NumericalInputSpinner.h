// NumericalInputSpinner: the hold-to-repeat counter of a screen's left and
// right number spinners. The screen counts each step it takes while a side
// is held and reads the count to speed the steps up; letting go of both
// sides starts the count again.
#pragma once

#include <cstdint>

class NumericalInputSpinner {
public:
    // Once a frame, with the screen's controller filter.
    void Update(uint32_t filterId);
    void NotifyInputHappened() { ++m_framesPressed; }
    int32_t GetFramesPressed() const { return m_framesPressed; }

private:
    int32_t m_framesPressed = 0;
};
