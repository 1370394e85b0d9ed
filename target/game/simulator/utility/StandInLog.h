// StandInLog: what the least stand-ins of later subsystems (the house, the
// sound player, the weather) were asked to do, in order, so
// that their callers' start-up and shut-down orders can be checked. It goes
// with the last of those stand-ins. Application thread only.
#pragma once

#include <vector>

// Appends an event; the text must outlive the log (a literal).
void StandInLog(const char* event);
const std::vector<const char*>& StandInLogEntries();
// Test hook: the log empty again.
void ResetStandInLogForTest();
