// A retained render context whose recording tests read back as traced
// commands with their fields parsed: what drawing parts' tests check.
// Commands gathers everything recorded since the last Clear (the lists' ends
// left out); the graphics manager must exist.
#pragma once

#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "tools/CommandListTracer/CommandListTracer.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Turns recorded draw commands into values a test can compare. TracedRC owns one open context;
// reading it closes that context, traces the resulting list to text lines, parses each into a
// TracedCommand, destroys the list and opens a new context. Parsed commands pile up across reads
// until Clear, so a second read returns the earlier ones too. A pointer from Get is stale after
// Commands, Named or Clear and must be fetched again.
struct TracedCommand {
    std::string name;
    std::vector<std::pair<std::string, std::string>> fields;  // in their order

    // The value of the occurrence-th field named key; empty when missing.
    std::string Text(const std::string& key, int occurrence = 0) const
    {
        // The countdown moves on matching keys only, as && stops before it otherwise: with a=1 b=2
        // a=3, occurrence 1 of a gives 3.
        for (const auto& [k, v] : fields) {
            if (k == key && occurrence-- == 0) return v;
        }
        return {};
    }
    // A decimal or 0x-prefixed field.
    int64_t Int(const std::string& key) const
    {
        const std::string v = Text(key);
        int64_t n = 0;
        // from_chars takes no 0x prefix, so it is skipped by hand. A missing or unreadable value
        // leaves n at 0.
        if (v.rfind("0x", 0) == 0) std::from_chars(v.data() + 2, v.data() + v.size(), n, 16);
        else std::from_chars(v.data(), v.data() + v.size(), n);
        return n;
    }
    float Float(const std::string& key) const
    {
        const std::vector<float> f = Floats(key);
        return f.empty() ? 0.0f : f[0];
    }
    // A field "(a,b,...)" or a single number.
    std::vector<float> Floats(const std::string& key, int occurrence = 0) const
    {
        std::string v = Text(key, occurrence);
        if (!v.empty() && v.front() == '(') v = v.substr(1, v.size() - 2);
        std::vector<float> out;
        const char* p = v.data();
        const char* const end = v.data() + v.size();
        while (p < end) {
            float f = 0.0f;
            const auto r = std::from_chars(p, end, f);
            if (r.ec != std::errc()) break;
            out.push_back(f);
            // Steps over the comma: (1,2.5) loses its brackets, then yields 1 and 2.5.
            p = r.ptr < end ? r.ptr + 1 : end;
        }
        return out;
    }
    std::vector<std::vector<float>> AllFloats(const std::string& key) const
    {
        std::vector<std::vector<float>> out;
        // A field that is present but empty ends the list just as a missing one does.
        for (int i = 0; !Text(key, i).empty(); ++i) out.push_back(Floats(key, i));
        return out;
    }

    // The line must hold a name, since substr throws on a blank one. Values cannot contain spaces,
    // which separate the fields.
    static TracedCommand Parse(const std::string& line)
    {
        TracedCommand c;
        size_t pos = line.find_first_not_of(' ');
        size_t space = line.find(' ', pos);
        c.name = line.substr(pos, space - pos);
        while (space != std::string::npos) {
            pos = space + 1;
            space = line.find(' ', pos);
            const std::string field = line.substr(pos, space - pos);
            const size_t eq = field.find('=');
            c.fields.emplace_back(field.substr(0, eq), eq == std::string::npos ? "" : field.substr(eq + 1));
        }
        return c;
    }
};

class TracedRC {
public:
    TracedRC() { Open(); }
    ~TracedRC() { Discard(); }
    TracedRC(const TracedRC&) = delete;
    TracedRC& operator=(const TracedRC&) = delete;

    ERC* Get() const { return m_rc; }

    void Clear()
    {
        Discard();
        m_commands.clear();
        Open();
    }

    std::vector<TracedCommand> Commands()
    {
        EDL* const list = _pGfx->Close(m_rc);
        for (const std::string& line : TraceCommandLines(list)) {
            TracedCommand c = TracedCommand::Parse(line);
            if (c.name != "End") m_commands.push_back(std::move(c));
        }
        _pGfx->Destroy(list);
        Open();
        return m_commands;
    }

    std::vector<TracedCommand> Named(const std::string& name)
    {
        std::vector<TracedCommand> out;
        // Moves out of the copy that Commands returned, so the kept commands stay whole.
        for (TracedCommand& c : Commands()) {
            if (c.name == name) out.push_back(std::move(c));
        }
        return out;
    }

private:
    void Open() { m_rc = _pGfx->Open(RC_RETAINED); }
    void Discard()
    {
        // Destroy takes the list that Close gives, so even an unread context is closed first.
        if (m_rc) _pGfx->Destroy(_pGfx->Close(m_rc));
        m_rc = nullptr;
    }

    ERC* m_rc = nullptr;
    std::vector<TracedCommand> m_commands;
};
