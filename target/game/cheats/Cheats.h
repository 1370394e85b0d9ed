// The tweakable table: one row (ECheatLookup) per named debug value, naming
// the variable it edits and its type, kept in a 64-bucket hash list by the
// CRC of its name, and a cheat-menu item (ECheatDMI) per row shown in the
// menu, whose left and right buttons change the value. The hub owns the one
// ECheats; the game reads the variables directly, never through the table.
#pragma once

#include "common/engine/utility/DebugMenu.h"
#include "target/game/cheats/HashList.h"

#include <cstddef>
#include <cstdint>
#include <variant>

class EFile;
class EGlobal;
class ECheatDMI;

enum CheatType : int32_t {
    CHEAT_TYPE_NONE = 0,
    CHEAT_TYPE_VERSION = 1,
    CHEAT_TYPE_BOOL = 2,
    CHEAT_TYPE_U8 = 3,
    CHEAT_TYPE_S8 = 4,
    CHEAT_TYPE_LOG_LEVEL = 5,
    CHEAT_TYPE_S16 = 6,
    CHEAT_TYPE_STRING = 7,
    CHEAT_TYPE_FLOAT = 8,
    CHEAT_TYPE_MAX = 9,
};

// A text variable: its characters and the room they have.
struct CheatText {
    char* text;
    size_t size;
};

// The variable a row edits, typed by where it lives; a row's CheatType says
// how it is shown and stepped (a U8 row may edit a 16-bit count).
using CheatVariable = std::variant<std::monostate, bool*, uint8_t*, int8_t*, int16_t*, float*, CheatText>;

class ECheatLookup {
public:
    static constexpr size_t kNameSize = 64;
    static constexpr size_t kMaxDescriptionSize = 350;

    ECheatLookup(int32_t index, const char* name, CheatType type, CheatVariable var, const char* description,
                 bool extraNewLine, bool addToMenu);

    const char* GetName() const { return m_name; }
    CheatVariable GetVarPointer() const { return m_pVar; }
    CheatType GetType() const { return m_type; }
    int32_t GetIndex() const { return m_index; }
    const char* GetDescription() const { return m_pDescription; }
    bool AddToMenu() const { return m_bAddToMenu; }
    ECheatDMI* GetDebugMenuItem() const { return m_pDMI; }
    void SetDebugMenuItem(ECheatDMI* item) { m_pDMI = item; }
    void destroy() { delete this; }
    // The row's line, with its description after tabs and, for a row that
    // ends a group, a blank line that starts the line count afresh.
    void WriteCheat(EFile* file, int& lineCount) const;

    ECheatLookup* pNextHash = nullptr;

private:
    int32_t m_index;
    char m_name[kNameSize] = {};
    const char* m_pDescription;
    CheatType m_type;
    CheatVariable m_pVar;
    bool m_bAddToMenu;
    bool m_bExtraNewLine;
    ECheatDMI* m_pDMI = nullptr;
};

// One row's item in the cheat menu.
class ECheatDMI final : public EDebugMenuItem {
public:
    explicit ECheatDMI(ECheatLookup* row) : m_pVariable(row) {}

    // The row's name, cut to size - 1 characters.
    void GetDescription(char* buffer, int size) override;
    // The value as text; empty for the text rows.
    void GetValue(char* buffer) override;
    // Left and right step the value; a U8 or S16 wraps at its ends.
    void ButtonPress(EDebugMenuButton button) override;
    // A step of magnitude x 10 (1 to 10) that stops at the type's ends.
    void ButtonPress(EDebugMenuButton button, float magnitude) override;
    virtual CheatType GetType() const { return m_pVariable->GetType(); }
    virtual CheatVariable GetVariable() const { return m_pVariable->GetVarPointer(); }

private:
    ECheatLookup* m_pVariable;
};

class ECheats {
public:
    using LookupList = HashList<ECheatLookup, char*, 64>;

    ECheats() { EmptyLookupList(); }
    ~ECheats();
    ECheats(const ECheats&) = delete;
    ECheats& operator=(const ECheats&) = delete;

    // Builds the rows over the hub's record, applies the command line's
    // switches and puts the rows' items into the cheat menu.
    void Init(EGlobal& hub);
    void Reset();
    void EmptyLookupList();
    void ReadCheatsFile() { m_AlreadyReadCheatsFromFile = true; }
    // There is no cheat file to write.
    void WriteCheatsFile() {}
    // Nothing to do each frame; the count lets tests see it is called.
    void Update() const { ++m_Updates; }
    int32_t CountUpdates() const { return m_Updates; }
    void EnableCheats();
    void DisableCheats();

    LookupList& GetLookupList() { return m_cheatLookup; }
    int32_t GetNextCheatIndex() const { return m_nextCheatIndex; }

private:
    LookupList m_cheatLookup;
    int32_t m_nextCheatIndex = 0;
    bool m_AlreadyReadCheatsFromFile = false;
    bool m_bCheatsOn = false;
    mutable int32_t m_Updates = 0;
};

// Whether the in-game profiler may run; only its row reads it.
class ProfileMenu {
public:
    static inline bool s_enableProfiling = true;
};
