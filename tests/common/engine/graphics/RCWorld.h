// What the render-context tests share: the console's graphics manager
// handing out the engine's recording contexts, the console's scheduler, an executor hook that keeps the trace of every list executed,
// and contexts whose lists are read back as traces.
#pragma once

#include "common/engine/graphics/EDL.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcScheduler.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "tests/common/engine/graphics/EngineContextGraphics.h"
#include "tools/CommandListTracer/CommandListTracer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

class RCWorld : public testing::Test {
protected:
    RCWorld()
    {
        BuildConsoleStaticObjects();
        m_graphics.emplace();
    }

    void SetUp() override
    {
        Executed().clear();
        ENgcScheduler::SetExecutor([](const EDL* list) { Executed().push_back(TraceCommandLines(list)); });
    }

    void TearDown() override { ENgcScheduler::SetExecutor(nullptr); }

    // The traces of the lists the scheduler executed, in order.
    static std::vector<std::vector<std::string>>& Executed()
    {
        static std::vector<std::vector<std::string>> traces;
        return traces;
    }

    // The trace of a retained list recorded by record, which is then destroyed.
    template <class Record>
    static std::vector<std::string> TraceOf(Record record)
    {
        ERC* const rc = _pGfx->Open(RC_RETAINED);
        EXPECT_NE(rc, nullptr);
        if (!rc) return {};
        record(*rc);
        EDL* const list = _pGfx->Close(rc);
        std::vector<std::string> lines = TraceCommandLines(list);
        _pGfx->Destroy(list);
        return lines;
    }

    // A line's command name: the text before its first field.
    static std::string NameOf(const std::string& line)
    {
        const size_t start = line.find_first_not_of(' ');
        return line.substr(start, line.find(' ', start) - start);
    }

    static std::vector<std::string> NamesOf(const std::vector<std::string>& lines)
    {
        std::vector<std::string> names;
        for (const std::string& line : lines) names.push_back(NameOf(line));
        return names;
    }

private:
    std::optional<EngineContextGraphics> m_graphics;
};
