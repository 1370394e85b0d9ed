#include "tools/DemoAmbientScore.h"

#include "common/base/core/ResourceId.h"
#include "tools/AmbientScoreWriter.h"

namespace {

constexpr uint8_t kLooping = 0x01;
constexpr uint8_t kBoxType = 2;
constexpr uint8_t kNearListenerType = 1;
// A box heard only at rain level 2, the demo weather's rainy state.
constexpr uint8_t kModerateRainBoxType = 11;

AmbientSoundFields Surf()
{
    AmbientSoundFields s;
    // A strip of sea 4 units deep below the lot's y = 0 edge, heard 30 units
    // in; the sound keeps to the point of the strip nearest the listener.
    s.point1 = {0.0f, 0.0f, 1.0f};
    s.point2 = {demo_ambient::kLotSide, -4.0f, 0.0f};
    s.volume = 100;
    s.looping = kLooping;
    s.positionType = kBoxType;
    s.probability = 100;
    s.radius = 30;
    s.samples = {CalcResourceId(demo_ambient::kSurfSample)};
    return s;
}

AmbientSoundFields Bird()
{
    AmbientSoundFields s;
    s.volume = 100;
    s.positionType = kNearListenerType;
    s.probability = 40;
    s.radius = 6;
    s.startTime = 6;
    s.endTime = 20;
    s.samples = {CalcResourceId(demo_ambient::kBirdSample)};
    return s;
}

AmbientSoundFields Rain()
{
    AmbientSoundFields s;
    s.point1 = {0.0f, demo_ambient::kLotSide, 10.0f};
    s.point2 = {demo_ambient::kLotSide, 0.0f, 0.0f};
    s.volume = 60;
    s.looping = kLooping;
    s.positionType = kModerateRainBoxType;
    s.probability = 100;
    s.radius = 10;
    s.samples = {CalcResourceId(demo_ambient::kSurfSample)};
    return s;
}

// The water beyond the stage's floor, below y = -9.
AmbientSoundFields StageSurf()
{
    AmbientSoundFields s = Surf();
    s.point1 = {-8.0f, -9.0f, 1.0f};
    s.point2 = {4.0f, -13.0f, 0.0f};
    s.radius = 20;
    return s;
}

}  // namespace

WriteStatus BuildDemoScore1(std::vector<uint8_t>& entry)
{
    AmbientScoreFields f;
    f.name = demo_ambient::kScore1;
    f.minSounds = 1;
    f.maxSounds = 3;
    f.volume = 100;
    f.sounds = {Surf(), Bird(), Rain()};
    return BuildAmbientScoreEntry(f, entry);
}

WriteStatus AddDemoAmbientScores(std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildDemoScore1(bytes); !s.Ok()) return s;
    entries.push_back({"ambientscores", demo_ambient::kScore1, std::move(bytes), 0});
    AmbientScoreFields stage;
    stage.name = demo_ambient::kScoreDOV;
    stage.minSounds = 1;
    stage.maxSounds = 1;
    stage.volume = 100;
    stage.sounds = {StageSurf()};
    if (WriteStatus s = BuildAmbientScoreEntry(stage, bytes); !s.Ok()) return s;
    entries.push_back({"ambientscores", demo_ambient::kScoreDOV, std::move(bytes), 0});
    return WriteStatus::Success();
}
