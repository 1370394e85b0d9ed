/*
 * Writes a font's fields as a big-endian stream, with or without a data header in front. Each size
 * is its own object graph: a table of object groups, then the size's fields, then the glyph and
 * page bodies in the order they were numbered, then a root index. The numbering is worked out
 * before anything is written, because the size's fields refer to glyphs and pages that come later.
 * Versions come from the caller, and one other than 0 leaves out the fields it belongs to.
 */
#include "tools/FontWriter.h"

#include "common/base/core/ByteStream.h"
#include "common/base/core/EChecksum.h"
#include "common/base/core/GraphReader.h"
#include "common/engine/graphics/FontLayout.h"
#include "tools/DataHeaderWriter.h"

namespace {

void PutGroup(EByteWriter& out, const char* className, uint16_t version, uint32_t count)
{
    out.PutBE32(EChecksum::Compute(className));
    out.PutBE16(version);
    out.PutBE32(count);
}

void PutSeparator(EByteWriter& out) { out.PutU8(kGraphSeparator); }

// Objects: the size at 0, then one per glyph that has its own, then the pages.
WriteStatus PutSizeGraph(EByteWriter& out, const FontSizeFields& f)
{
    const uint32_t glyphCount = uint32_t(f.glyphs.size());
    std::vector<uint32_t> objectOf(glyphCount);
    uint32_t glyphObjects = 0;
    for (uint32_t i = 0; i < glyphCount; ++i) {
        const auto& same = f.glyphs[i].sameObjectAs;
        // Only an earlier glyph already has its number in objectOf; the check also rules out a
        // glyph sharing itself and an index past the list.
        if (same && *same >= i) return WriteStatus::Failure("a glyph can only share an earlier glyph's object");
        // If the second of three glyphs shares the first one's object, the numbers are 1, 1, 2;
        // with two pages the total below is 1 + 2 + 2 = 5.
        objectOf[i] = same ? objectOf[*same] : 1 + glyphObjects++;
    }
    const uint32_t pageCount = uint32_t(f.pages.size());
    out.PutBE32(1 + glyphObjects + pageCount);
    PutGroup(out, "EFontSize", f.sizeVersion, 1);
    if (glyphObjects) PutGroup(out, "EFontCharacter", f.glyphVersion, glyphObjects);
    if (pageCount) PutGroup(out, "EFontPage", f.pageVersion, pageCount);

    if (f.sizeVersion == 0) {
        out.PutBE32(uint32_t(f.size));
        out.PutBE32(uint32_t(f.lineSize));
        out.PutBE32(uint32_t(f.superSample));
        out.PutBE32(f.tableSize);
        out.PutBE32(glyphCount);
        for (uint32_t i = 0; i < glyphCount; ++i) {
            out.PutBE32(f.glyphs[i].code);
            out.PutBE32(objectOf[i] + 1);
        }
        out.PutBE32(pageCount);
        // References are stored as the object number plus one: after two glyph objects the first
        // page is object 3 and is stored as 4.
        for (uint32_t j = 0; j < pageCount; ++j) out.PutBE32(1 + glyphObjects + j + 1);
    }
    PutSeparator(out);
    for (uint32_t i = 0; i < glyphCount; ++i) {
        // A shared glyph has no body of its own; writing one would give more bodies than the
        // group's count declares.
        if (f.glyphs[i].sameObjectAs) continue;
        if (f.glyphVersion == 0) {
            const FontGlyphFields& g = f.glyphs[i];
            const auto r = FontCharacterRecord(g.left, g.right, g.line, g.page);
            out.PutBytes(r.Bytes(), r.Size());
        }
        PutSeparator(out);
    }
    for (const FontPageFields& p : f.pages) {
        if (f.pageVersion == 0) {
            const auto r = FontPageRecord(p.shaderId, p.xsize, p.ysize);
            out.PutBytes(r.Bytes(), r.Size());
        }
        PutSeparator(out);
    }
    out.PutBE32(f.rootIndex.value_or(0));
    return WriteStatus::Success();
}

}  // namespace

WriteStatus BuildFontPayload(const FontFields& f, std::vector<uint8_t>& payload)
{
    EByteWriter out;
    out.PutBE16(f.dataVersion);
    out.PutBE16(f.storableVersion);
    if (f.dataVersion == 0) {
        // A given sizeCount replaces only the stored number; the loop still writes all the sizes.
        out.PutBE32(f.sizeCount.value_or(uint32_t(f.sizes.size())));
        for (const FontSizeFields& size : f.sizes) {
            if (WriteStatus s = PutSizeGraph(out, size); !s.Ok()) return s;
        }
        for (const int32_t v : {f.baseline, f.topline, f.sourceImageSize, f.defaultSpacing, f.verticalSpacing,
                                f.spaceWidth}) {
            out.PutBE32(uint32_t(v));
        }
        out.PutBE32(f.kerningTableSize);
        out.PutBE32(uint32_t(f.kerning.size()));
        for (const auto& [key, advance] : f.kerning) {
            out.PutBE32(key);
            out.PutBE32(uint32_t(advance));
        }
    }
    // Reached only when no size was refused, so a failure leaves payload untouched.
    payload = out.Take();
    return WriteStatus::Success();
}

WriteStatus BuildFontEntry(const std::string& name, const FontFields& fields, bool withHeader,
                           std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> payload;
    if (WriteStatus s = BuildFontPayload(fields, payload); !s.Ok()) return s;
    if (withHeader) {
        DataHeaderFields header;
        header.version = kFontVersion;
        header.signature = kFontSignature;
        header.name = name;
        return BuildDataEntry(header, payload, entry);
    }
    // Without a header, the NUL after the name is what marks the start of the payload, so one
    // inside the name would move that point.
    if (name.find('\0') != std::string::npos) return WriteStatus::Failure("a font name holds a NUL");
    entry.assign(name.begin(), name.end());
    entry.push_back(0);
    entry.insert(entry.end(), payload.begin(), payload.end());
    return WriteStatus::Success();
}
