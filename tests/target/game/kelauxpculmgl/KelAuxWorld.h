// What the movie host's tests share: the graphics kinds' world (disc,
// loader, console graphics handing out recording contexts) with the flashes
// kind, the host and runtime started through StartItAll and closed through
// closeFunc, a context that traces the mask and drawing calls the host
// makes, and the runtime's traces and the engine's debug traces captured.
#pragma once

#include "common/base/stdio/DbgTrace.h"
#include "common/base/tovalloc/FastAllocPool.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/Flash.h"
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelValue/KelValue.h"
#include "target/game/kelauxpculmgl/KelAuxHost.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "tests/common/engine/graphics/TracedRC.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"
#include "tools/BigWriter.h"
#include "tools/FlashWriter.h"
#include "tools/KelMovieWriter/KelMovieWriter.h"

#include <cstdio>
#include <string>
#include <vector>

// Bytes of KelHeap's own core in use and blocks of the shared pools in use
// (sanitizer builds hold freed blocks back a while: they are let go first).
inline size_t KelHeapHeld()
{
    OvHeap::FlushQuarantine();
    size_t held = KelHeap()->GetBaseHeap()->GetBytesInUse();
    if (OvHeap::s_protectedPoolManager) {
        for (int i = 0; i < AllocPoolManager<ProtectedAllocPool>::kPoolCount; ++i) {
            held += OvHeap::s_protectedPoolManager->GetPool(i).GetBlocksInUse();
        }
    }
    return held;
}

inline std::string ValueText(KelValue* value)
{
    if (!value) return "<null>";
    OvStringC text;
    value->toString(text);
    return text.c_str();
}

// A recording context that also writes down, as text, each call the host's
// drawing makes that decides masks and depth, and each strip's depth.
class KelAuxTracingRC : public ERC {
public:
    static inline std::vector<std::string> sCalls;

    void ZTest(bool enable, int method, int write, int renderPass) override
    {
        Note("ZTest(%s, %d, %d, %d)", enable ? "true" : "false", method, write, renderPass);
    }
    void Stencil(int write, int test, int value) override { Note("Stencil(%d, %d, %d)", write, test, value); }
    void ZClear(float x0, float y0, float x1, float y1, float z) override
    {
        Note("ZClear(%g, %g, %g, %g, %g)", x0, y0, x1, y1, z);
    }
    void TriStrip(const EGEVert* verts, int n) override
    {
        Note("TriStrip(%d) at z %g", n, verts[0].vModel.z);
        for (int i = 0; i < n; ++i) sStrips.push_back(verts[i]);
    }
    static inline std::vector<EGEVert> sStrips;

private:
    template <class... Args>
    static void Note(const char* format, Args... args)
    {
        char text[96];
        std::snprintf(text, sizeof text, format, args...);
        sCalls.emplace_back(text);
    }
};

class KelAuxTracingGraphics : public EngineContextGraphics {
public:
    ERC* AllocRC(RCMode) override { return new (std::nothrow) KelAuxTracingRC; }
};

// A traced context the host draws into. Reading or clearing it opens a
// new recording, which the host is pointed at again.
class KelAuxTracedRC {
public:
    KelAuxTracedRC() { KelAuxPCUlmGL_SetRC(m_rc.Get()); }
    ~KelAuxTracedRC() { KelAuxPCUlmGL_SetRC(nullptr); }
    KelAuxTracedRC(const KelAuxTracedRC&) = delete;
    KelAuxTracedRC& operator=(const KelAuxTracedRC&) = delete;

    ERC* Get() const { return m_rc.Get(); }
    void Clear()
    {
        m_rc.Clear();
        KelAuxPCUlmGL_SetRC(m_rc.Get());
    }
    std::vector<TracedCommand> Commands()
    {
        std::vector<TracedCommand> commands = m_rc.Commands();
        KelAuxPCUlmGL_SetRC(m_rc.Get());
        return commands;
    }
    std::vector<TracedCommand> Named(const std::string& name)
    {
        std::vector<TracedCommand> commands = m_rc.Named(name);
        KelAuxPCUlmGL_SetRC(m_rc.Get());
        return commands;
    }

private:
    TracedRC m_rc;
};

class KelAuxWorld : public GraphicsKindsWorld {
protected:
    void SetUp() override
    {
        GraphicsKindsWorld::SetUp();
        sTraces.clear();
        sRuntimeTraces.clear();
        SetDbgTraceCapture([](const char* text, int, void*) { sTraces.emplace_back(text); }, nullptr);
        StartItAll();
        gKelFuncs.pfnDebugPrint = [](char* text) { sRuntimeTraces.emplace_back(text); };
        KelAuxTracingRC::sCalls.clear();
        KelAuxTracingRC::sStrips.clear();
    }

    void TearDown() override
    {
        CloseRC();
        if (bInitialized) closeFunc();
        _flashman.Shutdown();
        SetDbgTraceCapture(nullptr, nullptr);
        GraphicsKindsWorld::TearDown();
    }

    // The disc with these flashes, the loader and the flashes kind.
    void StartFlashes(const std::vector<ResourceEntry>& entries)
    {
        StartKinds(entries);
        _flashman.Init("flashes");
    }

    // A context the host draws into from now on.
    void OpenRC()
    {
        m_rc = _pGfx->Open(RC_RETAINED);
        KelAuxPCUlmGL_SetRC(m_rc);
    }
    void CloseRC()
    {
        if (!m_rc) return;
        KelAuxPCUlmGL_SetRC(nullptr);
        _pGfx->Destroy(_pGfx->Close(m_rc));
        m_rc = nullptr;
    }

    // One UI frame: a movie frame's time of the runtime (its loads are asked
    // for between frames), the loader's queue drained, the poll.
    static void Frame()
    {
        KelUpdate(kFrameMilliseconds);
        _pResLoader->FlushCommandQueue();
        KelAuxCheckFlashLoadingForBeingDone();
    }

    static bool Traced(const std::string& part)
    {
        for (const std::string& t : sTraces) {
            if (t.find(part) != std::string::npos) return true;
        }
        return false;
    }

    static int32_t LevelSlotsInUse()
    {
        int32_t n = 0;
        for (const KelAuxLayerInfo& level : gLevelInfo) n += level.bInUse != 0;
        return n;
    }

    static constexpr unsigned kFrameMilliseconds = 34;
    static inline std::vector<std::string> sTraces;
    static inline std::vector<std::string> sRuntimeTraces;

private:
    KelAuxTracingGraphics m_tracing;
    ERC* m_rc = nullptr;
};

// A 'FLSH' entry named name holding these files.
inline ResourceEntry KelAuxFlashEntry(const std::string& name, const std::vector<BigMemberFile>& files)
{
    std::vector<uint8_t> archive;
    EXPECT_TRUE(BuildBigArchive({}, files, archive).Ok());
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildFlashEntry(name, archive, entry).Ok());
    return ResourceEntry{"flashes", name, std::move(entry), 0};
}

// A movie's image and constants as the files named base + ".kel" and ".const".
inline std::vector<BigMemberFile> KelAuxMovieFiles(const std::string& base, const KelWriterMovie& movie)
{
    KelWrittenMovie written;
    const WriteStatus status = KelWriteMovie(movie, written);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return {{base + ".kel", written.image}, {base + ".const", written.constFile}};
}
