// The user interface's singletons that the hub brings up with the movie
// viewer and shuts down at its reset: command tables, update and draw
// tables, the 2-D and 3-D tables, ambient sound, user draw callbacks, the
// cursor and the button images. Until the interface framework lands these
// are least stand-ins: each is created by its first Instance(), deleted by
// Shutdown(), and counts both; UI2D keeps the entries installed in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ERShader;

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
class GetLocalizableCommandTable : public UISingleton<GetLocalizableCommandTable> {};
class UIUpdateTable : public UISingleton<UIUpdateTable> {};
class UIDrawTable : public UISingleton<UIDrawTable> {};
class UI3D : public UISingleton<UI3D> {};
class UIAMBIENT : public UISingleton<UIAMBIENT> {};
class UIUserDrawCBTable : public UISingleton<UIUserDrawCBTable> {};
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

private:
    std::vector<Entry> m_Entries;
};
