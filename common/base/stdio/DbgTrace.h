// The debug trace through which every diagnostic message of the engine
// passes. It formats under one mutex into a static buffer and hands the text
// to Printf, which reaches no device; tests read the text through a capture.
#pragma once

// Messages longer than the trace buffer's 10,239 characters are cut.
constexpr int kDbgTraceBufferSize = 10240;

void ULMDbgTrace(const char* format, ...);

// Receives each traced text (before Printf's 511-character cut) and its
// length, under the trace's mutex. Null removes the capture.
using DbgTraceCapture = void (*)(const char* text, int length, void* user);
void SetDbgTraceCapture(DbgTraceCapture capture, void* user);
