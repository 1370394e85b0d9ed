// What the walking tests share: the request world's adult on a lot with the
// standard table's walk and run loops (28.8 and 60.8 sixteenths a second
// of root motion at 30 fps), its standing idles and turns built by the clip
// writer, a route setter and a frame step.
#pragma once

#include "tests/target/game/animation/AnimatorRequestWorld.h"

#include <initializer_list>

class AnimatorWalkWorld : public AnimatorRequestWorld {
protected:
    static constexpr int32_t kStandingLoop = 3;
    static constexpr int32_t kStandingTurn180 = 4;
    static constexpr int32_t kStandingTurn90 = 6;
    static constexpr int32_t kWalkingLoop = 20;
    static constexpr int32_t kRunningLoop = 21;
    static constexpr int32_t kStandToWalk90 = 31;
    static constexpr int32_t kIdleBase = 70;
    static constexpr int32_t kSwimTread = 85;
    static constexpr int32_t kSwimTread2Idle = 87;

    void SetUp() override
    {
        AnimatorRequestWorld::SetUp();
        AddClip(StdClip(kWalkingLoop), RootClip(31, 30.0f, 28.8f / 16.0f));
        AddClip(StdClip(kRunningLoop), RootClip(31, 30.0f, 60.8f / 16.0f));
        for (const int32_t idx : {kStandingLoop, kStandingTurn180, kStandingTurn90, kStandToWalk90, kIdleBase, 8, 14, 17, 29, 33, 35})
            AddClip(StdClip(idx), AcStillClip(AdultVokAnimator::kNumNodes, 16));
        m_sim->SetSpeedForDOVandCAP();
        // A person may stand on floor and on grass, at any height.
        m_person->SetData(42, 0x3);
        m_person->SetData(4, -1);
    }

    // A clip of frames frames at fps whose root walks along y, reaching
    // perSecond units after one second.
    static AnimFields RootClip(int32_t frames, float fps, float perSecond)
    {
        AnimFields f = AcStillClip(AdultVokAnimator::kNumNodes, frames);
        f.fps = fps;
        const float end = perSecond * float(frames - 1) / fps;
        f.nodes[0][2] = AcPutLine(f, {0, 0, 0}, {0, end, 0});
        f.flags = kAnimDefRootX | kAnimDefRootY;
        return f;
    }

    void SetRoute(std::initializer_list<FTilePt> nodes) { m_person->fDestList.assign(nodes); }

    static FTilePt Sub(int32_t x, int32_t y)
    {
        FTilePt p;
        p.x.whole = x;
        p.y.whole = y;
        return p;
    }

    // Frames until the walk reports its end (or max frames); the frames
    // taken, or -1.
    int32_t WalkToEnd(int32_t maxFrames = 600)
    {
        for (int32_t i = 0; i < maxFrames; ++i) {
            if (m_animator->FollowOneStep() != kEngaged) return i;
            Step();
        }
        return -1;
    }
};
