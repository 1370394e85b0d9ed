// UIDB: the user-interface database, named values the screens share. Until
// the interface framework lands this is its least stand-in: integers by
// name, each write also recorded in order.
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

    static void ResetForTest()
    {
        s_bInitialized = false;
        s_Values.clear();
        s_Writes.clear();
    }
    static inline std::vector<std::pair<std::string, int32_t>> s_Writes;

private:
    static inline bool s_bInitialized = false;
    static inline std::vector<std::pair<std::string, int32_t>> s_Values;
};
