// The user interface's singletons that the hub brings up with the movie
// viewer and shuts down at its reset: command tables, update and draw
// tables, the 2-D and 3-D tables, ambient sound, user draw callbacks, the
// cursor and the button images. Until the interface framework lands these
// are least stand-ins: each is created by its first Instance(), deleted by
// Shutdown(), and counts both; UI2D keeps the entries installed in it, and
// the tables that custom controls and localisable texts reach answer from
// what a test puts in them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CUnlockDisplay;
class ERC;
class ERShader;
struct EVec2;
struct EVec4;

// One lazily made instance of T, with counts of creations and deletions.
template <class T>
class UISingleton {
public:
    static T* Instance()
    {
        if (!s_pInstance) {
            s_pInstance = new T;
            ++s_Created;
        }
        return s_pInstance;
    }
    static bool Exists() { return s_pInstance != nullptr; }
    static void Shutdown()
    {
        if (!s_pInstance) return;
        delete s_pInstance;
        s_pInstance = nullptr;
        ++s_Deleted;
    }
    static int32_t CountCreated() { return s_Created; }
    static int32_t CountDeleted() { return s_Deleted; }
    static void ResetCountsForTest() { s_Created = s_Deleted = 0; }

private:
    static inline T* s_pInstance = nullptr;
    static inline int32_t s_Created = 0;
    static inline int32_t s_Deleted = 0;
};

class GetVariableCommandTable : public UISingleton<GetVariableCommandTable> {};
class SetVariableCommandTable : public UISingleton<SetVariableCommandTable> {};
// The screens' updates and draws around the movies' own; no screen
// registers any yet, so each runs nothing.
class UIUpdateTable : public UISingleton<UIUpdateTable> {
public:
    static void ExecuteUpdatesPreFlash() {}
    static void ExecuteUpdatesPostFlash() {}
};
class UIDrawTable : public UISingleton<UIDrawTable> {
public:
    static void ExecuteDrawsPreFlash(ERC*) {}
    static void ExecuteDrawsPostFlash(ERC*) {}
};
// The interface's ambient sound: counts the frames' updates.
class UIAMBIENT : public UISingleton<UIAMBIENT> {
public:
    void Update() { ++m_Updates; }
    int32_t UpdatesForTest() const { return m_Updates; }

private:
    int32_t m_Updates = 0;
};

// A table of callbacks by name, which a test fills; a name set again takes
// the new entry.
template <class Entry>
class UINamedTable {
public:
    void SetForTest(const char* name, Entry entry)
    {
        for (auto& [n, e] : m_Entries)
            if (n == name) {
                e = entry;
                return;
            }
        m_Entries.emplace_back(name, entry);
    }
    // The default entry for a name nobody registered.
    Entry Find(const char* name) const
    {
        for (const auto& [n, e] : m_Entries)
            if (name && n == name) return e;
        return Entry{};
    }

private:
    std::vector<std::pair<std::string, Entry>> m_Entries;
};

// Localisable texts by command: an answer is null or UTF-16 text from the
// movie runtime's heap, which the caller frees.
class GetLocalizableCommandTable : public UISingleton<GetLocalizableCommandTable>,
                                   public UINamedTable<char16_t* (*)(const char* arg)> {
public:
    char16_t* ExecuteCommand(const char* key, const char* arg) const
    {
        const auto command = Find(key);
        return command ? command(arg) : nullptr;
    }
};

// The 3D showcases of custom controls, by the control's name.
class UI3D : public UISingleton<UI3D>, public UINamedTable<CUnlockDisplay*> {
public:
    CUnlockDisplay* GetDisplayObject(const char* flashName) const { return Find(flashName); }
};

// What a user-draw callback receives: the control's corners in screen
// coordinates and its colour transform, valid only during the call.
struct structDrawCBparams {
    EVec2* TL = nullptr;
    EVec2* BR = nullptr;
    EVec4* nColourScale = nullptr;
    EVec4* nColourTranslate = nullptr;
};

// The user-draw callbacks of custom controls, by the control's name.
class UIUserDrawCBTable : public UISingleton<UIUserDrawCBTable>,
                          public UINamedTable<void (*)(ERC*, structDrawCBparams*)> {
public:
    // A name nobody registered draws nothing.
    void ExecuteCallback(ERC* rc, const char* flashName, structDrawCBparams* params) const
    {
        if (const auto callback = Find(flashName)) callback(rc, params);
    }
};
class CURTarget : public UISingleton<CURTarget> {};

// The pictures of the interface's buttons: the icon shaders that text shows
// inline, which a test puts in place, and their minimum sizes.
class UIButtonImages : public UISingleton<UIButtonImages> {
public:
    static constexpr int kButtonCount = 35;
    UIButtonImages()
    {
        for (int i = 0; i < kButtonCount; ++i) buttonMinSizes[i] = i == 4 || i == 9 || i == 11 ? 50.0f : 28.0f;
    }
    static void Startup() { Instance(); }
    // Null without the table, for an index outside it, or while not loaded.
    static ERShader* GetButtonShader(int index)
    {
        return Exists() && index >= 0 && index < kButtonCount ? Instance()->buttonShaders[index] : nullptr;
    }
    // 0 without the table or for an index outside it.
    static float GetButtonMinSize(int index)
    {
        return Exists() && index >= 0 && index < kButtonCount ? Instance()->buttonMinSizes[index] : 0.0f;
    }
    // The icons come with the interface framework; until then each reload
    // in the current language is counted.
    static void LocalizeXBoxImages() { ++Instance()->m_xboxReloads; }
    static void LocalizePS2Images() { ++Instance()->m_ps2Reloads; }
    int32_t CountXBoxReloads() const { return m_xboxReloads; }
    int32_t CountPS2Reloads() const { return m_ps2Reloads; }
    void SetButtonShaderForTest(int index, ERShader* shader)
    {
        if (index >= 0 && index < kButtonCount) buttonShaders[index] = shader;
    }

private:
    ERShader* buttonShaders[kButtonCount] = {};
    float buttonMinSizes[kButtonCount] = {};
    int32_t m_xboxReloads = 0;
    int32_t m_ps2Reloads = 0;
};

// The 2-D table: named pictures by resource id, group and owner.
class UI2D : public UISingleton<UI2D> {
public:
    struct Entry {
        std::string name;
        uint32_t id = 0;
        std::string group;
        int32_t owner = 0;
    };
    void Install(const char* name, uint32_t id, const char* group, int32_t owner)
    {
        m_Entries.push_back({name, id, group, owner});
    }
    const std::vector<Entry>& Entries() const { return m_Entries; }

    // The picture a custom control of that name draws; null for a name
    // without one.
    ERShader* GetShader(const char* flashName) const { return m_Shaders.Find(flashName); }
    void SetShaderForTest(const char* flashName, ERShader* shader) { m_Shaders.SetForTest(flashName, shader); }

private:
    std::vector<Entry> m_Entries;
    UINamedTable<ERShader*> m_Shaders;
};
