/*
 * Starting values until the engine writes its own: one retrace of 1/60 s a frame, which makes
 * `_invdt` 60.
 */
#include "common/engine/core/FrameGlobals.h"

float _retracetime = 1.0f / 60.0f;
uint32_t _framecount = 0;
int32_t _evenodd = 0;
double _time = 0.0;
int32_t _d_retraces = 1;
uint32_t _retracecount = 0;
float _dt = 1.0f / 60.0f;
float _dtlim30 = 1.0f / 60.0f;
float _dtlim20 = 1.0f / 60.0f;
float _dtlim15 = 1.0f / 60.0f;
float _invdt = 60.0f;
float _cputime = 1.0f / 60.0f;
float _cputime_m1 = 1.0f / 60.0f;
float _cputime_m2 = 1.0f / 60.0f;
