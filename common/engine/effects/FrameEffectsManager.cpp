/*
 * Allocates and deletes the three effects; Init runs Shutdown first, so a repeated Init replaces
 * the old objects instead of leaking them.
 */
#include "common/engine/effects/FrameEffectsManager.h"

#include <new>

void FrameEffectsManager::Init()
{
    Shutdown();
    // A failed allocation leaves null, which Shutdown's delete accepts.
    m_motionBlurObject = new (std::nothrow) MotionBlurNGC;
    m_bloomObject = new (std::nothrow) BloomNGC;
    m_depthOfFieldObject = new (std::nothrow) DepthOfFieldNGC;
}

void FrameEffectsManager::Shutdown()
{
    delete m_motionBlurObject;
    delete m_bloomObject;
    delete m_depthOfFieldObject;
    m_motionBlurObject = nullptr;
    m_bloomObject = nullptr;
    m_depthOfFieldObject = nullptr;
}
