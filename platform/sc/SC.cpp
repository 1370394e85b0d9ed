/*
 * Holds three independent console settings as atomic bytes, so one thread may set them while
 * another reads.
 */
#include "platform/sc/SC.h"

#include <atomic>

namespace {

// Constant initialisation puts the defaults in place before any dynamic initialiser runs. Relaxed
// order is enough because no setting announces other data.
constinit std::atomic<uint8_t> s_language{SC_LANG_ENGLISH};
constinit std::atomic<uint8_t> s_soundMode{SC_SOUND_MODE_STEREO};
constinit std::atomic<uint8_t> s_aspectRatio{SC_ASPECT_RATIO_4x3};

}  // namespace

uint8_t SCGetLanguage() { return s_language.load(std::memory_order_relaxed); }

void SCSetLanguageForHost(uint8_t language) { s_language.store(language, std::memory_order_relaxed); }

uint8_t SCGetSoundMode() { return s_soundMode.load(std::memory_order_relaxed); }

void SCSetSoundModeForHost(uint8_t mode) { s_soundMode.store(mode, std::memory_order_relaxed); }

uint8_t SCGetAspectRatio() { return s_aspectRatio.load(std::memory_order_relaxed); }

void SCSetAspectRatioForHost(uint8_t ratio) { s_aspectRatio.store(ratio, std::memory_order_relaxed); }

void SCResetForTest()
{
    SCSetLanguageForHost(SC_LANG_ENGLISH);
    SCSetSoundModeForHost(SC_SOUND_MODE_STEREO);
    SCSetAspectRatioForHost(SC_ASPECT_RATIO_4x3);
}
