// ReconField: one field of a made-up save record that can stream any
// operation of the save stream, for the tests and the fuzz target that drive
// the stream with records built from random numbers or from input bytes. A
// list of fields streamed in order is a record; reading it into blank fields
// of the same operations gives back what was written.
#pragma once

#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/utility/BString.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/simulator/utility/StringBuffer.h"
#include "target/game/simulator/utility/StringBuffer2.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

struct ReconField {
    // kCompress last, so that a record without compression picks below it.
    enum Op : uint8_t {
        k8, k16, k32, kFloat, kBool, kBits, kCmpr, kMark, kNextRecord, kPad,
        kStr8, kBuf8, kStr16, kBuf16, kCompress, kOps
    };
    static constexpr int32_t kMaxRun = 4;

    Op op = kMark;
    // Values of a run (1 to kMaxRun); the width of kBits (1 to 32).
    int32_t n = 1;
    // kCmpr: 0, 1, 2 for scheme8, scheme16, scheme32.
    int32_t scheme = 0;
    int8_t i8[kMaxRun] = {};
    int16_t i16[kMaxRun] = {};
    int32_t i32[kMaxRun] = {};
    float f[kMaxRun] = {};
    bool b = false;
    BString s8;
    StackString<24> buf8;
    BString2 s16;
    StackString2<24> buf16;

    // The same operation with nothing in it, for a reader to fill.
    ReconField Blank() const
    {
        ReconField blank;
        blank.op = op;
        blank.n = n;
        blank.scheme = scheme;
        return blank;
    }

    void DoStream(ReconBuffer* rb)
    {
        const ReconBuffer::Scheme* const schemes[] = {&ReconBuffer::scheme8, &ReconBuffer::scheme16,
                                                      &ReconBuffer::scheme32};
        switch (op) {
        case k8: rb->Recon8(i8, n); break;
        case k16: rb->Recon16(i16, n); break;
        case k32: rb->Recon32(i32, n); break;
        case kFloat: rb->ReconFloat(f, n); break;
        case kBool: rb->ReconBool(&b); break;
        case kBits: rb->ReconBits(n, &i32[0]); break;
        case kCmpr: rb->ReconCmprInt(&i32[0], schemes[scheme]); break;
        case kMark: rb->ReconMark(); break;
        case kNextRecord:
            rb->ReadToNextMark();
            rb->ReconMark();
            break;
        case kPad: rb->PadBits(); break;
        case kStr8: rb->ReconString(s8); break;
        case kBuf8: rb->ReconString(buf8); break;
        case kStr16: rb->ReconString(s16); break;
        case kBuf16: rb->ReconString(buf16); break;
        case kCompress: rb->EnableCompression(); break;
        case kOps: break;
        }
    }

    // What the operation streams is equal; floats by bit pattern.
    bool operator==(const ReconField& o) const
    {
        auto sameFloats = [&] {
            for (int32_t i = 0; i < n; ++i)
                if (std::bit_cast<uint32_t>(f[i]) != std::bit_cast<uint32_t>(o.f[i])) return false;
            return true;
        };
        switch (op) {
        case k8: return std::equal(i8, i8 + n, o.i8);
        case k16: return std::equal(i16, i16 + n, o.i16);
        case k32: return std::equal(i32, i32 + n, o.i32);
        case kFloat: return sameFloats();
        case kBool: return b == o.b;
        case kBits:
        case kCmpr: return i32[0] == o.i32[0];
        case kStr8: return s8 == o.s8;
        case kBuf8: return buf8.compare(o.buf8) == 0;
        case kStr16: return s16 == o.s16;
        case kBuf16: return std::u16string(buf16.c_str()) == o.buf16.c_str();
        default: return true;
        }
    }
};
