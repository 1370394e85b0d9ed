/*
 * Turns offsets kept in a movie record into pointers inside the file's image, and draws or
 * measures one character. Drawing and measuring treat an extra matrix alike: it is pushed on the
 * context, applied, and popped once the work is done. Drawing goes through the host's callback,
 * while measuring reads the bounds stored in the record.
 */
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"
#include "target/external/kel/source/Kel/KelCharacter.h"
#include "target/external/kel/source/Kel/KelFile.h"

#include "common/base/core/LoadedBlock.h"

KelCharacter KelCharacter::GetMovieCharacter(int32_t index) const
{
    return GetParentAnim().GetAnimation().GetCharacter(index);
}

const uint8_t* KelCharacter::ResolveRecords(uint32_t offset, int32_t count, uint32_t size) const
{
    // A negative count stops here, before the cast to an unsigned type would make it huge.
    if (m_pFile == nullptr || count <= 0) return nullptr;
    // The product is taken in 64 bits: 0x10000000 records of 16 bytes would wrap to 0 in 32.
    return ELoadedBlock{m_pFile->GetImage(), m_pFile->GetImageSize(), 0}.Resolve(offset, uint64_t(count) * size);
}

const char* KelCharacter::ResolveString(uint32_t offset) const
{
    if (m_pFile == nullptr) return nullptr;
    return ELoadedBlock{m_pFile->GetImage(), m_pFile->GetImageSize(), 0}.ResolveString(offset);
}

void KelCharacter::render(KelRenderingContext* ctx, KelMaskRenderOperation op, const KelMatrix* extra) const
{
    if (extra != nullptr) {
        // A failed push leaves nothing to pop, so the character is skipped.
        if (!ctx->pushVertexMatrix()) return;
        ctx->appendVertexMatrix(extra);
    }
    if (GetType() == KelCharacterType_Shape && gKelFuncs.pfnDrawRenderingUnit != nullptr) {
        gKelFuncs.pfnDrawRenderingUnit(reinterpret_cast<void*>(GetHostID()), op);
    }
    if (extra != nullptr) ctx->popVertexMatrix();
}

void KelCharacter::_getBoundingRect(KelRenderingContext* ctx, KelRect* rect, const KelMatrix* extra) const
{
    const KelCharacterType type = GetType();
    // Characters of other types leave rect as it was.
    if (type != KelCharacterType_Shape && type != KelCharacterType_StaticText) return;
    if (extra != nullptr) {
        if (!ctx->pushVertexMatrix()) return;
        ctx->appendVertexMatrix(extra);
    }
    // Shapes and static texts keep their bounds at the same place.
    using S = KelCharacterShapeLayout;
    const KelRect bounds{StoredGetAt<S, S::rBounds>(m_pBytes, 0), StoredGetAt<S, S::rBounds>(m_pBytes, 1),
                         StoredGetAt<S, S::rBounds>(m_pBytes, 2), StoredGetAt<S, S::rBounds>(m_pBytes, 3)};
    ctx->expandBoundingRect(rect, &bounds);
    if (extra != nullptr) ctx->popVertexMatrix();
}
