// UIDB: the interface database, a fixed table of named values the game and
// the movies share (the clock, the player's names, money texts, modes a
// screen leaves for the next). Records are made once, with their defaults,
// by UIDBInit and only change value afterwards; a record is found only
// under its own type. The movies reach them through UIDBTarget.
// Application thread.
#pragma once

#include <cstdint>

class UIDBData {
public:
    // The letters the movies write for each type.
    enum eUIDBDataType : int32_t { eUIDBNone = 0, eUIDBFloat = 'f', eUIDBInt = 'i', eUIDBString = 's' };

    // A string record's buffer: 63 characters and the terminator.
    static constexpr int32_t kStringUnits = 64;

    const char* name = nullptr;
    eUIDBDataType type = eUIDBNone;
    union {
        int32_t idata;
        float fdata;
        char16_t* sdata;
    };
};

class UIDB {
public:
    static constexpr int32_t kRecords = 49;

    // Makes the records with their defaults, each string buffer from the
    // main heap; a second call does nothing.
    static void UIDBInit();
    // Frees the string buffers; every string record becomes untyped.
    static void UIDBShutdown();
    static bool IsInitialized() { return s_UIDBInitialized; }

    static UIDBData* UIDBFindRecord(const char* name, UIDBData::eUIDBDataType type);
    // 0, 0.0 or null when not initialised or not found.
    static int32_t UIDBGetInt(const char* name);
    static float UIDBGetFloat(const char* name);
    // The record's own buffer, valid until the next change or the shutdown.
    static const char16_t* UIDBGetString(const char* name);
    // False when not initialised or the record of that type does not exist.
    static bool UIDBSetInt(const char* name, int32_t value);
    static bool UIDBSetFloat(const char* name, float value);
    // Keeps at most 63 characters.
    static bool UIDBSetString(const char* name, const char16_t* text);

    // A known world for each test: the defaults again.
    static void ResetForTest();

private:
    static UIDBData s_UIDBTable[kRecords];
    static inline bool s_UIDBInitialized = false;
};
