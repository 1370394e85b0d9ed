/*
 * Defines the four global fades; the reset assigns each a newly constructed value, which restores
 * its start state.
 */
#include "common/engine/utility/InterestFades.h"

constinit TrapezoidFade _interestFade;
constinit PyramidFade g_pyramidFade;
constinit LineFade g_lineFade;
constinit HeightFade g_heightFade;

void ResetInterestFadesForTest()
{
    _interestFade = TrapezoidFade();
    g_pyramidFade = PyramidFade();
    g_lineFade = LineFade();
    g_heightFade = HeightFade();
}
