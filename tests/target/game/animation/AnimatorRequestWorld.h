// What the request and note tests share: the animator world with the global
// skill table 128 naming clips built by the clip writer (some with notes),
// the standard table 150, the note tables a fixture gives, a sound player, a frame of the tree with locals, and a frame step that
// advances the controller and then the animator, as the drawable does.
#pragma once

#include "tests/target/game/animation/AnimatorWorld.h"

#include "common/base/core/ByteOrder.h"
#include "common/engine/resource/ResourceIndex.h"
#include "target/game/simulator/core/SkillLookup.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "tools/AnimNoteTablesWriter.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

class AnimatorRequestWorld : public AnimatorWorld {
protected:
    // Entries of global table 128, by the index a request names.
    enum Index : int16_t {
        kPlain = 1,      // kClip, no notes
        kEvents = 2,     // events "3" and "7" 5 ms apart at 100 ms
        kLate = 3,       // listed in the index, mapped only when a test says
        kUnknown = 4,    // neither listed nor mapped
        kSecond = 5,     // a 1,000 ms clip: an event at 950 ms, a sound at 900 ms
        kHandsUp = 6,    // the raised-hands carry
        kLoop = 7,       // a looping 100 ms clip with an event at 5 ms
    };
    static constexpr uint32_t kEventsClip = 0xE7E0;
    static constexpr uint32_t kLateClip = 0x1A7E;
    static constexpr uint32_t kUnknownClip = 0xBAD0;
    static constexpr uint32_t kSecondClip = 0x5EC0;
    static constexpr uint32_t kLoopClip = 0x100F;
    static constexpr int32_t kXEvtKind = 6;
    static constexpr int32_t kSoundKind = 5;

    // The standard table: animation i is clip kStdClipBase + i.
    static constexpr uint32_t kStdClipBase = 0xA000;
    static std::vector<uint32_t> StdTable()
    {
        std::vector<uint32_t> ids(88);
        for (uint32_t i = 0; i < ids.size(); ++i) ids[i] = kStdClipBase + i;
        return ids;
    }
    static uint32_t StdClip(int32_t idx) { return kStdClipBase + uint32_t(idx); }

    void SetUp() override
    {
        // After any tables a derived fixture listed first.
        m_globalAnimTables.push_back({GlobalSkillTables::kLegacyGlobalID,
                                      {0xFFFF, kClip, kEventsClip, kLateClip, kUnknownClip, kSecondClip,
                                       AdultVokAnimator::kHandsUpCarryAnimId, kLoopClip}});
        m_globalAnimTables.push_back({GlobalSkillTables::kBaselineID, StdTable()});
        // The image lists its tables in the order of their ids.
        std::stable_sort(m_globalAnimTables.begin(), m_globalAnimTables.end(),
                         [](const ObjectDataAnimTable& a, const ObjectDataAnimTable& b) { return a.resID < b.resID; });
        m_tableWriters.push_back([this](QuickdataImageBuilder& b) { AddAnimNoteTables(b, m_noteTables); });
        AnimatorWorld::SetUp();
        ResetSkillLookupForTest();
        InitSkillLookup();
        SAnimator2::ResetUnknownClipTraceForTest();
        m_sim->SetGlobal(cSimulator::kGlobalPauseFlags, 0);
        m_sound = std::make_unique<SoundPlayerOn>();

        AnimFields events = AcStillClip(AdultVokAnimator::kNumNodes);
        events.notes = {{100, kXEvtKind, "3"}, {105, kXEvtKind, "7"}};
        AddClip(kEventsClip, events);
        AnimFields second = AcStillClip(AdultVokAnimator::kNumNodes, 60);
        second.endAction = 1;
        second.notes = {{900, kSoundKind, "whoosh"}, {950, kXEvtKind, "9"}};
        AddClip(kSecondClip, second);
        AddClip(AdultVokAnimator::kHandsUpCarryAnimId, AcStillClip(AdultVokAnimator::kNumNodes));
        AnimFields loop = AcStillClip(AdultVokAnimator::kNumNodes, 6);
        loop.notes = {{5, kXEvtKind, "1"}};
        AddClip(kLoopClip, loop);
        // Only the late clip is listed, so the manager knows it will come.
        StoreBE32(m_index.data(), kLateClip);
        StoreBE32(m_index.data() + 4, 0);
        StoreBE32(m_index.data() + 8, 64);
        m_block = EResourceIndexBlock(m_index.data(), 1);
        _animman.SetIndex(&m_block);
    }

    void TearDown() override
    {
        _animman.SetIndex(nullptr);
        m_sound.reset();
        ResetSkillLookupForTest();
        AnimatorWorld::TearDown();
    }

    // The late clip arrives as the loader leaves it: mapped with the
    // request's reference.
    void MapLate()
    {
        ERAnim* const clip = AddClip(kLateClip, AcStillClip(AdultVokAnimator::kNumNodes));
        _animman.AddRef(clip);
    }

    // An animate operand naming a global-table entry.
    AnimateNewParam Animate(int16_t index, int8_t flags = 0, uint8_t local = 0, uint8_t behaviors = 0)
    {
        using L = AnimateNewParamLayout;
        TStoredRecord<L> r;
        r.Set<L::animID>(index);
        r.Set<L::source>(1);
        r.Set<L::flags>(flags);
        r.Set<L::localNumForEvent>(local);
        r.Set<L::additionalBehaviors>(behaviors);
        m_operands.push_back(std::make_unique<std::array<uint8_t, kPrimParamSize>>(OperandBytes(r)));
        return AnimateNewParam(m_operands.back()->data());
    }

    IdleAnimateParam IdleAnimate(int16_t index, int8_t flags = 0)
    {
        using L = IdleAnimateParamLayout;
        TStoredRecord<L> r;
        r.Set<L::animID>(index);
        r.Set<L::source>(1);
        r.Set<L::flags>(flags);
        m_operands.push_back(std::make_unique<std::array<uint8_t, kPrimParamSize>>(OperandBytes(r)));
        return IdleAnimateParam(m_operands.back()->data());
    }

    StackElem* TreeFrame(uint8_t numLocals, uint8_t numParams = 0)
    {
        m_frameBytes.fill(0);
        auto* const frame = new (m_frameBytes.data()) StackElem;
        frame->fNumLocalVars = numLocals;
        frame->fNumParams = numParams;
        return frame;
    }

    static EAnimNote MakeNote(int32_t kind, const char* value, int32_t time = 0)
    {
        EAnimNote n;
        n.m_time = time;
        n.m_kind = kind;
        n.m_value = value;
        return n;
    }

    // One frame of the drawable: the animator, whose placement moves the
    // tracks on.
    void Step()
    {
        NextFrame();
        m_animator->Update();
    }

    // Runs the request once a frame until it completes or errs; the codes
    // it answered, and the local's value at each false completion.
    struct Run {
        std::vector<TreeReturnCode> codes;
        std::vector<int16_t> events;
    };
    Run RunToEnd(const AnimateNewParam& p, StackElem* frame, int32_t local, int32_t maxFrames = 200)
    {
        Run run;
        for (int32_t i = 0; i < maxFrames; ++i) {
            const TreeReturnCode r = m_animator->TryAnimate(frame, p);
            run.codes.push_back(r);
            if (r == kFalseComplete) run.events.push_back(frame->GetLocals()[local]);
            if (r == kTrueComplete || r == kError) break;
            Step();
        }
        return run;
    }

    // The object database's note tables; a fixture fills them before SetUp.
    AnimNoteTables m_noteTables;
    std::unique_ptr<SoundPlayerOn> m_sound;
    std::array<uint8_t, 12> m_index{};
    EResourceIndexBlock m_block;
    std::vector<std::unique_ptr<std::array<uint8_t, kPrimParamSize>>> m_operands;
    alignas(8) std::array<uint8_t, 64> m_frameBytes{};
};
