#include "target/game/simulator/core/cSoundPlayer.h"

#include "target/game/simulator/utility/StandInLog.h"

cSoundPlayer::cSoundPlayer() { StandInLog("cSoundPlayer"); }
cSoundPlayer::~cSoundPlayer() { StandInLog("~cSoundPlayer"); }
void cSoundPlayer::Initialize() { StandInLog("cSoundPlayer::Initialize"); }
void cSoundPlayer::Shutdown() { StandInLog("cSoundPlayer::Shutdown"); }
