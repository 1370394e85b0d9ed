// Reading a running stream's operands, shared by every handler file: each
// handler steps the instruction pointer over its own operand, and an operand
// that would not lie in the image (a stream that was never checked) ends
// the stream instead.
#pragma once

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelItemTable.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelValue/KelLookup.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelRegister.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"

#include <cstdint>

// The operand of `size` bytes at the instruction pointer, aligned on its
// offset from the image's start when the shape says so; the instruction
// pointer moves past it. Null, with the pointer at the image's end, when
// the operand does not lie in the image.
inline const unsigned char* TakeOperand(LocalContextT* ctx, uint32_t size, bool aligned)
{
    const unsigned char* const base = ctx->image.pBytes;
    uint64_t at = uint64_t(ctx->pInstruction - base);
    if (aligned) at = KelAlignOffset(at);
    if (at + size > ctx->image.nSize) {
        ctx->pInstruction = base + ctx->image.nSize;
        return nullptr;
    }
    ctx->pInstruction = base + at + size;
    return base + at;
}

inline const unsigned char* TakeAligned(LocalContextT* ctx, KelOperand shape)
{
    return TakeOperand(ctx, KelAlignedSize(shape), true);
}

inline const unsigned char* TakeCompact(LocalContextT* ctx, KelOperand shape)
{
    return TakeOperand(ctx, KelCompactSize(shape), false);
}

// A text field's text; a zero field (none) reads as the empty text.
inline const char* TextAt(const LocalContextT* ctx, uint32_t pointer)
{
    const char* const text = pointer != 0 ? ctx->image.ResolveString(pointer) : nullptr;
    return text != nullptr ? text : "";
}

inline KelValue* OrUndefined(KelValue* value)
{
    return value != nullptr ? value : gpUndefinedValue;
}

// Inline: a push list runs it for each of its items.
inline void KelActionInterpreter::stackPushIndirect(KelValue* value)
{
    switch (value->getVtblIndex()) {
        case KelVFT_Lookup: {
            KelValue* const entry = constantPool.At(static_cast<KelLookup*>(value)->nLookup);
            stackPushTagged(KelTaggedValue::Unboxed(entry != nullptr ? entry : gpUndefinedValue));
            return;
        }
        case KelVFT_Register: {
            KelTaggedValue content = KelScriptFunctionBase::GetRegisterTagged(static_cast<KelRegister*>(value)->nVal);
            if (content.isReference()) content = KelTaggedValue::Unboxed(content.reference());
            if (!mbAbortExecution) stackPushTagged(content);
            return;
        }
        default:
            stackPushTagged(KelTaggedValue::Unboxed(value));
            return;
    }
}

[[gnu::always_inline]] inline void KelActionInterpreter::popStatement()
{
    const int size = stack.size();
    if (size > mnStackFrameBase) stackPop();
    if (size == 1 && gpValuesToRelease->GetNumValues() > 0) gpValuesToRelease->ReleaseValues();
}

[[gnu::always_inline]] inline bool KelActionInterpreter::pushFitting(KelPushItem item)
{
    KelTaggedValue entry = item.word();
    if (!item.isWord()) {
        if (item.kind() == KelPushItem::kRegister) {
            entry = KelScriptFunctionBase::GetRegisterTagged(item.number());
            if (mbAbortExecution) return false;
            // A number object a register refers to is pushed as what it holds.
            if (entry.isReference()) entry = KelTaggedValue::Unboxed(entry.reference());
        } else {
            entry = KelTaggedValue::Unboxed(OrUndefined(constantPool.At(item.number())));
        }
    }
    stack.appendUnchecked(entry);
    KelTaggedAddRef(entry);
    return true;
}

// The drain a branch makes when the stack is empty.
[[gnu::always_inline]] inline void KelActionInterpreter::idleDrain() const
{
    if (stack.size() == 0 && gpValuesToRelease->GetNumValues() > 0) [[unlikely]] {
        gpValuesToRelease->ReleaseValues();
    }
}
