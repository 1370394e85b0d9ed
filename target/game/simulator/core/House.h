// House: the lot being played, which makes the world, the simulator, the
// object module and the room manager when it initialises. Until the lot
// lands this is its least stand-in: it only logs being made, initialised,
// asked for the lot's values, deleted, refreshed, its lot data stored and
// its budget prepared (StandInLog), for the simulator's start-up order, its
// day events and the world grid; and the people a test names residents.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

class cXPerson;

class House {
public:
    House();
    ~House();
    House(const House&) = delete;
    House& operator=(const House&) = delete;

    void Initialize();

    static void RefreshHouse();
    static void ComputeAndStoreLotData();
    static void PrepareForBudgetWindow();

    // Whether the person lives on this lot.
    static bool IsResident(const cXPerson* person)
    {
        return std::find(s_Residents.begin(), s_Residents.end(), person) != s_Residents.end();
    }
    static void SetResidentsForTest(std::vector<const cXPerson*> residents) { s_Residents = std::move(residents); }

private:
    static inline std::vector<const cXPerson*> s_Residents;
};
