/*
 * Turns the weather manager's state into a wind record and a yes or no for stepping the springs,
 * tolerating the absence of either the manager or the simulator.
 */
#include "target/game/animation/SwayWeather.h"

#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/WeatherManager.h"

SwayWind ReadSwayWind(float forceMultiplier)
{
    SwayWind wind;
    wind.forceMultiplier = forceMultiplier;
    if (const WeatherManager* const weather = GetWeatherManager()) {
        wind.direction = weather->GetWindDirection();
        wind.speed = weather->GetWindSpeed();
        wind.level = weather->GetWindLevel();
    }
    return wind;
}

bool SwayStepsThisFrame(SwayKind kind)
{
    const WeatherManager* const weather = GetWeatherManager();
    if (weather && (kind == SwayKind::kTrunks ? weather->IsTreeTrunkAnimationDisabled()
                                              : weather->IsTreeBranchAnimationDisabled()))
        return false;
    // Tested after the disable switches, so forced rain overrides a paused or stopped simulator
    // but never a switched-off trunk or branch animation.
    if (weather && weather->IsForceRain()) return true;
    const cSimulator* const sim = GetSimulator();
    return !sim || !(sim->IsPausedAtAll() || sim->IsStopped());
}
