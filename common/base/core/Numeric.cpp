/*
 * Keeps one process-wide fault count; relaxed ordering is enough because it guards no other data.
 */
#include "common/base/core/Numeric.h"

#include <atomic>

namespace {
std::atomic<uint32_t> s_numericFaults{0};
}

uint32_t NumericFaultCount() { return s_numericFaults.load(std::memory_order_relaxed); }

void NoteNumericFault() { s_numericFaults.fetch_add(1, std::memory_order_relaxed); }
