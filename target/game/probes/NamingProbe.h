// NamingProbe: the host's check of the pet-naming screen in live play, when
// the game runs with "-nameprobe". A short while after live play starts it
// puts one object of the disc's naming type out of the world; that type's
// main tree asks custom screen 3 to name neighbour 2 and, once the screen
// answers, leaves in its temp 1 which branch it resumed on. From then on the
// probe traces neighbour 2's names and the tree's state each time they
// change, with the frame, so a run reads what the keyboard wrote and when.
// Application thread only, once a frame after the game's update; nothing
// without the argument.
#pragma once

#include <cstdint>

// The naming type, kept off the lot, and what its tree reads and leaves: the
// neighbour it names, and its answer (0 waiting, 1 the true branch, 2 the
// false one) in this temp.
inline constexpr int32_t kNamingProbeTypeGUID = 0x7E000020;
inline constexpr int16_t kNamingProbeNeighbor = 2;
inline constexpr int32_t kNamingProbeAnswerTemp = 1;

void UpdateNamingProbe();
