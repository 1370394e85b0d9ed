/*
 * Holds the autonomy tunables and refills them from a constant table. The globals start at
 * compiled-in values; UpdateConstants replaces them, together with the six attenuations defined
 * elsewhere, and ResetForTest puts both groups back. The client object comes from one accessor and
 * is built on its first call.
 */
#include "target/game/simulator/object/AutonomyConstants.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "common/base/core/Numeric.h"
#include "target/game/simulator/objectdata/FloatConstants.h"
#include "target/game/simulator/objectdata/ObjectDataID.h"
#include "target/game/simulator/qdata/TreeTableRecords.h"

namespace {

constexpr float kStartSittingScore = 0.1f;
constexpr int32_t kStartRandCount = 5;
constexpr float kStartFunctionalAttenuation = 3.0f;

}  // namespace

float gMinAutonomySittingScore = kStartSittingScore;
int32_t gInteractionRandCount = kStartRandCount;
float gFunctionalScoreDistanceAttenuation = kStartFunctionalAttenuation;
bool sAutonomyConstantsLoaded = false;

AutonomyConstantsClient& GetAutonomyConstantsClient()
{
    static AutonomyConstantsClient s_client;
    return s_client;
}

void AutonomyConstantsClient::UpdateConstants()
{
    const ObjectDataID id(GetFileID(), uint16_t(GetID()));
    ConsoleAutoRefCount<FloatConstants> table(FloatConstants::CreateInstance());
    // The null test comes first, so a table that could not be created counts as not loaded.
    const bool loaded = table && table->LoadFromDataID(id);
    // Without a loaded table every key takes its fallback, so the tunables still leave their
    // start-up values: the pool goes from 5 to 10 and the sitting minimum from 0.1 to 0.2.
    auto read = [&table, loaded](const char* key, float fallback) {
        return loaded ? table->Get(key, fallback, true) : fallback;
    };
    gLowAttenuation = read("low attenuation", 0.002f);
    gModerateAttenuation = read("moderate attenuation", 0.02f);
    gHighAttenuation = read("high attenuation", 0.1f);
    gVisLowAttenuation = read("visitor low attenuation", 0.002f);
    gVisModerateAttenuation = read("visitor moderate attenuation", 0.02f);
    gVisHighAttenuation = read("visitor high attenuation", 0.1f);
    gMinAutonomySittingScore = read("min autonomy score for sitting", 0.2f);
    gInteractionRandCount = ConsoleFloatToS32(read("random selection count", 10.0f));
    gFunctionalScoreDistanceAttenuation = read("functional distance attenuation", 3.0f);
    // Set whether or not the table loaded, so it records that the read was tried.
    sAutonomyConstantsLoaded = true;
}

void AutonomyConstantsClient::ResetForTest()
{
    ResetAttenuationTuningsForTest();
    gMinAutonomySittingScore = kStartSittingScore;
    gInteractionRandCount = kStartRandCount;
    gFunctionalScoreDistanceAttenuation = kStartFunctionalAttenuation;
    sAutonomyConstantsLoaded = false;
}
