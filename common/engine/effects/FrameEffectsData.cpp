/*
 * Turns stored effect data elements into the settings records that the frame effects take as
 * targets, reading each value through its layout entry.
 */
#include "common/engine/effects/FrameEffectsData.h"

BloomSettings FrameEffectsBloomDataElement::Settings() const
{
    using L = Layout;
    BloomSettings s;
    s.m_frameAmp = Get<L::frameAmp>();
    s.m_bloomThreshold = Get<L::bloomThreshold>();
    s.m_bloomAmp = Get<L::bloomAmp>();
    // The first layout digit is the blend and the second its member, matching the array's indices.
    const float blends[BloomSettings::kFrameBlends][2] = {
        {Get<L::bloomFrameBlends00>(), Get<L::bloomFrameBlends01>()},
        {Get<L::bloomFrameBlends10>(), Get<L::bloomFrameBlends11>()},
        {Get<L::bloomFrameBlends20>(), Get<L::bloomFrameBlends21>()},
        {Get<L::bloomFrameBlends30>(), Get<L::bloomFrameBlends31>()},
    };
    for (int i = 0; i < BloomSettings::kFrameBlends; ++i) {
        s.m_bloomFrameBlends[i][0] = blends[i][0];
        s.m_bloomFrameBlends[i][1] = blends[i][1];
    }
    return s;
}

MotionBlurSettings FrameEffectsMotionBlurDataElement::Settings() const
{
    // The values fill the record in its declaration order, so swapping the two floats there would
    // exchange them here without a compile error.
    return {Get<Layout::colorOffset>(), Get<Layout::previousFrameBlendAmount>(), Get<Layout::downSampleLevel>()};
}

DepthOfFieldSettings FrameEffectsDepthOfFieldDataElement::Settings() const
{
    return {Get<Layout::downSampleLevel>(), EVec3(Get<Layout::tintR>(), Get<Layout::tintG>(), Get<Layout::tintB>()),
            Get<Layout::blurFactor>()};
}
