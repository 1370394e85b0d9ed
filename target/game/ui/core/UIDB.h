// UIDB: the user-interface database, named values the screens share. Until
// the interface framework lands this is its least stand-in: integers by
// name, each write also recorded in order, and strings by name.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class UIDB {
public:
    // The database comes up with the movie viewer and goes at the hub's
    // reset, its values with it.
    static void UIDBInit() { s_bInitialized = true; }
    static void UIDBShutdown()
    {
        s_bInitialized = false;
        s_Values.clear();
        s_Strings.clear();
    }
    static bool IsInitialized() { return s_bInitialized; }

    static void UIDBSetInt(const char* key, int32_t value)
    {
        s_Writes.emplace_back(key, value);
        for (auto& [k, v] : s_Values)
            if (k == key) {
                v = value;
                return;
            }
        s_Values.emplace_back(key, value);
    }
    // 0 for a name never set.
    static int32_t UIDBGetInt(const char* key)
    {
        for (const auto& [k, v] : s_Values)
            if (k == key) return v;
        return 0;
    }

    // Keeps at most 63 units; false for null text.
    static bool UIDBSetString(const char* key, const char16_t* text)
    {
        if (!text) return false;
        std::u16string kept(text);
        if (kept.size() > kStringUnits) kept.resize(kStringUnits);
        for (auto& [k, v] : s_Strings)
            if (k == key) {
                v = std::move(kept);
                return true;
            }
        s_Strings.emplace_back(key, std::move(kept));
        return true;
    }
    // The record's own text, valid until the next change; null for a name
    // never set.
    static const char16_t* UIDBGetString(const char* key)
    {
        for (const auto& [k, v] : s_Strings)
            if (k == key) return v.c_str();
        return nullptr;
    }

    static void ResetForTest()
    {
        s_bInitialized = false;
        s_Values.clear();
        s_Strings.clear();
        s_Writes.clear();
    }
    static inline std::vector<std::pair<std::string, int32_t>> s_Writes;

private:
    static inline bool s_bInitialized = false;
    static inline std::vector<std::pair<std::string, int32_t>> s_Values;
    static constexpr size_t kStringUnits = 63;
    static inline std::vector<std::pair<std::string, std::u16string>> s_Strings;
};
