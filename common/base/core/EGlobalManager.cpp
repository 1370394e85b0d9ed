/*
 * Runs the start-up and shut-down of registered clients from one fixed table. The first
 * m_nStartedUpClients entries are taken as the started ones: Startup extends that run and Shutdown
 * consumes it from its end. Once start-up is complete Startup returns at once, so a client
 * registered later waits until a shut-down has cleared the flag.
 */
#include "common/base/core/EGlobalManager.h"

#include "common/base/stdio/DbgTrace.h"

EGlobalManagerClient::~EGlobalManagerClient()
{
    if (!EGlobalManager::IsShutdownComplete()) EGlobalManager::Shutdown();
    // A destroyed client left in the table would be called by the next start-up.
    EGlobalManager::Unregister(this);
}

bool EGlobalManager::Register(EGlobalManagerClient* client, int priority)
{
    if (!client) return false;
    if (m_nClients >= kMaxClients) {
        // The table is fixed; a client past it would never be started.
        ULMDbgTrace("EGlobalManager: refused a client of priority %d, all %d places are taken\n", priority, kMaxClients);
        return false;
    }
    m_clients[m_nClients++] = Entry{client, priority};
    return true;
}

void EGlobalManager::Unregister(EGlobalManagerClient* client)
{
    for (int i = 0; i < m_nClients; ++i) {
        if (m_clients[i].client != client) continue;
        for (int j = i + 1; j < m_nClients; ++j) m_clients[j - 1] = m_clients[j];
        --m_nClients;
        // The count shrinks only for a started client: with two of three started, removing index 0
        // leaves 1, removing index 2 leaves 2.
        if (i < m_nStartedUpClients) --m_nStartedUpClients;
        return;
    }
}

// Equal priorities may change their relative order, as they always have.
void EGlobalManager::SortByPriority()
{
    // Each pass brings the smallest remaining priority to i: 5, 1, 3 becomes 1, 5, 3 and then 1,
    // 3, 5.
    for (int i = 0; i < m_nClients; ++i) {
        for (int j = i + 1; j < m_nClients; ++j) {
            if (m_clients[j].priority >= m_clients[i].priority) continue;
            const Entry swap = m_clients[i];
            m_clients[i] = m_clients[j];
            m_clients[j] = swap;
        }
    }
}

bool EGlobalManager::Startup()
{
    if (m_startupComplete) return true;
    // Set before any client runs, so a Startup call made from inside ManagedStartup returns at
    // once; a failure clears it again.
    m_startupComplete = true;
    m_shutdownComplete = false;
    SortByPriority();
    // Starts past the clients already counted, so a retry after a failure begins with the one that
    // failed.
    for (int i = m_nStartedUpClients; i < m_nClients; ++i) {
        ULMDbgTrace("EGlobalManager: start-up of priority %d\n", m_clients[i].priority);
        if (!m_clients[i].client->ManagedStartup()) {
            m_startupComplete = false;
            return false;
        }
        m_nStartedUpClients = i + 1;
    }
    return true;
}

void EGlobalManager::Shutdown()
{
    if (m_shutdownComplete) return;
    // Set before the loop, so a nested call, such as one from a client's destructor, does not
    // enter it again.
    m_shutdownComplete = true;
    m_startupComplete = false;
    while (m_nStartedUpClients > 0) {
        ULMDbgTrace("EGlobalManager: shut-down of priority %d\n", m_clients[m_nStartedUpClients - 1].priority);
        m_clients[m_nStartedUpClients - 1].client->ManagedShutdown();
        --m_nStartedUpClients;
    }
}

void EGlobalManager::ResetForTest()
{
    for (Entry& e : m_clients) e = Entry{};
    m_nClients = 0;
    m_nStartedUpClients = 0;
    m_startupComplete = false;
    m_shutdownComplete = true;
}
