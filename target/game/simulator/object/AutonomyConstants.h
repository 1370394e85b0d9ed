// The autonomy tunables: how far an interaction's appeal fades with
// distance (the six attenuations, which live with the tree tables), the
// lowest score a person accepts while busy, the size of the pool a person
// draws from, and the distance fade of the find-functional-object search.
// AutonomyConstantsClient reads them from global constant set 2 once per
// run, at the first person's Initialize; a missing key keeps its default.
#pragma once

#include "target/game/simulator/objectdata/GlobalConstantsClient.h"

#include <cstdint>

// Before the set is read the pool and the busy minimum hold their start-up
// values (5 and 0.1), not the set's defaults.
extern float gMinAutonomySittingScore;
extern int32_t gInteractionRandCount;
extern float gFunctionalScoreDistanceAttenuation;
extern bool sAutonomyConstantsLoaded;

class AutonomyConstantsClient : public GlobalConstantsClient {
public:
    AutonomyConstantsClient() : GlobalConstantsClient(2) {}
    void UpdateConstants() override;

    // Start-up values back (the attenuations too) and the set to be read
    // anew. Test fixtures only.
    static void ResetForTest();
};

AutonomyConstantsClient& GetAutonomyConstantsClient();
