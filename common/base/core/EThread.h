// An engine thread: an object whose virtual Main is the body of a console OS
// thread, or that stands for an existing one (attached). Every created or
// attached thread is in one list, in the order added, guarded by an OS mutex.
// The engine's start-up and shut-down code create, start and destroy them.
#pragma once

#include "platform/os/OSThread.h"

class EThread {
public:
    EThread() = default;
    virtual ~EThread();
    EThread(const EThread&) = delete;
    EThread& operator=(const EThread&) = delete;

    virtual void Main() {}

    // Creates the OS thread suspended and detached at `priority`. A given stack
    // is recorded (not owned) and filled with 0xDB; the thread itself runs on a
    // guarded host stack, so none is allocated when none is given. False, with
    // the object as it was, for an OS failure or an object already live.
    bool Create(int priority, int stackSize, void* stack);
    // Host only, before Create: the thread gets the large host stack that the
    // application thread needs.
    void UseLargeHostStack() { m_largeHostStack = true; }
    void Start();
    void SetPriority(int priority);
    // Makes the object stand for an existing OS thread; an attached thread has no known stack.
    void Attach(OSThread* osThread);
    void AttachToCallingThread();
    // Leaves the list. From the thread itself: ends it (an attached thread is
    // detached from the scheduler and the call returns). From another thread:
    // ends it cooperatively, returning once it has left, so the object may go.
    void Destroy();

    bool IsCallingThread() const;
    static OSThread* GetCurrentThreadId();
    OSThread* GetThreadId() const { return m_threadId; }
    void* GetStack() const { return m_pStack; }
    int GetStackSize() const { return m_stackSize; }
    bool IsStackFilledWithDebugValue() const { return m_stackFilledWithDebugVal; }
    const char* GetName() const { return m_szName; }
    void SetName(const char* name) { m_szName = name ? name : ""; }

    void ValidateStack() {}
    static void ValidateAllStacks() {}
    static void PrintAllThreads() {}

    // Copies up to `max` threads of the list, in order; returns how many there are.
    static int GetThreadList(EThread** out, int max);
    // Empties the list without touching its threads. Only for test fixtures,
    // once every console thread has stopped.
    static void ResetThreadListForTest();

private:
    static void* Entry(void* self);
    bool SetupStack(int size, void* stack);
    void ClearStack();
    void LinkIntoList();
    void UnlinkFromList();

    EThread* m_pLastThread = nullptr;
    EThread* m_pNextThread = nullptr;
    OSThread m_osThread;
    OSThread* m_threadId = nullptr;
    void* m_pStack = nullptr;
    int m_stackSize = 0;
    bool m_stackAutoAllocated = false;  // stays false: stacks are the host's
    bool m_stackFilledWithDebugVal = false;
    const char* m_szName = "";
    bool m_largeHostStack = false;
};
