#include "target/game/simulator/core/cSoundPlayer.h"

#include "common/engine/resource/ResourceManager.h"
#include "target/game/simulator/utility/StandInLog.h"

cSoundPlayer::cSoundPlayer() { StandInLog("cSoundPlayer"); }
cSoundPlayer::~cSoundPlayer() { StandInLog("~cSoundPlayer"); }
void cSoundPlayer::Initialize() { StandInLog("cSoundPlayer::Initialize"); }
void cSoundPlayer::Shutdown() { StandInLog("cSoundPlayer::Shutdown"); }

void cSoundPlayer::PlayBySource(const char* name, short sourceID, int preLoadMod, bool footstep)
{
    if (!name || sourceID == kNoSource) return;
    PlayBySource(EResourceManager::CalcId(name, true), sourceID, preLoadMod, footstep);
}

void cSoundPlayer::PerhapsPlayFootstep(const char* name, short sourceID)
{
    if (!name || sourceID == kNoSource) return;
    PlayBySource(EResourceManager::CalcId(name, true), sourceID, kPlayNow, true);
}
