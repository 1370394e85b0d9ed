// House: the lot being played, which makes the world, the simulator, the
// object module and the room manager when it initialises. Until the lot
// lands this is its least stand-in: it only logs being made, initialised,
// asked for the lot's values and deleted (StandInLog), for the simulator's
// start-up order and its day events.
#pragma once

class House {
public:
    House();
    ~House();
    House(const House&) = delete;
    House& operator=(const House&) = delete;

    void Initialize();
    void ComputeAndStoreLotData();
};
