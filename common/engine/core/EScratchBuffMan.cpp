/*
 * Allocates the shared buffer once and keeps track of its one owner through callbacks. Init must
 * run after `_pApp` is set, and a later Init keeps the buffer it finds.
 */
#include "common/engine/core/EScratchBuffMan.h"

#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/EApp.h"

EScratchBuffMan _scratchBuffMan;

EScratchBuffMan::~EScratchBuffMan() { ResetForTest(); }

void EScratchBuffMan::Init()
{
    if (m_pBuffer || !_pApp) return;
    const uint32_t size = _pApp->GetScratchBuffSize();
    if (size == 0) return;
    m_pBuffer = MainHeap()->MallocAlignedWrapper(size, kBufferAlignment, 0, 0);
    // A failed allocation leaves the size at 0, so a nonzero size means there is a buffer.
    m_buffSize = m_pBuffer ? size : 0;
}

void EScratchBuffMan::TryAcquireBuffer(EScratchBuffUser* user, const char* file, int line)
{
    EScratchBuffUser* const previous = m_pCurrentOwner;
    if (previous == user) user->AcquireBuffer(m_pBuffer, EScratchBuffUser::kReasonAlreadyOwned);
    if (previous) {
        // The previous owner would otherwise go on writing into a buffer it
        // no longer has.
        if (previous != user) previous->ReleasedBuffer(user);
        // On a takeover the new user gets two calls: null with kReasonWasOwned here, then the
        // buffer with kReasonAcquired.
        user->AcquireBuffer(nullptr, EScratchBuffUser::kReasonWasOwned);
    }
    m_pCurrentOwner = user;
    m_pFile = file;
    m_line = line;
    user->AcquireBuffer(m_pBuffer, EScratchBuffUser::kReasonAcquired);
}

bool EScratchBuffMan::ReleaseBuffer(EScratchBuffUser* user)
{
    EScratchBuffUser* const previous = m_pCurrentOwner;
    m_pCurrentOwner = nullptr;
    m_pFile = nullptr;
    m_line = 0;
    // The owner is already cleared here, so a callback that asks for it sees none.
    if (previous) previous->ReleasedBuffer(user);
    return true;
}

void EScratchBuffMan::ResetForTest()
{
    if (m_pBuffer) MainHeap()->Free(m_pBuffer);
    m_pBuffer = nullptr;
    m_buffSize = 0;
    m_pCurrentOwner = nullptr;
    m_pFile = nullptr;
    m_line = 0;
}
