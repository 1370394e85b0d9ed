/*
 * Keeps one process-wide log of graphics calls and renders it as text. Record appends to it only
 * while recording is on. Stopping leaves the entries in place, so they can still be counted,
 * fetched and formatted until the next start clears them.
 */
#include "platform/gx/GXRecord.h"

#include <bit>
#include <cstdio>
#include <vector>

namespace {

struct Log {
    std::vector<GXRecordEntry> entries;
    uint32_t dropped = 0;
    bool on = false;
};

// Built on first use, so a call recorded during static initialisation still finds a constructed
// log.
Log& TheLog()
{
    static Log log;
    return log;
}

// Expands the same list as GXCall, so a call's enum value is its index here.
constexpr const char* kNames[] = {
#define GX_CALL_NAME(name) #name,
    GX_RECORDED_CALLS(GX_CALL_NAME)
#undef GX_CALL_NAME
};

}  // namespace

GXRecordArg gx_internal::F(float v) { return {GXRecordArg::kFloat, std::bit_cast<uint32_t>(v)}; }

void gx_internal::Record(GXCall call, std::initializer_list<GXRecordArg> args)
{
    Log& log = TheLog();
    if (!log.on) return;
    // A full log keeps its earliest entries; later calls only raise the count.
    if (log.entries.size() >= kGXRecordCapacity) {
        ++log.dropped;
        return;
    }
    GXRecordEntry entry{};
    entry.call = call;
    for (const GXRecordArg& arg : args) {
        if (entry.argCount == kGXRecordMaxArgs) break;
        entry.args[entry.argCount++] = arg;
    }
    log.entries.push_back(entry);
}

void GXRecordStartForHost()
{
    Log& log = TheLog();
    log.entries.clear();
    log.dropped = 0;
    log.on = true;
}

void GXRecordStopForHost() { TheLog().on = false; }

bool GXIsRecordingForHost() { return TheLog().on; }

uint32_t GXRecordCountForHost() { return uint32_t(TheLog().entries.size()); }

uint32_t GXRecordDroppedForHost() { return TheLog().dropped; }

// The pointer lasts only until the next append or start, since either may invalidate the vector's
// elements.
const GXRecordEntry* GXRecordEntryForHost(uint32_t index)
{
    const Log& log = TheLog();
    return index < log.entries.size() ? &log.entries[index] : nullptr;
}

const char* GXCallName(GXCall call)
{
    const auto index = static_cast<uint32_t>(call);
    return index < std::size(kNames) ? kNames[index] : "?";
}

std::string GXFormatRecord(const GXRecordEntry& entry)
{
    std::string line = GXCallName(entry.call);
    line += '(';
    for (uint32_t i = 0; i < entry.argCount; ++i) {
        const GXRecordArg& arg = entry.args[i];
        char text[32];
        // The kind decides how the same bits read: 0xFFFFFFFF prints as -1 when signed, 4294967295
        // when unsigned.
        switch (arg.kind) {
        case GXRecordArg::kFloat:
            std::snprintf(text, sizeof text, "%g", double(std::bit_cast<float>(arg.bits)));
            break;
        case GXRecordArg::kSigned:
            std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(arg.bits));
            break;
        default:
            std::snprintf(text, sizeof text, "%u", arg.bits);
            break;
        }
        if (i > 0) line += ", ";
        line += text;
    }
    line += ')';
    return line;
}

std::string GXFormatRecordsForHost()
{
    std::string out;
    // An empty log gives an empty string.
    for (const GXRecordEntry& entry : TheLog().entries) {
        out += GXFormatRecord(entry);
        out += '\n';
    }
    return out;
}
