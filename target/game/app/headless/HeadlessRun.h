// The simulator's road from a new game to a saved game and back, without a
// picture: the demo world's default neighbourhood is written to a disc
// folder, a new game copies it into the cache and enters lot 1, the lot runs
// T frames of one tick each, and the game is saved to the internal-memory
// folder (save 1). Then, twice, a world started afresh loads that save as a
// saved game and saves again (saves 2 and 3). It prints the clock, the
// control person's hunger, the save's size and the speed; after each reload
// it checks that the clock, the funds, every person's motives and data and
// every object's data and queue ids came back as saved, and that save 3
// equals save 2 byte for byte. Every save is kept in the work folder as
// save1, save2 and save3. Lockstep: one seed, one run, the same bytes.
// Runs on the program's thread, attached as the application thread on the
// stepped clock: the session starts the resource loader over its disc
// folder, where the people's drawables load, and stops it at its end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct HeadlessOptions {
    int32_t people = 4;
    int32_t objects = 40;
    int32_t ticks = 3000;
    uint32_t seed = 1;
    // Host threads that fill the screen's tiles; 0 for one per core.
    int32_t rasterThreads = 0;
    // Where the disc, the internal memory and the kept saves go; made, with
    // its "disc" and "nand" folders, when missing.
    std::string dir;
    // The demo lot's kitchen (DemoWorldSize::kitchen); no option sets it:
    // the cooking test does.
    bool kitchen = false;
    // The demo lot's crafting bench (DemoWorldSize::crafting); no option
    // sets it: the crafting test does.
    bool crafting = false;
    // The demo lot's plaza counters (DemoWorldSize::plaza); no option sets
    // it: the plaza test does.
    bool plaza = false;
};

// Parses "--people N --objects M --ticks T --seed S --raster-threads R --dir DIR"; false, with a
// message in *error, for anything else or a number out of range (the message
// then names the option's range).
bool ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions* options, std::string* error);
// The usage line, each option with its range.
std::string HeadlessUsage();

// The run's steps, for callers that want only some of them (the tick
// benchmark: Prepare, StartNewGame, then Frames).
class HeadlessSession {
public:
    explicit HeadlessSession(const HeadlessOptions& options);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // The work folder's disc and internal memory, the demo data set and the
    // default neighbourhood on the disc.
    bool Prepare();
    // A started simulator with lot 1 of a new game live and running.
    bool StartNewGame();
    // n frames of one tick each.
    void Frames(int32_t n);
    // The whole road: Prepare, the new game, the ticks, the saves and the
    // reloads with their checks; 0 or 1 as RunHeadless.
    int32_t Go();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// 0 when every step and check passed; otherwise 1, after printing the first
// difference or failure to standard error.
int32_t RunHeadless(const HeadlessOptions& options);
