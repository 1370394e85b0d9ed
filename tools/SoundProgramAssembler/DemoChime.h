// The demo data set's "chime": a sound event whose program picks the beep
// from its one hit list, sets it, plays it and waits for it to end. Written
// by the demo disc and by the tests that hear it.
#pragma once

#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

inline constexpr const char* kDemoChimeName = "chime";

// The event's entry ('SEVT') and its program's entry ('STRD'), both named
// kDemoChimeName.
WriteStatus BuildDemoChime(std::vector<uint8_t>& event, std::vector<uint8_t>& program);
