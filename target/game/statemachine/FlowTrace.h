// FlowTrace: the optional trace of the lot's staged loads, off unless the
// program was started with --trace-flow. Each stage of the lot start and of
// the house change's load is one line with the frame as it completes, so a
// load that stalls shows the stage it waits in.
// Application thread only.
#pragma once

#include <cstdint>

namespace FlowTrace {

bool IsOn();
// Tests switch it themselves; the program's argument is then not read.
void SetOnForTest(bool on);

// who is the staged state's timing name ("LiveModeInitState::Update()");
// the line names the state alone.
void StageDone(const char* who, int32_t stage);

}  // namespace FlowTrace
