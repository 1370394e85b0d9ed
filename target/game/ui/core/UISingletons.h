// The user interface's singletons that the hub brings up with the movie
// viewer and shuts down at its reset: command tables, update and draw
// tables, the 2-D and 3-D tables, ambient sound, user draw callbacks, the
// cursor and the button images. The command, update, draw and user-draw
// tables are the real ones; the others are still least stand-ins: UI2D and
// UI3D record what targets install in them and answer custom controls from
// what a test puts in them.
#pragma once

#include "target/game/ui/core/UICommandTables.h"
#include "target/game/ui/core/UIInstallRecord.h"
#include "target/game/ui/core/UISingleton.h"
#include "target/game/ui/core/UIUpdateDrawTables.h"
#include "target/game/ui/core/UIUserDrawCBTable.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CUnlockDisplay;
class ERC;
class ERShader;
struct EVec2;
struct EVec4;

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

// The 3D showcases of custom controls, by the control's name.
class UI3D : public UISingleton<UI3D>, public UINamedTable<CUnlockDisplay*> {
public:
    struct Entry {
        std::string name;
        uint32_t characterID = 0;
        uint32_t modelID = 0;
        uint32_t animationID = 0;
        const char* owner = nullptr;
        int32_t colorIndex = 0;
    };
    CUnlockDisplay* GetDisplayObject(const char* flashName) const { return Find(flashName); }

    bool InstallEntry(const char* flashName, uint32_t characterID, uint32_t modelID, uint32_t animationID,
                      const char* className, int32_t colorIndex)
    {
        if (!flashName) return false;
        m_Installed.Install({flashName, characterID, modelID, animationID, className, colorIndex});
        return true;
    }
    bool UnInstallEntry(const char* flashName) { return m_Installed.UnInstall(flashName); }
    bool UnInstallAllEntries(const char* className) { return m_Installed.UnInstallAll(className); }
    const std::vector<Entry>& Entries() const { return m_Installed.Entries(); }

private:
    UIInstallRecord<Entry> m_Installed;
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

// The 2-D table: named pictures by resource id or shader, owner and colour
// variant.
class UI2D : public UISingleton<UI2D> {
public:
    struct Entry {
        std::string name;
        uint32_t id = 0;
        const char* owner = nullptr;
        int32_t colorIndex = 0;
        ERShader* shader = nullptr;
    };
    bool InstallEntry(const char* flashName, uint32_t shaderId, const char* className, int32_t colorIndex)
    {
        if (!flashName) return false;
        m_Installed.Install({flashName, shaderId, className, colorIndex, nullptr});
        return true;
    }
    bool InstallEntry(const char* flashName, ERShader* shader, const char* className, int32_t colorIndex)
    {
        if (!flashName || !shader) return false;
        m_Installed.Install({flashName, 0, className, colorIndex, shader});
        return true;
    }
    bool UnInstallEntry(const char* flashName) { return m_Installed.UnInstall(flashName); }
    bool UnInstallAllEntries(const char* className) { return m_Installed.UnInstallAll(className); }
    const std::vector<Entry>& Entries() const { return m_Installed.Entries(); }

    // The picture a custom control of that name draws; null for a name
    // without one.
    ERShader* GetShader(const char* flashName) const { return m_Shaders.Find(flashName); }
    void SetShaderForTest(const char* flashName, ERShader* shader) { m_Shaders.SetForTest(flashName, shader); }

private:
    UIInstallRecord<Entry> m_Installed;
    UINamedTable<ERShader*> m_Shaders;
};
