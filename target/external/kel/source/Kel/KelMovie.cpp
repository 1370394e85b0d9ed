/*
 * Reads the timelines of a movie file straight from its big-endian image and prepares their action
 * streams. GetControlCount and GetControl turn a frame and an index into a view of one control
 * record, testing the array offsets against the image on each call. resolve walks the controls to
 * prepare streams and to fill a label table, which the KelFile keeps under the timeline's image
 * offset; labelToFrame looks it up by that same offset. unresolve undoes this in the same order,
 * after which labels are no longer found.
 */
#include "target/external/kel/source/Kel/KelMovie.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <algorithm>

namespace {

using KM = KelMovieLayout;
using KF = KelFrameLayout;

// The label table starts with two slots, as a member table does.
constexpr int kLabelTableSlots = 2;

// The stream of a control, or of event action n of a placement; 0 for none.
uint32_t StreamOf(const KelControl& control)
{
    switch (control.GetType()) {
        case KelControlType_DoAction:
            return control.Get<KelControlDoActionLayout, KelControlDoActionLayout::aActionStream>();
        case KelControlType_DoInitAction:
            return control.Get<KelControlInitActionLayout, KelControlInitActionLayout::aActionStream>();
        default:
            return 0;
    }
}

// The streams of a placement's event actions, in order.
template <class Fn>
bool ForEachEventStream(const ELoadedBlock& image, const KelControl& control, Fn fn)
{
    using P = KelControlPlaceObject2Layout;
    using S = KelEventActionSetLayout;
    using E = KelEventActionBlockLayout;
    // False comes only from fn: a set or an action array that does not resolve counts as having no
    // streams.
    const uint8_t* const set = image.Resolve(control.Get<P, P::pActions>(), S::kStoredSize);
    if (set == nullptr) return true;
    // A negative count would become a huge value in the uint64_t product below, so it is taken as
    // 0.
    const int32_t count = std::max(StoredGet<S, S::nEventActions>(set), 0);
    const uint8_t* const actions = image.Resolve(StoredGet<S, S::aEventActions>(set), uint64_t(count) * E::kStoredSize);
    for (int32_t i = 0; actions != nullptr && i < count; ++i) {
        const uint32_t stream = StoredGet<E, E::aActionStream>(actions + uint32_t(i) * E::kStoredSize);
        if (stream != 0 && !fn(stream)) return false;
    }
    return true;
}

}  // namespace

const uint8_t* KelControl::Resolve(uint32_t v, uint64_t nBytes) const
{
    ELoadedBlockInfo info;
    // A control has no file pointer, so its block is found from the address of its own record; a
    // record that lies in no loaded block gives null.
    if (m_pBytes == nullptr || !FindLoadedBlock(m_pBytes, KelControlLayout::kStoredSize, &info)) return nullptr;
    return info.block.Resolve(v, nBytes);
}

const char* KelControl::ResolveString(uint32_t v) const
{
    ELoadedBlockInfo info;
    if (m_pBytes == nullptr || !FindLoadedBlock(m_pBytes, KelControlLayout::kStoredSize, &info)) return nullptr;
    return info.block.ResolveString(v);
}

uint32_t KelMovie::Offset() const
{
    // A timeline of a record the runtime made lies outside the image and has no label table.
    const uintptr_t at = reinterpret_cast<uintptr_t>(m_pBytes);
    const uintptr_t image = reinterpret_cast<uintptr_t>(m_pFile->GetImage());
    // The first test keeps the subtraction from wrapping. With an image of 0x200 bytes at 0x1000,
    // a timeline at 0x1048 gives 0x48, while one at 0x1200 is just past the end and gives
    // UINT32_MAX, which stands for no offset.
    return at >= image && at - image < m_pFile->GetImageSize() ? uint32_t(at - image) : UINT32_MAX;
}

int32_t KelMovie::GetFrameCount() const
{
    return m_pBytes != nullptr ? std::max(StoredGet<KM, KM::nFrames>(m_pBytes), 0) : 0;
}

int32_t KelMovie::GetControlCount(int32_t frame) const
{
    // This also covers a null view, whose frame count is 0, before m_pFile is used.
    if (frame < 0 || frame >= GetFrameCount()) return 0;
    const ELoadedBlock image{m_pFile->GetImage(), m_pFile->GetImageSize(), 0};
    const uint8_t* const frames =
        image.Resolve(StoredGet<KM, KM::aFrames>(m_pBytes), uint64_t(GetFrameCount()) * KF::kStoredSize);
    return frames != nullptr ? std::max(StoredGet<KF, KF::nControls>(frames + uint32_t(frame) * KF::kStoredSize), 0)
                             : 0;
}

KelControl KelMovie::GetControl(int32_t frame, int32_t n) const
{
    const int32_t count = GetControlCount(frame);
    // Past this test the count is above 0, so GetControlCount has resolved the same frame array
    // and frames needs no null test below.
    if (n < 0 || n >= count) return KelControl();
    const ELoadedBlock image{m_pFile->GetImage(), m_pFile->GetImageSize(), 0};
    const uint8_t* const frames =
        image.Resolve(StoredGet<KM, KM::aFrames>(m_pBytes), uint64_t(GetFrameCount()) * KF::kStoredSize);
    const uint8_t* const controls =
        image.Resolve(StoredGet<KF, KF::apControls>(frames + uint32_t(frame) * KF::kStoredSize), uint64_t(count) * 4);
    if (controls == nullptr) return KelControl();
    return KelControl(image.Resolve(LoadBE32(controls + 4 * uint32_t(n)), KelControlLayout::kStoredSize));
}

bool KelMovie::resolve(int* counter)
{
    auto* const labels = new KelNativeHash(kLabelTableSlots);
    // Registered before the first stream is prepared, so the table is in place even when a refused
    // stream makes this return false.
    m_pFile->SetLabels(Offset(), labels);
    const ELoadedBlock image{m_pFile->GetImage(), m_pFile->GetImageSize(), 0};
    unsigned char* const base = m_pFile->GetImage();
    // stream is added to base without a range test, so it must be an offset already known to lie
    // in the image, which is what KelCheckMovieImage tests.
    const auto prepare = [&](uint32_t stream) {
        return KelActionInterpreter::resolveStream(base + stream, base, &m_pFile->GetConstFile(), counter);
    };
    for (int32_t f = 0; f < GetFrameCount(); ++f) {
        for (int32_t c = 0; c < GetControlCount(f); ++c) {
            const KelControl control = GetControl(f, c);
            const uint32_t stream = StreamOf(control);
            if (stream != 0 && !prepare(stream)) return false;
            if (control.GetType() == KelControlType_PlaceObject2 && !ForEachEventStream(image, control, prepare)) {
                return false;
            }
            if (control.GetType() != KelControlType_FrameLabel) continue;
            const char* const text =
                image.ResolveString(control.Get<KelControlFrameLabelLayout, KelControlFrameLabelLayout::szLabel>());
            if (text == nullptr) continue;
            // A later equal label replaces an earlier one.
            const OvStringC label(text);
            // Frames are walked upwards, so a label found on frames 2 and 7 ends up as 7.
            labels->Set(&label, KelInteger::Create(f));
        }
    }
    return true;
}

void KelMovie::unresolve(int* counter)
{
    const ELoadedBlock image{m_pFile->GetImage(), m_pFile->GetImageSize(), 0};
    unsigned char* const base = m_pFile->GetImage();
    // Returning true keeps ForEachEventStream going to the last stream.
    const auto unprepare = [&](uint32_t stream) {
        KelActionInterpreter::unresolveStream(base + stream, base, counter);
        return true;
    };
    for (int32_t f = 0; f < GetFrameCount(); ++f) {
        for (int32_t c = 0; c < GetControlCount(f); ++c) {
            const KelControl control = GetControl(f, c);
            if (const uint32_t stream = StreamOf(control)) unprepare(stream);
            if (control.GetType() == KelControlType_PlaceObject2) ForEachEventStream(image, control, unprepare);
        }
    }
    // This needs a timeline inside the image: for one outside, Offset gives UINT32_MAX, which is
    // no place to write.
    StoredSet<KM, KM::phLabels>(base + Offset(), 0);
    m_pFile->DropLabels(Offset());
}

int KelMovie::labelToFrame(const OvStringC* label) const
{
    if (label == nullptr || m_pBytes == nullptr) return -1;
    const KelNativeHash* const labels = m_pFile->FindLabels(Offset());
    const KelValue* const frame = labels != nullptr ? labels->Lookup(label) : nullptr;
    // The type is tested before the cast; a value that is no KelInteger gives -1, like a missing
    // label.
    return frame != nullptr && frame->getVtblIndex() == KelVFT_Integer ? static_cast<const KelInteger*>(frame)->GetInt()
                                                                       : -1;
}
