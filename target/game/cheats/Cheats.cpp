// The tweakable table and its menu items. Values are stepped through the
// row's typed variable; a U8 row over a 16-bit count edits the whole count
// within 0 to 255, never a byte of it.
#include "target/game/cheats/Cheats.h"

#include "common/base/core/EChecksum.h"
#include "common/base/core/EFile.h"
#include "common/base/core/Numeric.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/CheatMenuParams.h"
#include "common/engine/core/EApp.h"
#include "common/engine/ngc/ENgcRendererTweaks.h"
#include "target/game/cheats/CheatTable.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/OptionsRecon.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

namespace {

// The bounds a type steps within.
struct CheatRange {
    int32_t lo;
    int32_t hi;
};

// A type without integer bounds gives false and leaves range as it was. ReadCheatValue then
// returns the number unclamped, and both ButtonPress overloads make no integer step, so a
// log-level row is shown but its buttons do not change it.
bool CheatRangeOf(CheatType type, CheatRange& range)
{
    switch (type) {
    case CHEAT_TYPE_U8: range = {0, 255}; return true;
    case CHEAT_TYPE_S8: range = {-128, 127}; return true;
    case CHEAT_TYPE_S16: range = {-32768, 32767}; return true;
    default: return false;
    }
}

// The variant's own alternative picks the read, whatever the row's CheatType says. The pointers
// are followed without a check, so a row must hold a live variable or std::monostate.
int32_t ReadCheatInt(const CheatVariable& var)
{
    struct Reader {
        int32_t operator()(std::monostate) const { return 0; }
        int32_t operator()(const bool* v) const { return *v ? 1 : 0; }
        int32_t operator()(const uint8_t* v) const { return *v; }
        int32_t operator()(const int8_t* v) const { return *v; }
        int32_t operator()(const int16_t* v) const { return *v; }
        int32_t operator()(const float* v) const { return ConsoleFloatToS32(*v); }
        int32_t operator()(const CheatText&) const { return 0; }
    };
    return std::visit(Reader{}, var);
}

// value is within the row type's range, which the variable can hold.
void WriteCheatInt(const CheatVariable& var, int32_t value)
{
    // Each overload narrows with a plain cast, so an out-of-range value would wrap instead of
    // being limited; the callers clamp or wrap within the type's range first.
    struct Writer {
        int32_t value;
        void operator()(std::monostate) const {}
        void operator()(bool* v) const { *v = value != 0; }
        void operator()(uint8_t* v) const { *v = uint8_t(value); }
        void operator()(int8_t* v) const { *v = int8_t(value); }
        void operator()(int16_t* v) const { *v = int16_t(value); }
        void operator()(float* v) const { *v = float(value); }
        void operator()(const CheatText&) const {}
    };
    std::visit(Writer{value}, var);
}

// The value as the type sees it: a U8 row over a wider count reads it
// limited to a byte's range.
int32_t ReadCheatValue(CheatType type, const CheatVariable& var)
{
    const int32_t v = ReadCheatInt(var);
    CheatRange range{};
    if (!CheatRangeOf(type, range)) return v;
    // A 16-bit count of 300 under a U8 row reads as 255, and one of -5 as 0. The variable itself
    // is not touched by reading.
    return v < range.lo ? range.lo : v > range.hi ? range.hi : v;
}

std::string_view CheatTextValue(const CheatVariable& var)
{
    const CheatText* const text = std::get_if<CheatText>(&var);
    if (!text || !text->text) return {};
    // strnlen stops at the room the text has, so characters that fill the buffer without a
    // terminator are still read within bounds.
    return {text->text, strnlen(text->text, text->size)};
}

// Appends to a line buffer, cutting at its end.
struct CheatLine {
    char text[1024] = {};
    size_t length = 0;

    void Append(std::string_view s)
    {
        // One byte is held back for the terminator, so length never passes 1023 and the
        // subtraction cannot wrap below zero. Once the line is full, n is 0 and further text is
        // dropped.
        const size_t n = std::min(s.size(), sizeof text - 1 - length);
        std::memcpy(text + length, s.data(), n);
        length += n;
        text[length] = '\0';
    }
};

}  // namespace

ECheatLookup::ECheatLookup(int32_t index, const char* name, CheatType type, CheatVariable var,
                           const char* description, bool extraNewLine, bool addToMenu)
    : m_index(index), m_pDescription(description), m_type(type), m_pVar(var), m_bAddToMenu(addToMenu),
      m_bExtraNewLine(extraNewLine)
{
    // strncpy leaves no terminator when the name has 64 or more characters, so the next line sets
    // one and such a name is cut to 63. A null name leaves the zeroed array, an empty name.
    if (name) std::strncpy(m_name, name, kNameSize);
    m_name[kNameSize - 1] = '\0';
    // The pointer is kept, not the text, so the description must outlive the row. Null or 350
    // characters and more become the empty string as a whole, with no cut; WriteCheat can
    // therefore test the first character without a null check.
    if (!m_pDescription || strnlen(m_pDescription, kMaxDescriptionSize) + 1 > kMaxDescriptionSize)
        m_pDescription = "";
}

void ECheatLookup::WriteCheat(EFile* file, int& lineCount) const
{
    CheatLine line;
    char value[64] = {};
    switch (m_type) {
    case CHEAT_TYPE_BOOL:
    case CHEAT_TYPE_U8:
    case CHEAT_TYPE_S8:
    case CHEAT_TYPE_LOG_LEVEL:
    case CHEAT_TYPE_S16:
        Snprintf(value, int(sizeof value), "%d", int(ReadCheatValue(m_type, m_pVar)));
        break;
    case CHEAT_TYPE_FLOAT:
        // The type and the variable are set separately, so the alternative is checked; a float row
        // over another kind of variable leaves value empty.
        if (const float* const* f = std::get_if<float*>(&m_pVar)) Snprintf(value, int(sizeof value), "%f", double(**f));
        break;
    default: break;
    }
    // A row of type NONE has no name or value part: it gives just its description, if it has one,
    // and the line end.
    if (m_type != CHEAT_TYPE_NONE) {
        line.Append(m_name);
        line.Append(" = ");
        // Text goes from the variable straight into the line, because value has room for just 63
        // characters.
        if (m_type == CHEAT_TYPE_VERSION || m_type == CHEAT_TYPE_STRING) line.Append(CheatTextValue(m_pVar));
        else line.Append(value);
    }
    if (m_pDescription[0] != '\0') {
        // Descriptions are lined up on the assumption of four-column tabs: a 15-character line
        // gets (51 - 15) >> 2 = 9 tabs. Lengths 48 to 51 give 0, which is raised to 1 to keep the
        // description apart from the value.
        int32_t tabs = (51 - int32_t(line.length)) >> 2;
        if (tabs == 0) tabs = 1;
        for (int32_t i = 0; i < tabs; ++i) line.Append("\t");
        line.Append("// ");
        line.Append(m_pDescription);
    }
    line.Append("\r\n");
    if (!file) return;
    file->Write(line.text, uint32_t(line.length));
    if (m_bExtraNewLine) {
        file->Write("\r\n", 2);
        lineCount = 0;
    }
}

void ECheatDMI::GetDescription(char* buffer, int size)
{
    // size must be positive before it is used: it becomes an unsigned copy length, and size - 1 is
    // the index of the terminator.
    if (!buffer || size <= 0) return;
    std::strncpy(buffer, m_pVariable->GetName(), size_t(size));
    buffer[size - 1] = '\0';
}

// No size is passed, so the caller's buffer must have room for the longest text, the %f form of a
// large float. The text is emptied first, so a type with no case here reads as blank.
void ECheatDMI::GetValue(char* buffer)
{
    if (!buffer) return;
    buffer[0] = '\0';
    const CheatType type = GetType();
    const CheatVariable var = GetVariable();
    switch (type) {
    case CHEAT_TYPE_BOOL: std::strcpy(buffer, ReadCheatInt(var) ? "true" : "false"); break;
    case CHEAT_TYPE_U8:
    case CHEAT_TYPE_S8:
    case CHEAT_TYPE_LOG_LEVEL:
    case CHEAT_TYPE_S16: Sprintf(buffer, "%d", int(ReadCheatValue(type, var))); break;
    case CHEAT_TYPE_FLOAT:
        if (const float* const* f = std::get_if<float*>(&var)) Sprintf(buffer, "%f", double(**f));
        break;
    default: break;
    }
}

void ECheatDMI::ButtonPress(EDebugMenuButton button)
{
    if (button != E_DMB_LEFT && button != E_DMB_RIGHT) return;
    const CheatType type = GetType();
    const CheatVariable var = GetVariable();
    // A bool has two states, so left and right both flip it.
    if (type == CHEAT_TYPE_BOOL) {
        WriteCheatInt(var, ReadCheatInt(var) ? 0 : 1);
        return;
    }
    if (type == CHEAT_TYPE_FLOAT) {
        if (float* const* f = std::get_if<float*>(&var)) **f += button == E_DMB_LEFT ? -0.1f : 0.1f;
        return;
    }
    CheatRange range{};
    if (!CheatRangeOf(type, range)) return;
    // The value is clamped before the step, so testing for equality with a bound is enough to
    // wrap. A U8 row over a count of 300 reads 255: right writes 0 and left writes 254.
    const int32_t v = ReadCheatValue(type, var);
    if (button == E_DMB_LEFT) WriteCheatInt(var, v == range.lo ? range.hi : v - 1);
    else WriteCheatInt(var, v == range.hi ? range.lo : v + 1);
}

// Bool and float rows have no CheatRange, so this overload leaves them unchanged; they are edited
// through the overload without a magnitude.
void ECheatDMI::ButtonPress(EDebugMenuButton button, float magnitude)
{
    if (button != E_DMB_LEFT && button != E_DMB_RIGHT) return;
    const CheatType type = GetType();
    CheatRange range{};
    if (!CheatRangeOf(type, range)) return;
    int32_t step = ConsoleFloatToS32(magnitude * 10.0f);
    // A magnitude of 0.5 steps by 5, 0 still steps by 1, and 2.0 is held to 10.
    step = step < 1 ? 1 : step > 10 ? 10 : step;
    const CheatVariable var = GetVariable();
    // The sum is made in 32 bits, so it can pass the type's end before it is clamped: 250 + 10 is
    // 260, written as 255.
    const int32_t v = ReadCheatValue(type, var) + (button == E_DMB_LEFT ? -step : step);
    WriteCheatInt(var, v < range.lo ? range.lo : v > range.hi ? range.hi : v);
}

ECheats::~ECheats()
{
    // The menu items are reached through their rows, so they must go before the rows are deleted.
    DisableCheats();
    EmptyLookupList();
}

void ECheats::Init(EGlobal& hub)
{
    EmptyLookupList();
    ECheatVariables& vars = hub.Cheats;
    for (const CheatRow& row : GetCheatRows(vars)) {
        auto* const lookup = new (std::nothrow) ECheatLookup(m_nextCheatIndex, row.name, row.type, row.var,
                                                             row.description, row.extraNewLine, row.addToMenu);
        // A row that cannot be allocated is skipped and uses up no index, so the indices of the
        // rows in the list stay consecutive from 0.
        if (!lookup) continue;
        ++m_nextCheatIndex;
        m_cheatLookup.InsertHead(EChecksum::Compute(lookup->GetName()), lookup);
    }
    // The engine cannot reach the hub: its renderer reads its four switches
    // through this record.
    gNgcRendererTweaks.m_UseMultiPassShaders = &vars.m_UseMultiPassShaders;
    // These are addresses, not copies: a later change in the menu shows through them, and the
    // hub's record must outlive their use.
    gNgcRendererTweaks.m_UseNewShaderSystem = &vars.m_UseNewShaderSystem;
    gNgcRendererTweaks.m_UseCPUSmoothSkins = &vars.m_UseCPUSmoothSkins;
    gNgcRendererTweaks.m_UseWiiVertexIntensity = &vars.m_UseWiiVertexIntensity;
    ReadCheatsFile();
    WriteCheatsFile();

    if (OptionsRecon* const options = hub.m_pOptionsRecon) options->m_bRumble = !vars.m_debugDefaultVibrationOff;
    const auto hasArg = [](const char* key) { return _pApp && _pApp->GetArg(key); };
    const bool testRun = hasArg("-test_NGC");
    // The switches can turn these values on but not off; without them the record keeps what it
    // had. The test run implies both the skipped movies and the dialog timeout.
    if (testRun || hasArg("-nomovies")) {
        vars.m_configSkipStartupMovies = true;
        vars.m_configSkipIntroMovie = true;
        vars.m_configSkipQuarnelLogo = true;
        vars.m_configSkipStartScreen = true;
    }
    if (testRun || hasArg("-enable_dialog_timeout")) vars.m_debugEnableModalDialogTimeout = true;
    // Scripted runs reach the person editor without a cheats file.
    if (hasArg("-enable_dov")) vars.m_dovEnable = true;

    m_bCheatsOn = false;
    EnableCheats();
}

void ECheats::Reset()
{
    WriteCheatsFile();
    DisableCheats();
    EmptyLookupList();
}

void ECheats::EmptyLookupList()
{
    // This deletes the rows without looking at their menu items, which point back at them, so
    // DisableCheats has to run first whenever items exist.
    m_cheatLookup.Clear();
    m_nextCheatIndex = 0;
}

void ECheats::EnableCheats()
{
    // The engine's list appends at the tail, so the menu lists the items in
    // the table's iteration order. A row that has its item keeps it: a
    // second call must not link a row twice.
    for (ECheatLookup* row : m_cheatLookup) {
        if (!row->AddToMenu() || row->GetDebugMenuItem()) continue;
        auto* const item = new (std::nothrow) ECheatDMI(row);
        // A failed allocation leaves the row without an item, so a later call tries it again.
        if (!item) continue;
        row->SetDebugMenuItem(item);
        CheatMenuParams::s_cheatMenuParams.Add(item);
    }
}

void ECheats::DisableCheats()
{
    for (ECheatLookup* row : m_cheatLookup) {
        ECheatDMI* const item = row->GetDebugMenuItem();
        if (!item) continue;
        // The item leaves the menu's list before it is deleted, so the list holds no dangling
        // entry. Clearing the row's pointer then lets EnableCheats make a new one.
        CheatMenuParams::s_cheatMenuParams.Remove(item);
        delete item;
        row->SetDebugMenuItem(nullptr);
    }
}
