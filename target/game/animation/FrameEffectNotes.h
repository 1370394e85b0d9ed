// The frame-effect notes of an animation (bloom, motion blur, depth of
// field) applied to a frame-effects manager, for the animators' and the
// camera director's notes. A note names a row of the effect's tuning table
// in the objects database, optionally followed by key:value overrides of
// single fields ("glow:bloomAmp:2.5"); "disable" in any case fades the
// effect out. Application thread only.
#pragma once

#include "common/base/core/EString.h"
#include "common/base/core/StoredRecord.h"
#include "common/engine/effects/FrameEffectsData.h"

class FrameEffectsManager;
struct EAnimNote;

void HandleBloomEvent(const EAnimNote& note, FrameEffectsManager* manager);
void HandleMotionBlurEvent(const EAnimNote& note, FrameEffectsManager* manager);
void HandleDepthOfFieldEvent(const EAnimNote& note, FrameEffectsManager* manager);

// Applies key/value token pairs to a copy of a row: keys name the row's
// fields in any case; an unknown key is skipped, a last key without a value
// ignored.
void OverrideBloomSettingsFromTokens(TStoredRecord<FrameEffectsBloomDataElementLayout>& row, const EString* tokens,
                                     int count);
void OverrideMotionBlurSettingsFromTokens(TStoredRecord<FrameEffectsMotionBlurDataElementLayout>& row,
                                          const EString* tokens, int count);
void OverrideDepthOfFieldSettingsFromTokens(TStoredRecord<FrameEffectsDepthOfFieldDataElementLayout>& row,
                                            const EString* tokens, int count);
