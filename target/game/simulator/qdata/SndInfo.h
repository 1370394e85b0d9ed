// SndInfo: one row of an object type's sound information, in the FWAV
// VECTOR of the file's ResFile row sorted ascending by resID: the sound
// resource id and the sound event it plays. Declared once for the sound
// information and the image writer in tools/.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

struct SndInfoLayout {
    enum Field : uint32_t { resID, sndEventID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(resID, "resID", 0),
        StoredScalar<uint32_t>(sndEventID, "sndEventID", 4),
    };
};
static_assert(StoredRecordIsSound<SndInfoLayout>());

class SndInfo : public TStoredView<SndInfoLayout> {
public:
    using TStoredView::TStoredView;
    static constexpr auto kKey = Layout::resID;

    int32_t resID() const { return Get<Layout::resID>(); }
    uint32_t sndEventID() const { return Get<Layout::sndEventID>(); }
};
