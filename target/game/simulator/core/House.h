// House: the lot being played, which makes the world, the simulator, the
// object module and the room manager when it initialises. Until the lot
// lands this is its least stand-in: it only logs being made, initialised,
// asked for the lot's values, deleted, refreshed, its lot data stored and
// its budget prepared (StandInLog), for the simulator's start-up order, its
// day events and the world grid. It keeps the lot's family (not owned),
// which decides who lives here.
#pragma once

class Family;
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

    // Whether the person lives on the current lot (GetHouse): the lot has a
    // family and it holds the person's type. Natives are the residents.
    static bool IsResident(const cXPerson* person);
    static bool IsNative(const cXPerson* person) { return IsResident(person); }

    Family* GetFamily() const { return fFamily; }
    // The neighbourhood's house load names the lot's family.
    void SetFamily(Family* family) { fFamily = family; }
    void SetFamilyToNull() { fFamily = nullptr; }

private:
    Family* fFamily = nullptr;
};
