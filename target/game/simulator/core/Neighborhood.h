// Neighborhood: the neighbours, their families and lots. Until the
// neighbourhood lands this is its least stand-in: an empty neighbourhood
// that only logs being made and deleted (StandInLog).
#pragma once

class Neighborhood {
public:
    Neighborhood();
    ~Neighborhood();
    Neighborhood(const Neighborhood&) = delete;
    Neighborhood& operator=(const Neighborhood&) = delete;
};
