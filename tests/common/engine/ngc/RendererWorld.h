// What the renderer's tests share: a renderer of their own over the
// render-state cache at its defaults, the processor reset with the vertex
// formats set and its calls recorded, and lists built entry by entry. A
// line list of k vertices is the marker the executor tests follow: its
// GXBegin carries k, so the record shows which markers ran, in order.
#pragma once

#include "common/engine/graphics/EDL.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "platform/gx/GXRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// Entries written in place; their addresses stay put (room is reserved at
// construction), so Goto and call entries may point into them.
class HandList {
public:
    static constexpr size_t kRoom = 1024;

    HandList() { m_entries.reserve(kRoom); }

    EDLEntry& Add(uint8_t op)
    {
        EXPECT_LT(m_entries.size(), kRoom);
        EDLEntry& e = m_entries.emplace_back();
        e.Clear();
        e.SetCommand(op);
        return e;
    }
    // A command of n entries, the ones after its first cleared for its payload.
    EDLEntry& Block(uint8_t op, int n)
    {
        EDLEntry& first = Add(op);
        for (int i = 1; i < n; ++i) Add(0);
        return first;
    }
    EDLEntry& Marker(int k)
    {
        EDLEntry& e = Add(kDLLineList);
        e.SetDn(uint16_t(k));
        e.SetPtr(static_cast<const EGEVert*>(MarkerVerts()));
        return e;
    }
    void Call(EDL& list) { Add(kDLDisplayList).SetPtr(&list); }
    void End() { Add(kDLEnd); }
    EDLEntry* First() { return m_entries.data(); }

    static const EGEVert* MarkerVerts()
    {
        static const EGEVert verts[16] = {};
        return verts;
    }

private:
    std::vector<EDLEntry> m_entries;
};

class RendererWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        GXResetForHost();
        ENgcRenderStateCache::s_stackPos = 0;
        ENgcRenderStateCache::s_vpStackPos = 0;
        gNGCRenderStateCache.InitToDefaults(GX_EFB_WIDTH, GX_EFB_HEIGHT);
        rend = std::make_unique<ENgcRenderer>();
        m_savedRend = _pNgcRend;
        _pNgcRend = rend.get();
        ENgcRenderer::InitGXVertexFormats();
        GXRecordStartForHost();
    }
    void TearDown() override
    {
        GXRecordStopForHost();
        _pNgcRend = m_savedRend;
        rend.reset();
        GXResetForHost();
    }

    // The video mode's set-up of the processor, the screen cleared to opaque
    // black.
    void StartPalScreen()
    {
        rend->m_renderMode = GXPal528IntDf;
        rend->InitGX(&rend->m_renderMode);
        ClearScreen({0, 0, 0, 255});
    }
    static void ClearScreen(GXColor colour)
    {
        GXSetCopyClear(colour, 0xFFFFFF);
        GXSetDispCopySrc(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT);
        GXCopyDisp(nullptr, GX_TRUE);
    }
    static uint32_t EfbAt(uint32_t x, uint32_t y) { return GXGetEmbeddedColorForHost()[size_t(y) * GX_EFB_WIDTH + x]; }
    static std::vector<uint32_t> EfbCopy()
    {
        const uint32_t* const efb = GXGetEmbeddedColorForHost();
        return {efb, efb + size_t(GX_EFB_WIDTH) * GX_EFB_HEIGHT};
    }

    // An 8 x 8 RGBA8 texture's definition.
    static ETextureDef SmallTextureDef()
    {
        ETextureDef def;
        def.xsize = def.ysize = 8;
        def.imageFormat = 1;
        def.bitsPerImagePixel = 32;
        return def;
    }

    // A list object over hand-built entries.
    static std::unique_ptr<EDL> ListOver(HandList& entries)
    {
        auto list = std::make_unique<EDL>(0);
        list->m_pStart = entries.First();
        return list;
    }

    static std::vector<const GXRecordEntry*> CallsOf(GXCall call)
    {
        std::vector<const GXRecordEntry*> found;
        for (uint32_t i = 0; i < GXRecordCountForHost(); ++i) {
            const GXRecordEntry* const e = GXRecordEntryForHost(i);
            if (e->call == call) found.push_back(e);
        }
        return found;
    }
    // The vertex counts of every primitive begun, in order.
    static std::vector<uint32_t> BegunCounts()
    {
        std::vector<uint32_t> counts;
        for (const GXRecordEntry* e : CallsOf(GXCall::GXBegin)) counts.push_back(e->args[2].bits);
        return counts;
    }
    // The floats written to the FIFO after the last GXBegin, in order.
    static std::vector<float> FifoFloatsOfLastPrimitive()
    {
        std::vector<float> floats;
        for (uint32_t i = 0; i < GXRecordCountForHost(); ++i) {
            const GXRecordEntry* const e = GXRecordEntryForHost(i);
            if (e->call == GXCall::GXBegin) floats.clear();
            if (e->call == GXCall::GXWGFifoF32) floats.push_back(std::bit_cast<float>(e->args[0].bits));
        }
        return floats;
    }
    static std::vector<uint32_t> FifoBytesOfLastPrimitive()
    {
        std::vector<uint32_t> bytes;
        for (uint32_t i = 0; i < GXRecordCountForHost(); ++i) {
            const GXRecordEntry* const e = GXRecordEntryForHost(i);
            if (e->call == GXCall::GXBegin) bytes.clear();
            if (e->call == GXCall::GXWGFifoU8) bytes.push_back(e->args[0].bits);
        }
        return bytes;
    }

    std::unique_ptr<ENgcRenderer> rend;

private:
    ENgcRenderer* m_savedRend = nullptr;
};
