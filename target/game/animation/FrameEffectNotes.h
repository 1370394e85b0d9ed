// The frame-effect notes of an animation (bloom, motion blur, depth of
// field) applied to a frame-effects manager. Until the person drawables land
// this is their least stand-in: each handler counts its calls and keeps the
// last note's time and text and the manager it was given.
#pragma once

#include <cstdint>
#include <string>

class FrameEffectsManager;
struct EAnimNote;

struct FrameEffectNoteLog {
    int32_t calls = 0;
    int32_t lastTime = 0;
    std::string lastValue;
    const FrameEffectsManager* lastManager = nullptr;
};

void HandleBloomEvent(const EAnimNote& note, FrameEffectsManager* manager);
void HandleMotionBlurEvent(const EAnimNote& note, FrameEffectsManager* manager);
void HandleDepthOfFieldEvent(const EAnimNote& note, FrameEffectsManager* manager);

// What each handler was given; a test resets them.
FrameEffectNoteLog& BloomNoteLog();
FrameEffectNoteLog& MotionBlurNoteLog();
FrameEffectNoteLog& DepthOfFieldNoteLog();
void ResetFrameEffectNoteLogsForTest();
