/*
 * Parses a whole input script into lists of lines and plays them back from the read hooks of the
 * remote and pad libraries. Parsing fills a local Script, and only a text without a bad line is
 * installed, which replaces the script before it and sets both hooks. From then on each counted
 * read moves an index forward through its list and applies the lines whose frame has come. Remote,
 * pad, battery and cover lines act at once; a menu choice waits in the script until it is taken.
 */
#include "platform/kpad/KPADInputScript.h"

#include "platform/kpad/KPADHost.h"
#include "platform/os/OSThread.h"
#include "platform/pad/PADHost.h"
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr size_t kMaxLine = 512;
constexpr size_t kMaxFields = 16;
constexpr uint32_t kMaxFrame = 100000000;
// The home-button menu's buttons: 0 closes it, 1 to 4 are its choices.
constexpr int64_t kMaxMenuButton = 4;
// A cover stays open for at most a minute.
constexpr int64_t kMaxCoverOpenMs = 60000;
// The remote reports its charge in five steps, 0 (critical) to 4 (full).
constexpr int64_t kMaxBatteryLevel = 4;

struct RemoteLine {
    uint32_t frame;
    KPADRemoteState state;
};

struct PadLine {
    uint32_t frame;
    int32_t chan;
    PADStatus status;
};

// A menu, cover or battery line: a value taken when its channel reaches its frame.
struct ValueLine {
    uint32_t frame;
    int32_t value;
};

// Console threads share host threads, and a host thread outside the console
// has no console thread: a reader is told by both.
struct Reader {
    const OSThread* console = nullptr;
    std::thread::id host;
    bool operator==(const Reader&) const = default;
};

Reader ThisReader()
{
    return Reader{OSGetCurrentThread(), std::this_thread::get_id()};
}

struct Script {
    std::vector<RemoteLine> remote[WPAD_MAX_CONTROLLERS];
    // Index of the first line not yet played; it only moves forward, which is enough because the
    // parser refuses lines out of frame order.
    size_t remoteNext[WPAD_MAX_CONTROLLERS] = {};
    std::vector<ValueLine> menu[WPAD_MAX_CONTROLLERS];
    size_t menuNext[WPAD_MAX_CONTROLLERS] = {};
    int32_t menuChoice = -1;
    std::vector<ValueLine> cover[WPAD_MAX_CONTROLLERS];
    size_t coverNext[WPAD_MAX_CONTROLLERS] = {};
    std::vector<ValueLine> battery[WPAD_MAX_CONTROLLERS];
    size_t batteryNext[WPAD_MAX_CONTROLLERS] = {};
    std::vector<PadLine> pad;
    // Pad lines of all channels share one list and one index, as the pad hook passes a read number
    // without a channel.
    size_t padNext = 0;
    // The thread whose reads of a channel count its frames, and the reads
    // other threads made of it, which count none.
    Reader reader[WPAD_MAX_CONTROLLERS];
    uint32_t readsAside[WPAD_MAX_CONTROLLERS] = {};
};

Script& Current()
{
    static Script script;
    return script;
}

// Kept outside Script, so neither installing nor clearing a script drops the handler.
KPADCoverHandler s_coverHandler = nullptr;

// Frames count the game's own reads of a channel. The disc-error screen
// reads the remotes from the event thread, at its own pace, for as long as
// the error shows: those reads see the state as it stands, and neither take
// the next line nor move the lines after it.
void OnRemoteRead(int32_t chan, uint32_t read)
{
    Script& s = Current();
    const Reader self = ThisReader();
    // An empty Reader means nobody has read the channel yet: the first thread to read it owns its
    // frames until the script is replaced or cleared.
    if (s.reader[chan] == Reader{}) s.reader[chan] = self;
    if (s.reader[chan] != self) {
        ++s.readsAside[chan];
        return;
    }
    // The library counts reads from all threads, so those set aside are taken off: read 10 after 3
    // reads aside is frame 7.
    const uint32_t readNumber = read - s.readsAside[chan];
    const std::vector<RemoteLine>& lines = s.remote[chan];
    size_t& next = s.remoteNext[chan];
    // Plays every line that is due, not just one with the exact number; when several are due, the
    // last one's state is the one that stands.
    for (; next < lines.size() && lines[next].frame <= readNumber; ++next) KPADSetStateForHost(chan, lines[next].state);
    const std::vector<ValueLine>& menu = s.menu[chan];
    // Two menu lines due before the choice is taken leave only the later one.
    for (size_t& m = s.menuNext[chan]; m < menu.size() && menu[m].frame <= readNumber; ++m)
        s.menuChoice = menu[m].value;
    const std::vector<ValueLine>& cover = s.cover[chan];
    // Without a handler a cover line is still used up; it does not wait for one to be set.
    for (size_t& c = s.coverNext[chan]; c < cover.size() && cover[c].frame <= readNumber; ++c)
        if (s_coverHandler) s_coverHandler(uint32_t(cover[c].value));
    const std::vector<ValueLine>& battery = s.battery[chan];
    for (size_t& b = s.batteryNext[chan]; b < battery.size() && battery[b].frame <= readNumber; ++b)
        WPADSetBatteryForHost(chan, uint8_t(battery[b].value));
}

void OnPadRead(uint32_t readNumber)
{
    Script& s = Current();
    for (; s.padNext < s.pad.size() && s.pad[s.padNext].frame <= readNumber; ++s.padNext) {
        PADSetStatusForHost(s.pad[s.padNext].chan, s.pad[s.padNext].status);
    }
}

// Numbers are parsed here rather than by the host's locale-aware readers.
bool ParseInteger(const char* text, int64_t* out)
{
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    int64_t value = 0;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hex) text += 2;
    // Refuses an empty number, a lone sign and a bare "0x".
    if (!*text) return false;
    for (; *text; ++text) {
        int digit = -1;
        if (*text >= '0' && *text <= '9')
            digit = *text - '0';
        else if (hex && *text >= 'a' && *text <= 'f')
            digit = *text - 'a' + 10;
        else if (hex && *text >= 'A' && *text <= 'F')
            digit = *text - 'A' + 10;
        // The limit is tested before the multiplication: at most 2^40 times 16 plus 15 stays far
        // below the 64-bit range, so a long run of digits is refused before it can overflow.
        if (digit < 0 || value > (int64_t(1) << 40)) return false;
        value = value * (hex ? 16 : 10) + digit;
    }
    *out = negative ? -value : value;
    return true;
}

bool ParseDecimal(const char* text, float* out)
{
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    int64_t mantissa = 0;
    int32_t digits = 0;
    int32_t fraction = -1;  // digits after the point, -1 before it
    for (; *text; ++text) {
        if (*text == '.' && fraction < 0) {
            fraction = 0;
            continue;
        }
        // A second point ends up here too and is refused. Fifteen digits keep the mantissa below
        // 10^15, which a double holds exactly.
        if (*text < '0' || *text > '9' || digits >= 15) return false;
        mantissa = mantissa * 10 + (*text - '0');
        ++digits;
        if (fraction >= 0) ++fraction;
    }
    if (digits == 0) return false;
    double value = double(mantissa);
    // For "-1.25" the mantissa is 125 and fraction is 2, so two divisions give 1.25 and the sign
    // is put on last.
    for (int32_t i = 0; i < fraction; ++i) value /= 10.0;
    *out = float(negative ? -value : value);
    return true;
}

bool InRange(int64_t v, int64_t lo, int64_t hi)
{
    return v >= lo && v <= hi;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Splits at blanks, ending at a comment; the number of fields.
size_t Split(char* line, char* fields[kMaxFields + 1])
{
    if (char* hash = std::strchr(line, '#')) *hash = '\0';
    size_t n = 0;
    // One field more than the limit can be stored, so an overlong line gives 17, a count no line
    // kind accepts, rather than passing as a shorter line.
    for (char* at = line; *at && n <= kMaxFields;) {
        while (IsBlank(*at)) *at++ = '\0';
        if (!*at) break;
        fields[n++] = at;
        while (*at && !IsBlank(*at)) ++at;
    }
    return n;
}

bool ParseRemote(char* const* f, uint32_t frame, RemoteLine* out)
{
    int64_t hold = 0, valid = 0, ext = 0, err = 0;
    KPADRemoteState& s = out->state;
    // Ranges are checked on the 64-bit values, before the casts below could wrap them: an
    // extension of 256 is refused rather than becoming 0. On failure out may be partly filled, and
    // the caller drops it.
    if (!ParseInteger(f[0], &hold) || !InRange(hold, 0, 0xFFFF) || !ParseDecimal(f[1], &s.stick.x) ||
        !ParseDecimal(f[2], &s.stick.y) || !ParseDecimal(f[3], &s.pos.x) || !ParseDecimal(f[4], &s.pos.y) ||
        !ParseInteger(f[5], &valid) || !InRange(valid, -128, 127) || !ParseDecimal(f[6], &s.accZ) ||
        !ParseInteger(f[7], &ext) || !InRange(ext, 0, 255) || !ParseInteger(f[8], &err) || !InRange(err, -128, 127)) {
        return false;
    }
    out->frame = frame;
    s.hold = uint32_t(hold);
    s.dpdValid = int8_t(valid);
    s.devType = uint8_t(ext);
    s.wpadErr = int8_t(err);
    return true;
}

bool ParsePad(char* const* f, uint32_t frame, int32_t chan, PadLine* out)
{
    int64_t v[8] = {};
    const int64_t lo[8] = {0, -128, -128, -128, -128, 0, 0, -128};
    const int64_t hi[8] = {0xFFFF, 127, 127, 127, 127, 255, 255, 127};
    for (int i = 0; i < 8; ++i)
        if (!ParseInteger(f[i], &v[i]) || !InRange(v[i], lo[i], hi[i])) return false;
    out->frame = frame;
    out->chan = chan;
    PADStatus& s = out->status;
    s.button = uint16_t(v[0]);
    s.stickX = int8_t(v[1]);
    s.stickY = int8_t(v[2]);
    s.substickX = int8_t(v[3]);
    s.substickY = int8_t(v[4]);
    s.triggerL = uint8_t(v[5]);
    s.triggerR = uint8_t(v[6]);
    s.err = int8_t(v[7]);
    return true;
}

// One line into the script; an empty or comment line adds nothing.
bool ParseLine(char* line, Script* script, uint32_t* lastFrame)
{
    char* f[kMaxFields + 1] = {};
    const size_t n = Split(line, f);
    if (n == 0) return true;
    int64_t frame = 0, chan = 0;
    // The field count comes first because the later entries of f are null on a short line. The
    // frame may equal the last one, so several channels can have lines for one frame, but it may
    // not go back, even between channels.
    if (n < 3 || !ParseInteger(f[0], &frame) || !InRange(frame, 0, kMaxFrame) || frame < int64_t(*lastFrame) ||
        !ParseInteger(f[1], &chan) || !InRange(chan, 0, WPAD_MAX_CONTROLLERS - 1)) {
        return false;
    }
    *lastFrame = uint32_t(frame);
    // The counts include the three leading fields: nine values make 12 here, eight make 11 for a
    // pad line.
    if (std::strcmp(f[2], "remote") == 0 && n == 12) {
        RemoteLine r{};
        if (!ParseRemote(f + 3, uint32_t(frame), &r)) return false;
        script->remote[chan].push_back(r);
        return true;
    }
    int64_t value = 0;
    if (std::strcmp(f[2], "menu") == 0 && n == 4 && ParseInteger(f[3], &value) && InRange(value, 0, kMaxMenuButton)) {
        script->menu[chan].push_back(ValueLine{uint32_t(frame), int32_t(value)});
        return true;
    }
    if (std::strcmp(f[2], "cover") == 0 && n == 4 && ParseInteger(f[3], &value) && InRange(value, 1, kMaxCoverOpenMs)) {
        script->cover[chan].push_back(ValueLine{uint32_t(frame), int32_t(value)});
        return true;
    }
    if (std::strcmp(f[2], "battery") == 0 && n == 4 && ParseInteger(f[3], &value) &&
        InRange(value, 0, kMaxBatteryLevel)) {
        script->battery[chan].push_back(ValueLine{uint32_t(frame), int32_t(value)});
        return true;
    }
    if (std::strcmp(f[2], "pad") == 0 && n == 11) {
        PadLine p{};
        if (!ParsePad(f + 3, uint32_t(frame), int32_t(chan), &p)) return false;
        script->pad.push_back(p);
        return true;
    }
    return false;
}

bool Fail(std::string* error, const char* name, uint32_t line, const char* what)
{
    if (error) *error = std::string(name) + ":" + std::to_string(line) + ": " + what;
    return false;
}

void Install(Script&& script)
{
    // Replacing the whole object also resets the indices, the readers and a menu choice not yet
    // taken, before the hooks are set.
    Current() = std::move(script);
    KPADSetReadHookForHost(OnRemoteRead);
    PADSetReadHookForHost(OnPadRead);
}

// The whole size is read: a NUL byte would end a line early and silently
// drop the rest of the script, so it is refused where it stands.
bool ParseScript(const char* text, size_t size, const char* name, std::string* error)
{
    Script script;
    uint32_t lastFrame = 0;
    uint32_t number = 0;
    for (const char* at = text; at < text + size;) {
        const size_t left = size_t(text + size - at);
        const char* const end = static_cast<const char*>(std::memchr(at, '\n', left));
        const size_t length = end ? size_t(end - at) : left;
        ++number;
        // At most 511 characters leaves room for the ending NUL in line.
        if (length >= kMaxLine) return Fail(error, name, number, "line too long");
        if (std::memchr(at, '\0', length)) return Fail(error, name, number, "holds a NUL byte");
        char line[kMaxLine];
        std::memcpy(line, at, length);
        line[length] = '\0';
        if (!ParseLine(line, &script, &lastFrame))
            return Fail(error, name, number, "not a remote, pad, menu, cover or battery line in frame order");
        at = end ? end + 1 : at + length;
    }
    Install(std::move(script));
    return true;
}

}  // namespace

bool KPADParseInputScriptForHost(const char* text, const char* name, std::string* error)
{
    // Null text counts as an empty script: it installs with no lines.
    return ParseScript(text ? text : "", text ? std::strlen(text) : 0, name, error);
}

bool KPADLoadInputScriptForHost(const char* path, std::string* error)
{
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) return Fail(error, path ? path : "(none)", 0, "cannot be opened");
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    // fread gives 0 both at the end and on an error, so the error flag is asked, and before fclose
    // ends the stream.
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    if (!read) return Fail(error, path, 0, "cannot be read");
    return ParseScript(text.data(), text.size(), path, error);
}

int32_t KPADTakeMenuChoiceForHost()
{
    Script& s = Current();
    const int32_t choice = s.menuChoice;
    s.menuChoice = -1;
    return choice;
}

void KPADSetCoverHandlerForHost(KPADCoverHandler handler)
{
    s_coverHandler = handler;
}

void KPADClearInputScriptForHost()
{
    KPADSetReadHookForHost(nullptr);
    PADSetReadHookForHost(nullptr);
    Current() = Script{};
}
