/*
 * Hooks the background scene into the UI's update and draw passes, both at before-Flash priority,
 * and forwards each call to the CHouseSelectMap it owns from construction to destruction.
 */
#include "target/game/ui/targets/MMSTarget.h"

MMSTarget::MMSTarget()
{
    BindTarget(*this, "MMSTarget");
    UIObjectBaseInit();
    InstallUpdate(UIUpdateTable::eBeforeFlashPriority);
    InstallDraw(UIDrawTable::eBeforeFlashPriority);
    m_BackgroundLot = new CHouseSelectMap;
}

MMSTarget::~MMSTarget()
{
    delete m_BackgroundLot;
    // Cleared because the other methods test this pointer before using it.
    m_BackgroundLot = nullptr;
    UIObjectBaseClean();
}

void MMSTarget::Update()
{
    if (m_BackgroundLot) m_BackgroundLot->Update();
}

void MMSTarget::Draw(ERC* rc)
{
    if (m_BackgroundLot) m_BackgroundLot->Draw(rc);
}

void MMSTarget::PauseSlideshow()
{
    if (m_BackgroundLot) m_BackgroundLot->PauseSlideshow();
}

void MMSTarget::UnpauseSlideshow()
{
    if (m_BackgroundLot) m_BackgroundLot->UnpauseSlideshow();
}
