// FlowTrace: the optional trace of the game's flow, off unless the program
// was started with --trace-flow. Each stage of the lot start and of the
// house change's load is one line with the frame as it completes, so a load
// that stalls shows the stage it waits in; so is each flow request the
// level is asked for, each screen a target loads or lets go, and the values
// the memory-card manager is handed and hands back.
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
// A request the level sees posted, with the state it is in.
void Request(int32_t request, int32_t current);
// verb is "loads" or "unloads"; screen the movie's name.
void Screen(const char* verb, const char* screen);
// A user-interface database integer the flow hands on ("MEM_source").
void Value(const char* name, int32_t value);

}  // namespace FlowTrace
