// AnimTrace: the optional trace of the people's animation requests, off
// unless the program was started with --trace-anim. Each request's start
// and end, each request for a clip that never loads, and each clip event
// handed to the requesting tree is one line with the frame and the person,
// so two runs can be compared line by line.
// Application thread only.
#pragma once

#include <cstdint>

namespace AnimTrace {

bool IsOn();
// Tests switch it themselves; the program's argument is then not read.
void SetOnForTest(bool on);

void RequestStart(int32_t personId, uint32_t clipId);
void RequestEnd(int32_t personId, uint32_t clipId);
void EventDelivered(int32_t personId, uint32_t clipId, int32_t event);
// A request whose clip will never load, and so plays nothing.
void RequestMissing(int32_t personId, uint32_t clipId);

}  // namespace AnimTrace
