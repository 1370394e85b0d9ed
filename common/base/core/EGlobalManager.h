// Starts the engine's long-lived services in ascending priority and stops the
// started ones in reverse. Services register from their constructors (static
// initialisation); the program's entry point starts them, shut-down stops them.
// Called from the main thread only, before other threads exist and after they end.
#pragma once

class EGlobalManagerClient {
public:
    // Destroying a client while services run shuts every started one down
    // first, and takes the client out of the table.
    virtual ~EGlobalManagerClient();
    virtual bool ManagedStartup() { return true; }
    virtual void ManagedShutdown() {}
};

class EGlobalManager {
public:
    static constexpr int kMaxClients = 32;

    // False, registering nothing, for a null client or a full table.
    static bool Register(EGlobalManagerClient* client, int priority);
    // Removes a client; the started ones before it stay started.
    static void Unregister(EGlobalManagerClient* client);
    // Starts the clients not yet started, most urgent first, up to the first
    // that fails (false). True at once when start-up is complete.
    static bool Startup();
    // Stops the started clients, last started first; nothing when shut-down is complete.
    static void Shutdown();

    static int GetClientCount() { return m_nClients; }
    static int GetStartedCount() { return m_nStartedUpClients; }
    static bool IsStartupComplete() { return m_startupComplete; }
    static bool IsShutdownComplete() { return m_shutdownComplete; }

    // Forgets every client. Only for test fixtures.
    static void ResetForTest();

private:
    struct Entry {
        EGlobalManagerClient* client;
        int priority;
    };

    static void SortByPriority();

    static constinit inline Entry m_clients[kMaxClients] = {};
    static constinit inline int m_nClients = 0;
    static constinit inline int m_nStartedUpClients = 0;
    static constinit inline bool m_startupComplete = false;
    // True at load, so that nothing shuts down before a start-up.
    static constinit inline bool m_shutdownComplete = true;
};
