// What the resource system's tests share: a test kind whose resources keep
// the bytes of their entry, a disc built at test time by the resource-tree
// writer, and a fixture that runs each test as the application thread with
// the loader and background threads reset around it.
#pragma once

#include "common/base/core/EFile.h"
#include "common/base/core/ResourceId.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/engine/resource/Background.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceHeapHooks.h"
#include "common/engine/resource/ResourceLoader.h"
#include "common/engine/resource/KindManagers.h"
#include "platform/os/OSSemaphore.h"
#include "platform/os/OSTestSupport.h"
#include "platform/os/OSThread.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tools/ResourceTreeWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TestResource : public EResource {
public:
    TestResource() { ++s_live; }
    ~TestResource() override { --s_live; }

    bool IsSafeToDelete() override { return m_safe; }
    void DelRefSubResources() override { ++m_delRefSubs; }
    void AddRefSubResources() override { ++m_addRefSubs; }
    bool TryIncrementSubResources() override
    {
        ++m_tryIncrements;
        return m_subResourcesLoaded;
    }

    std::vector<uint8_t> m_bytes;
    bool m_safe = true;
    bool m_subResourcesLoaded = true;
    int m_delRefSubs = 0;
    int m_addRefSubs = 0;
    int m_tryIncrements = 0;

    static inline int s_live = 0;
};

inline TestResource* AsTest(EResource* res) { return static_cast<TestResource*>(res); }

// Reads a whole entry by default; a test may give its own reader.
class TestKindManager : public EResourceManager {
public:
    using Reader = std::function<EResource*(EFile* file, uint32_t length, uint32_t id)>;

    explicit TestKindManager(bool canCache = true) : m_canCache(canCache) {}

    bool CanCache() const override { return m_canCache; }
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override
    {
        ++m_reads;
        m_readThreads.push_back(OSGetCurrentThread());
        if (m_reader) return m_reader(file, length, id);
        return ReadWhole(file, length, id);
    }

    static TestResource* ReadWhole(EFile* file, uint32_t length, uint32_t id)
    {
        auto* const res = new TestResource;
        res->SetResId(id);
        res->m_bytes.resize(length);
        res->m_bytes.resize(file->Read(res->m_bytes.data(), length));
        return res;
    }

    bool m_canCache;
    int m_reads = 0;
    std::vector<OSThread*> m_readThreads;
    Reader m_reader;
};

// An entry whose bytes tell it apart: its name, then a pattern.
inline std::vector<uint8_t> EntryBytes(const std::string& name, size_t size = 40)
{
    std::vector<uint8_t> bytes(name.begin(), name.end());
    for (size_t i = bytes.size(); i < size; ++i) bytes.push_back(uint8_t(i * 13 + name.size()));
    return bytes;
}

inline ResourceEntry Entry(const std::string& kind, const std::string& name, size_t size = 40)
{
    return ResourceEntry{kind, name, EntryBytes(name, size), 0};
}

inline uint32_t Id(const char* name) { return CalcResourceId(name); }

inline constexpr int32_t kApplicationPriority = 24;
inline constexpr OSTime kTestLimit = OSSecondsToTicks(1);

class ResourceWorld : public testing::Test {
protected:
    void SetUp() override
    {
        ResetAll();
        TestResource::s_live = 0;
    }

    // Managers are the tests' locals: they have shut down by now.
    void TearDown() override
    {
        if (static_cast<EResourceLoaderImpl*>(_pResLoader)->IsInitialized()) _pResLoader->Shutdown();
        if (_pBackground && static_cast<BackgroundImpl*>(_pBackground)->IsInitialized()) _pBackground->Shutdown();
        EXPECT_TRUE(m_world.Close()) << "a console thread outlived the test";
        ResetAll();
    }

    static void ResetAll()
    {
        EResourceLoaderImpl::ResetForTest();
        BackgroundImpl::ResetForTest();
        EResourceManager::SetArchiveOpenTries(EResourceManager::kDefaultArchiveOpenTries);
        ResourceHeapHooks::SetGraphicsFlush(nullptr);
        UlmFileSys().ResetForTest();
        DVDResetForTest();
    }

    // Writes the resources' DATA tree on the disc and mounts it.
    void BuildDisc(const std::vector<ResourceEntry>& entries, const ResourceTreeOptions& options = {})
    {
        const WriteStatus status = WriteResourceTree(entries, options, m_disc.Root());
        ASSERT_TRUE(status.Ok()) << status.Message();
        MountDisc();
    }
    void MountDisc()
    {
        DVDSetRootForHost(m_disc.Root().c_str());
        DVDInit();
        ASSERT_TRUE(DVDIsMountedForHost()) << DVDGetMountErrorForHost();
    }

    static EResourceLoaderImpl& Loader() { return *static_cast<EResourceLoaderImpl*>(_pResLoader); }

    void StartLoader() { ASSERT_TRUE(_pResLoader->Init()); }

    uint32_t TotalSent()
    {
        int32_t count = 0, maxCount = 0, size = 0;
        uint32_t total = 0;
        _pResLoader->GetQueueStats(count, maxCount, total, size);
        return total;
    }

    // Lets every other console thread run until all of them block.
    static void LetOthersRun()
    {
        OSSemaphore never;
        OSInitSemaphore(&never, 0);
        OSTestWaitSemaphore(&never, 1);
    }

    OSTestWorld m_world{kApplicationPriority};
    DiscFolder m_disc;
};
