/*
 * Registers the two memory groups with the global managers and swaps them, emptying both at
 * shutdown.
 */
#include "common/engine/utility/FrameAllocGroup.h"

EFrameAllocGroup _frag;

EFrameAllocGroup::EFrameAllocGroup() { EGlobalManager::Register(this, kManagerPriority); }

EFrameAllocGroup::~EFrameAllocGroup()
{
    if (!EGlobalManager::IsShutdownComplete()) EGlobalManager::Shutdown();
    m_ag[0].DeallocateAll();
    m_ag[1].DeallocateAll();
}

void EFrameAllocGroup::ManagedShutdown()
{
    m_ag[0].DeallocateAll();
    m_ag[1].DeallocateAll();
}

void EFrameAllocGroup::Update()
{
    m_evenodd = m_evenodd == 0 ? 1 : 0;
    // Only the group switched to is emptied; the one filled last frame stays readable.
    m_ag[m_evenodd].DeallocateAll();
}
