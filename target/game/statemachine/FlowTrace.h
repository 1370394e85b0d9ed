// FlowTrace: the optional trace of the game's flow, off unless the program
// was started with --trace-flow. Each stage of the lot start and of the
// house change's load is one line with the frame as it completes, so a load
// that stalls shows the stage it waits in; so is each flow request the
// level and the main menu are asked for, each screen a target loads or
// lets go, the values the memory-card manager is handed and hands back,
// each dialog the memory-card screens put up, and each caption the person
// editor's movie asks.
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
// The request a game-flow state (the level, the main menu) sees pending,
// GAMESTATE_NONE (0) for none, with the state the game is in: a request
// waiting for its screen is seen again every frame and traced once.
void PendingRequest(int32_t request, int32_t current);
// verb is "loads" or "unloads"; screen the movie's name.
void Screen(const char* verb, const char* screen);
// A user-interface database integer the flow hands on ("MEM_source").
void Value(const char* name, int32_t value);
// A memory-card dialog owner puts up, by its body's key, or by its rows'
// keys (count of rows, null entries skipped) when its text has no key.
void Dialog(const char* owner, const char* body, const char* const* rows, int32_t count);
// A caption a movie asked by name and the text it was answered, with the
// picture installed with it (0 for none).
void Caption(const char* name, const char* text, uint32_t icon);

}  // namespace FlowTrace
