// EGlobalManager: start-up in ascending priority, shut-down in reverse.
#include "common/base/core/EGlobalManager.h"
#include "common/base/stdio/DbgTrace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Records its starts and stops in a shared log, so a test can compare the whole call order with
// one list. The log is held by reference and must outlive the client.
class Client : public EGlobalManagerClient {
public:
    Client(Log& log, int priority, bool fails = false) : m_log(log), m_priority(priority), m_fails(fails)
    {
        m_registered = EGlobalManager::Register(this, priority);
    }
    bool ManagedStartup() override
    {
        // Returns before logging, so a failed start leaves no entry.
        if (m_fails) return false;
        m_log.push_back("start " + std::to_string(m_priority));
        return true;
    }
    void ManagedShutdown() override { m_log.push_back("stop " + std::to_string(m_priority)); }
    bool Registered() const { return m_registered; }
    void SetFails(bool fails) { m_fails = fails; }

private:
    Log& m_log;
    int m_priority;
    bool m_fails;
    bool m_registered = false;
};

// The manager's state is static and outlives a test, so it is reset on both sides to keep clients
// of one test out of the next.
class EGlobalManagerTest : public ::testing::Test {
protected:
    void SetUp() override { EGlobalManager::ResetForTest(); }
    void TearDown() override { EGlobalManager::ResetForTest(); }
    Log m_log;
};

TEST_F(EGlobalManagerTest, StartsInAscendingPriorityAndShutsDownInReverse)
{
    // Registered out of order on purpose: the expected order can then come only from the
    // priorities.
    Client c5(m_log, 5), c3(m_log, 3), c4(m_log, 4), c2(m_log, 2);
    EXPECT_TRUE(EGlobalManager::Startup());
    EXPECT_EQ(m_log, (Log{"start 2", "start 3", "start 4", "start 5"}));
    EXPECT_TRUE(EGlobalManager::Startup()) << "already complete";
    m_log.clear();
    EGlobalManager::Shutdown();
    EXPECT_EQ(m_log, (Log{"stop 5", "stop 4", "stop 3", "stop 2"}));
    EGlobalManager::Shutdown();
    EXPECT_EQ(m_log.size(), 4u) << "a second shut-down stops nothing";
    EXPECT_EQ(EGlobalManager::GetClientCount(), 4) << "clients stay registered";
}

TEST_F(EGlobalManagerTest, AFailedStartStopsThereAndShutDownStopsOnlyTheStarted)
{
    // Priority 4 fails after 2 and 3 have started, so 5 is not tried and the failing client does
    // not count as started.
    Client c5(m_log, 5), c3(m_log, 3), c4(m_log, 4, true), c2(m_log, 2);
    EXPECT_FALSE(EGlobalManager::Startup());
    EXPECT_EQ(m_log, (Log{"start 2", "start 3"}));
    EXPECT_EQ(EGlobalManager::GetStartedCount(), 2);
    m_log.clear();
    EGlobalManager::Shutdown();
    EXPECT_EQ(m_log, (Log{"stop 3", "stop 2"}));
}

TEST_F(EGlobalManagerTest, AStartAfterAFailureResumesWithTheFirstNotStarted)
{
    Client c4(m_log, 4), c3(m_log, 3, true), c2(m_log, 2);
    EXPECT_FALSE(EGlobalManager::Startup());
    c3.SetFails(false);
    // The second start goes on at priority 3. "start 2" stays a single entry because that client
    // is already running.
    EXPECT_TRUE(EGlobalManager::Startup());
    EXPECT_EQ(m_log, (Log{"start 2", "start 3", "start 4"}));
    EGlobalManager::Shutdown();
}

TEST_F(EGlobalManagerTest, DestroyingOneClientWhileOthersRunStopsEveryStartedClientOnce)
{
    Client c2(m_log, 2), c4(m_log, 4);
    auto c3 = std::make_unique<Client>(m_log, 3);
    ASSERT_TRUE(EGlobalManager::Startup());
    m_log.clear();
    // Client declares no destructor, so the stops of 4 and 2 are set off by the base class
    // destructor. By then the Client part is gone and its ManagedShutdown can no longer run, hence
    // no "stop 3".
    c3.reset();
    EXPECT_EQ(m_log, (Log{"stop 4", "stop 2"})) << "the destroyed client is past its own shut-down";
    EXPECT_TRUE(EGlobalManager::IsShutdownComplete());
    EGlobalManager::Shutdown();
    EXPECT_EQ(m_log.size(), 2u);

    m_log.clear();
    EXPECT_TRUE(EGlobalManager::Startup());
    EXPECT_EQ(m_log, (Log{"start 2", "start 4"})) << "the destroyed client is no longer called";
    EGlobalManager::Shutdown();
}

TEST_F(EGlobalManagerTest, TheThirtyThirdClientIsRefused)
{
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < EGlobalManager::kMaxClients; ++i) {
        clients.push_back(std::make_unique<Client>(m_log, i));
        EXPECT_TRUE(clients.back()->Registered());
    }
    std::string traced;
    // The lambda captures nothing, so the string it appends to travels through the user pointer.
    SetDbgTraceCapture([](const char* text, int length, void* user) { static_cast<std::string*>(user)->append(text, length); },
                       &traced);
    Client extra(m_log, 99);
    // The capture is removed while the string it points to is still alive.
    SetDbgTraceCapture(nullptr, nullptr);
    EXPECT_FALSE(extra.Registered());
    EXPECT_EQ(traced, "EGlobalManager: refused a client of priority 99, all 32 places are taken\n");
    EXPECT_EQ(EGlobalManager::GetClientCount(), EGlobalManager::kMaxClients);
    EXPECT_FALSE(EGlobalManager::Register(nullptr, 0));
}

}  // namespace
