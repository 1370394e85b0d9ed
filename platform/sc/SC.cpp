#include "platform/sc/SC.h"

#include <atomic>

namespace {

constinit std::atomic<uint8_t> s_language{SC_LANG_ENGLISH};
constinit std::atomic<uint8_t> s_soundMode{SC_SOUND_MODE_STEREO};

}  // namespace

uint8_t SCGetLanguage() { return s_language.load(std::memory_order_relaxed); }

void SCSetLanguageForHost(uint8_t language) { s_language.store(language, std::memory_order_relaxed); }

uint8_t SCGetSoundMode() { return s_soundMode.load(std::memory_order_relaxed); }

void SCSetSoundModeForHost(uint8_t mode) { s_soundMode.store(mode, std::memory_order_relaxed); }

void SCResetForTest()
{
    SCSetLanguageForHost(SC_LANG_ENGLISH);
    SCSetSoundModeForHost(SC_SOUND_MODE_STEREO);
}
