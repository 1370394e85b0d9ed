// House: the lot being played, which makes the world, the simulator, the
// object module and the room manager when it initialises. Until the lot
// lands this is its least stand-in: it only logs being made, initialised,
// asked for the lot's values, deleted, refreshed, its lot data stored and
// its budget prepared (StandInLog), for the simulator's start-up order, its
// day events and the world grid.
#pragma once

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
};
