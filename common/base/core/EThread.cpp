/*
 * Ties each EThread to an OS thread and keeps the created and attached ones in a doubly linked
 * list under one mutex. Create makes the thread suspended, Start lets it run, and Entry passes
 * control to the virtual Main. A non-null m_threadId marks the object as live, until Destroy
 * unlinks it and ends the thread.
 */
#include "common/base/core/EThread.h"

#include "platform/os/OSMutex.h"

#include <cstring>

namespace {

struct ThreadList {
    EThread* first = nullptr;
    EThread* last = nullptr;
};

// Constant-initialised, so threads made by static constructors find them ready.
constinit ThreadList _threadList;
constinit OSMutex s_threadListMutex;

constexpr unsigned char kStackFill = 0xDB;

// Holds the list mutex for a scope, so the early returns below release it too.
class ListLock {
public:
    ListLock() { OSLockMutex(&s_threadListMutex); }
    ~ListLock() { OSUnlockMutex(&s_threadListMutex); }
};

}  // namespace

EThread::~EThread()
{
    if (m_threadId) Destroy();
    else UnlinkFromList();
    ClearStack();
}

bool EThread::Create(int priority, int stackSize, void* stack)
{
    if (m_threadId || stackSize < 0) return false;
    if (!SetupStack(stackSize, stack)) return false;
    // The OS takes the high end of the stack, since it grows downwards: a block at 0x1000 of 0x400
    // bytes gives 0x1400.
    void* const top = m_pStack ? static_cast<unsigned char*>(m_pStack) + m_stackSize : nullptr;
    const uint16_t attr = OS_THREAD_ATTR_DETACH | (m_largeHostStack ? OS_THREAD_ATTR_LARGE_HOST_STACK : 0);
    if (!OSCreateThread(&m_osThread, &Entry, this, top, uint32_t(m_stackSize), priority, attr)) {
        ClearStack();
        return false;
    }
    LinkIntoList();
    m_threadId = &m_osThread;
    return true;
}

void EThread::Start() { OSResumeThread(m_threadId); }

void EThread::SetPriority(int priority) { OSSetThreadPriority(m_threadId, priority); }

void EThread::Attach(OSThread* osThread)
{
    ClearStack();
    LinkIntoList();
    m_threadId = osThread;
}

void EThread::AttachToCallingThread() { Attach(OSGetCurrentThread()); }

void EThread::Destroy()
{
    UnlinkFromList();
    if (IsCallingThread()) {
        // Cleared before the exit call, because a thread that ends there does not come back to do
        // it.
        m_threadId = nullptr;
        OSExitThread(nullptr);
        return;
    }
    if (m_threadId) {
        // A thread running on another host thread leaves only at its next OS
        // call; until then it still uses this object and its OS record.
        OSCancelThread(m_threadId);
        // The OS record is a member of this object, so the join must finish before the object can
        // be destroyed.
        OSJoinThread(m_threadId);
    }
    ClearStack();
    m_threadId = nullptr;
}

bool EThread::IsCallingThread() const { return m_threadId && m_threadId == OSGetCurrentThread(); }

OSThread* EThread::GetCurrentThreadId() { return OSGetCurrentThread(); }

void* EThread::Entry(void* self)
{
    static_cast<EThread*>(self)->Main();
    return nullptr;
}

bool EThread::SetupStack(int size, void* stack)
{
    ClearStack();
    m_pStack = stack;
    m_stackSize = size;
    if (stack) {
        std::memset(stack, kStackFill, std::size_t(size));
        m_stackFilledWithDebugVal = true;
    }
    return true;
}

void EThread::ClearStack()
{
    m_pStack = nullptr;
    m_stackSize = 0;
    m_stackAutoAllocated = false;
    m_stackFilledWithDebugVal = false;
}

void EThread::LinkIntoList()
{
    ListLock lock;
    // The first thread has no predecessor, so a null m_pLastThread alone does not show that this
    // one is unlinked. Linking twice changes nothing.
    if (m_pLastThread || _threadList.first == this) return;
    m_pLastThread = _threadList.last;
    m_pNextThread = nullptr;
    if (_threadList.last) _threadList.last->m_pNextThread = this;
    else _threadList.first = this;
    _threadList.last = this;
}

void EThread::UnlinkFromList()
{
    ListLock lock;
    // Not in the list: this lets the destructor and Destroy unlink without checking first.
    if (!m_pLastThread && _threadList.first != this) return;
    if (m_pLastThread) m_pLastThread->m_pNextThread = m_pNextThread;
    else _threadList.first = m_pNextThread;
    if (m_pNextThread) m_pNextThread->m_pLastThread = m_pLastThread;
    else _threadList.last = m_pLastThread;
    m_pLastThread = m_pNextThread = nullptr;
}

int EThread::GetThreadList(EThread** out, int max)
{
    ListLock lock;
    int n = 0;
    // Counting goes on past max, so 5 threads with a max of 3 fill 3 entries and return 5. A null
    // out only counts.
    for (EThread* t = _threadList.first; t; t = t->m_pNextThread, ++n) {
        if (out && n < max) out[n] = t;
    }
    return n;
}

void EThread::ResetThreadListForTest()
{
    ListLock lock;
    for (EThread* t = _threadList.first; t;) {
        // Read before the links are cleared, or the walk would stop at the first thread.
        EThread* const next = t->m_pNextThread;
        t->m_pLastThread = t->m_pNextThread = nullptr;
        t = next;
    }
    _threadList = ThreadList{};
}
