// The engine's frame globals: written by the engine once a frame on the
// application thread (and `_d_retraces` also by the console's retrace
// callback), read by every part that steps or draws with the frame time.
#pragma once

#include <cstdint>

// The video mode this system is built with: 1, the PAL television at 50 Hz.
inline constexpr int _iVideoMode = 1;

extern float _retracetime;  // one retrace: 0.02 s in the PAL mode, else 1/60 s
extern uint32_t _framecount;
extern int32_t _evenodd;    // frame parity, 0 or 1
extern double _time;        // seconds since start, the sum of all frame times
extern int32_t _d_retraces; // whole retraces the last frame took, 1 to 15
extern uint32_t _retracecount;
extern float _dt;           // _d_retraces x _retracetime
extern float _dtlim30;      // _dt capped at 1/30 s
extern float _dtlim20;      // _dt capped at 0.05 s
extern float _dtlim15;      // _dt capped at 1/15 s
extern float _invdt;        // 1 / _dt, 0 when _dt is 0
extern float _cputime;      // processor time of the last three frames, newest first
extern float _cputime_m1;
extern float _cputime_m2;
