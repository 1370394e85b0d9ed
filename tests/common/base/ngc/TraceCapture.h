// Collects every text the debug trace emits while it lives.
#pragma once

#include "common/base/stdio/DbgTrace.h"

#include <string>
#include <vector>

class TraceCapture {
public:
    TraceCapture() { SetDbgTraceCapture(&Collect, this); }
    ~TraceCapture() { SetDbgTraceCapture(nullptr, nullptr); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // The texts so far, emptied.
    std::vector<std::string> Take() { return std::move(m_texts); }

private:
    static void Collect(const char* text, int length, void* user)
    {
        static_cast<TraceCapture*>(user)->m_texts.emplace_back(text, static_cast<size_t>(length));
    }

    std::vector<std::string> m_texts;
};
