// LiveRunTrace: the host's record of live play, for runs that are compared
// line by line. Two lines when live mode becomes initialised (its frame, the
// game clock and the simulator's tick then; the family's funds), three as a
// game is saved (the funds and the clock it keeps, the lot's selected person
// and drawables), and one at the end of a run that reached live play: the
// clock, the ticks since the lot started, the selected person with their
// head, the lot's drawables, the selected family's tokens, members, funds,
// pet points and inventory, its save's size and the player camera's
// eye and look-at.
// With --trace-actions, one line more as each interaction a person runs
// starts, so what the interaction sets off can be timed against the frames.
// Application thread only.
#pragma once

#include <cstdint>

class BString2;

void TraceLiveModeInitialised();
// "<lead> with funds F at second S": the family's funds and the game clock.
void TraceFunds(const char* lead);
// "<lead>: selected person P (neighbour N), head (x, y, z)" (or "no selected
// person") and "<lead>: O object drawables, Q person drawables".
void TraceLot(const char* lead);
// Silent unless live mode is initialised.
void TraceLivePlayAtEnd();
// The selected family's token items, "id xcount" each; nothing without one.
void TraceFamilyTokens(const char* lead);
// "<lead>: family F of N: First Last, ..." for the selected family's members
// (a member without a type shown as "?"), or "<lead>: no selected family".
void TraceFamilyMembers(const char* lead);
// "<lead>: funds F, pet points P", the selected family's inventory as
// entries (units) of each category, and "<lead>: save of B bytes", the save
// the game last wrote or read (0 for none).
void TraceFamilyHoldings(const char* lead);
// Silent unless the program was started with --trace-actions.
void TraceActionStart(int32_t personId, int32_t objectId, int16_t treeId);
// A menu's pick queued on its person (name as text, its characters past
// 0x7E shown as '?'); silent unless --trace-actions.
void TracePickQueued(int32_t personId, int32_t objectId, int32_t entryIndex, const BString2& name, bool taken);
// text as a trace shows it: cut to fit, its characters outside 0x20..0x7E
// shown as '?'.
void PrintableText(const BString2& text, char (&out)[64]);
