#include "target/game/animation/FrameEffectNotes.h"

#include "common/engine/resource/Anim.h"

namespace {

void NoteFrameEffect(FrameEffectNoteLog& log, const EAnimNote& note, FrameEffectsManager* manager)
{
    ++log.calls;
    log.lastTime = note.m_time;
    log.lastValue = note.m_value.c_str();
    log.lastManager = manager;
}

}  // namespace

FrameEffectNoteLog& BloomNoteLog()
{
    static FrameEffectNoteLog s_log;
    return s_log;
}
FrameEffectNoteLog& MotionBlurNoteLog()
{
    static FrameEffectNoteLog s_log;
    return s_log;
}
FrameEffectNoteLog& DepthOfFieldNoteLog()
{
    static FrameEffectNoteLog s_log;
    return s_log;
}

void ResetFrameEffectNoteLogsForTest()
{
    BloomNoteLog() = {};
    MotionBlurNoteLog() = {};
    DepthOfFieldNoteLog() = {};
}

void HandleBloomEvent(const EAnimNote& note, FrameEffectsManager* manager)
{
    NoteFrameEffect(BloomNoteLog(), note, manager);
}
void HandleMotionBlurEvent(const EAnimNote& note, FrameEffectsManager* manager)
{
    NoteFrameEffect(MotionBlurNoteLog(), note, manager);
}
void HandleDepthOfFieldEvent(const EAnimNote& note, FrameEffectsManager* manager)
{
    NoteFrameEffect(DepthOfFieldNoteLog(), note, manager);
}
