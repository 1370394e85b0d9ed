#include "platform/sc/SC.h"

#include <atomic>

namespace {

constinit std::atomic<uint8_t> s_language{SC_LANG_ENGLISH};

}  // namespace

uint8_t SCGetLanguage() { return s_language.load(std::memory_order_relaxed); }

void SCSetLanguageForHost(uint8_t language) { s_language.store(language, std::memory_order_relaxed); }

void SCResetForTest() { SCSetLanguageForHost(SC_LANG_ENGLISH); }
