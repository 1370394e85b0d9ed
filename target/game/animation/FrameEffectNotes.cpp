/*
 * Turns animation notes into settings for the bloom, motion blur and depth of field effects. A
 * note is either "disable" or a row name followed by key and value pairs, all separated by colons.
 * The row is looked up in the effect's table and copied, the pairs are written over the copy, and
 * the result goes to the effect, which is then enabled. The three effects share the same templates
 * and differ only in table, layout and effect object.
 */
#include "target/game/animation/FrameEffectNotes.h"

#include "common/base/core/CharClass.h"
#include "common/base/stdio/NumberRead.h"
#include "common/engine/effects/FrameEffectsManager.h"
#include "common/engine/resource/Anim.h"
#include "target/game/simulator/objectdata/ObjectDatabaseTable.h"

#include <type_traits>
#include <utility>

namespace {

// Sets the field named key, when the row has one, from the number text.
template <class Layout, size_t I>
bool SetIfNamed(TStoredRecord<Layout>& row, const char* key, const char* number)
{
    // The index becomes a field at compile time, so each field is parsed and stored with its own
    // type.
    constexpr auto F = static_cast<typename Layout::Field>(I);
    if (AsciiCompareNoCase(Layout::kFields[I].name, key) != 0) return false;
    using V = StoredValue<Layout, F>;
    // Text for a floating point field goes through AtoF; for the rest it is read as an integer and
    // converted to the field's type.
    if constexpr (std::is_floating_point_v<V>) row.template Set<F>(AtoF(number));
    else row.template Set<F>(V(AtoI(number)));
    return true;
}

// Tries the fields in order and stops at the first whose name matches. A key that matches none
// changes nothing.
template <class Layout, size_t... I>
void SetNamedField(TStoredRecord<Layout>& row, const char* key, const char* number, std::index_sequence<I...>)
{
    (void)(SetIfNamed<Layout, I>(row, key, number) || ...);
}

template <class Layout>
void OverrideFromTokens(TStoredRecord<Layout>& row, const EString* tokens, int count)
{
    if (!tokens) return;
    constexpr size_t kCount = std::size(Layout::kFields);
    // Steps through whole pairs, so a last key without a value is ignored: with a count of 3, only
    // tokens 0 and 1 are used.
    for (int i = 0; i + 1 < count; i += 2)
        SetNamedField(row, tokens[i].c_str(), tokens[i + 1].c_str(), std::make_index_sequence<kCount>());
}

// The row the note names, with the note's overrides applied to a copy;
// false when the table or the row is missing.
template <class View, class Layout = typename View::Layout>
bool RowOfNote(const char* table, const TArray<EString, TArrayDefaultAllocator>& tokens, TStoredRecord<Layout>& out)
{
    const ERQTable<View> rows = GetObjectDatabaseTable<View>(table);
    View row;
    if (tokens.GetSize() == 0 || rows.IsNull() || !ERQuickdata::GetRow(rows, tokens[0].c_str(), &row)) return false;
    // The overrides go into this copy, so the table's row keeps its values for the next note.
    out = TStoredRecord<Layout>(row.Bytes());
    // The first token is the row name, so "row:a:2:b:5" passes on four tokens, or two pairs. The
    // size test keeps &tokens[1] within the array.
    if (tokens.GetSize() > 1) OverrideFromTokens(out, &tokens[1], tokens.GetSize() - 1);
    return true;
}

template <class View, class Effect>
void HandleNote(const char* table, const EAnimNote& note, Effect* effect)
{
    // The table is needed even for "disable": without it the note has no effect at all.
    if (!effect || GetObjectDatabaseTable<View>(table).IsNull()) return;
    if (note.m_value.CompareNoCase("disable") == 0) {
        effect->Enable(false);
        return;
    }
    TArray<EString, TArrayDefaultAllocator> tokens;
    note.m_value.Tokenize(":", tokens);
    TStoredRecord<typename View::Layout> record;
    // A note naming an unknown row leaves the effect as it was, neither changed nor disabled.
    if (!RowOfNote<View>(table, tokens, record)) return;
    const View row(record.Bytes());
    effect->SetFadeInTime(row.FadeInTime());
    effect->SetFadeOutTime(row.FadeOutTime());
    effect->SetTargetSettings(row.Settings());
    // Enabled last, so the effect starts with the new fade times and settings.
    effect->Enable(true);
}

}  // namespace

void OverrideBloomSettingsFromTokens(TStoredRecord<FrameEffectsBloomDataElementLayout>& row, const EString* tokens,
                                     int count)
{
    OverrideFromTokens(row, tokens, count);
}

void OverrideMotionBlurSettingsFromTokens(TStoredRecord<FrameEffectsMotionBlurDataElementLayout>& row,
                                          const EString* tokens, int count)
{
    OverrideFromTokens(row, tokens, count);
}

void OverrideDepthOfFieldSettingsFromTokens(TStoredRecord<FrameEffectsDepthOfFieldDataElementLayout>& row,
                                            const EString* tokens, int count)
{
    OverrideFromTokens(row, tokens, count);
}

void HandleBloomEvent(const EAnimNote& note, FrameEffectsManager* manager)
{
    // A null manager gives a null effect, which HandleNote ignores.
    HandleNote<FrameEffectsBloomDataElement>("FrameEffectsBloomDataElement", note,
                                             manager ? manager->BloomObject() : nullptr);
}

void HandleMotionBlurEvent(const EAnimNote& note, FrameEffectsManager* manager)
{
    HandleNote<FrameEffectsMotionBlurDataElement>("FrameEffectsMotionBlurDataElement", note,
                                                  manager ? manager->MotionBlurObject() : nullptr);
}

void HandleDepthOfFieldEvent(const EAnimNote& note, FrameEffectsManager* manager)
{
    HandleNote<FrameEffectsDepthOfFieldDataElement>("FrameEffectsDepthOfFieldDataElement", note,
                                                    manager ? manager->DepthOfFieldObject() : nullptr);
}
