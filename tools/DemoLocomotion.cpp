/*
 * Makes placeholder locomotion for the demo's adults: one list of clips feeds both the standard
 * animation table, which refers to clips by the ids of their names, and the entries that hold the
 * clips. All clips are still except the walk and the run, which move the root forward. The tables
 * and the entries have to be used together, since a table slot holds only an id.
 */
#include "tools/DemoLocomotion.h"

#include "common/base/core/ResourceId.h"
#include "tools/AnimWriter.h"
#include "tools/DemoPersonModels.h"

#include <cstdint>
#include <string>

namespace demo_locomotion {

constexpr int16_t kStandardTableID = 150;
// Every index in Clips() must stay below this size, because the table is filled without a range
// check. The highest used now is 76.
constexpr size_t kStandardAnimations = 88;
// Clips cover the adult skeleton's nodes, so a controller over it can read
// their root.
constexpr int32_t kAdultNodes = 58;
// 31 frames have 30 steps between them, so at 30 frames a second a loop lasts exactly one second.
constexpr int32_t kLoopFrames = 31;
constexpr int32_t kTurnFrames = 16;
constexpr int32_t kFidgetFrames = 60;
constexpr float kFps = 30.0f;

struct Clip {
    const char* name;
    // Slots of the standard table this clip fills. There may be several, as for standing, or none.
    std::vector<int32_t> indices;
    float tilesPerSecond;  // root motion along y; 0 for a still clip
    int32_t frames;
    uint32_t fixedId = 0;  // for an id no name gives
};

// Built once on the first call and then shared, so the table and the added clips cannot differ in
// their names.
const std::vector<Clip>& Clips()
{
    static const std::vector<Clip> clips = {
        {"demo-walk", {20}, 28.8f / 16.0f, kLoopFrames},
        {"demo-run", {21}, 60.8f / 16.0f, kLoopFrames},
        {"demo-stand", {3, 70}, 0.0f, kLoopFrames},
        {"demo-turn-22", {14}, 0.0f, kTurnFrames},
        {"demo-turn-45", {8}, 0.0f, kTurnFrames},
        {"demo-turn-90", {6}, 0.0f, kTurnFrames},
        {"demo-turn-135", {17}, 0.0f, kTurnFrames},
        {"demo-turn-180", {4}, 0.0f, kTurnFrames},
        {"demo-walkturn-45", {29}, 0.0f, kTurnFrames},
        {"demo-walkturn-90", {31}, 0.0f, kTurnFrames},
        {"demo-walkturn-135", {33}, 0.0f, kTurnFrames},
        {"demo-walkturn-180", {35}, 0.0f, kTurnFrames},
        {"demo-runstop-left", {49}, 0.0f, kTurnFrames},
        {"demo-runstop-right", {50}, 0.0f, kTurnFrames},
        {"demo-walk-curve", {75}, 0.0f, kLoopFrames},
        {"demo-run-curve", {76}, 0.0f, kLoopFrames},
        {"demo-fidget-stretch", {67}, 0.0f, kFidgetFrames},
        {"demo-fidget-look", {68}, 0.0f, kFidgetFrames},
        {"demo-fidget-shrug", {69}, 0.0f, kFidgetFrames},
        // Not in the table: the drawable starts every adult on it by its id.
        {"demo-first-idle", {}, 0.0f, kLoopFrames, kFirstIdleAnimId},
    };
    return clips;
}

WriteStatus BuildClip(const Clip& clip, std::vector<uint8_t>& entry)
{
    AnimFields f;
    f.frames = clip.frames;
    f.fps = kFps;
    f.radius = demo_people::kClipRadius;
    f.flags = 0;
    f.nodes.assign(size_t(kAdultNodes), {0, 0, 0, 0, 0, 0, 0, 0});
    if (clip.tilesPerSecond > 0.0f) {
        // The root walks straight along y, reaching its distance at the last
        // frame.
        f.stream.Put(0, 1);  // bit 0 cannot be named
        // Read before the channel is written, so it is the bit where the channel begins: 1, after
        // the padding bit.
        const int32_t at = int32_t(f.stream.BitCount());
        AnimChannelKey a, b;
        // The walk covers 1.8 * 30 / 30 = 1.8 tiles over its loop and the run 3.8.
        const float end = clip.tilesPerSecond * float(clip.frames - 1) / kFps;
        a.v = {RawFloatBits(0.0f), RawFloatBits(0.0f), RawFloatBits(0.0f)};
        b.v = {RawFloatBits(0.0f), RawFloatBits(end), RawFloatBits(0.0f)};
        // The keys sit on the first and last frames, and delta counts the frames strictly between
        // them: 29 for a clip of 31.
        b.delta = uint32_t(clip.frames - 2);
        WriteVec3Channel(f.stream, {8, 0, 0, {}}, {1, 1, 1}, {0, 0, 0}, {a, b});
        f.nodes[0][2] = -at;
        f.flags = 0x1 | 0x2;  // root motion on x and y
    }
    return BuildAnimEntry(clip.name, 22, f, entry);
}

}  // namespace demo_locomotion

ObjectDataAnimTable DemoStandardAnimTable()
{
    ObjectDataAnimTable table;
    table.resID = demo_locomotion::kStandardTableID;
    // Slots that no clip names stay 0.
    table.animIDs.assign(demo_locomotion::kStandardAnimations, 0);
    for (const demo_locomotion::Clip& clip : demo_locomotion::Clips())
        for (const int32_t i : clip.indices) table.animIDs[size_t(i)] = CalcResourceId(clip.name);
    return table;
}

ObjectDataAnimTable DemoMiscAnimTable()
{
    constexpr int16_t kAdultMiscTableID = 156;
    constexpr int32_t kFirstReaction = 307, kLastReaction = 322;
    const uint32_t fidgets[3] = {CalcResourceId("demo-fidget-stretch"), CalcResourceId("demo-fidget-look"),
                                 CalcResourceId("demo-fidget-shrug")};
    ObjectDataAnimTable table;
    table.resID = kAdultMiscTableID;
    // The table is indexed by the reaction's number itself, so it needs 323 slots for the last
    // one, 322, and those before 307 stay 0.
    table.animIDs.assign(size_t(kLastReaction + 1), 0);
    for (int32_t i = kFirstReaction; i <= kLastReaction; ++i) {
        // Slots 315 to 319 are left at 0, which leaves 11 filled.
        if (i > 314 && i < 320) continue;
        // The fidgets take turns by the remainder: 307 gives 1, the look, 308 the shrug and 309
        // the stretch.
        table.animIDs[size_t(i)] = fidgets[i % 3];
    }
    return table;
}

WriteStatus AddDemoLocomotionClips(std::vector<ResourceEntry>& entries)
{
    for (const demo_locomotion::Clip& clip : demo_locomotion::Clips()) {
        std::vector<uint8_t> bytes;
        if (WriteStatus s = demo_locomotion::BuildClip(clip, bytes); !s.Ok()) return s;
        // The fixed id is 0 for every clip but the first idle, whose id its name does not give.
        entries.push_back({"animations", clip.name, bytes, clip.fixedId});
    }
    return WriteStatus::Success();
}
