/*
 * Walks a command list and turns each command into one line of text. TraceCommandLines holds the
 * walk's state: the current position, a fixed array of return positions and the depth in it. For
 * each known command it starts a Line with the opcode's name, lets Decode append the payload as
 * key=value fields, and only then works out where to go next. TraceCommandList joins the result
 * into a single text.
 */
#include "tools/CommandListTracer/CommandListTracer.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/TRect.h"
#include "common/engine/graphics/EDL.h"
#include "common/engine/graphics/EDLEntry.h"
#include "common/engine/graphics/EGETypes.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/EMaterial.h"
#include "common/engine/graphics/ETexture.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

// Sizes the return array and limits the depth: a call met with ten positions saved is noted and
// stepped over.
constexpr int kReturnStackDepth = 10;
// A walk longer than this can only be a list that jumps in a circle.
constexpr int kMaxSteps = 1 << 20;

// Collects one line of the trace. The adders return the line itself so that fields can be chained,
// and they all end in Field, which fixes the " key=value" form.
class Line {
public:
    explicit Line(const char* name) : m_text(name) {}

    Line& Int(const char* key, int64_t v)
    {
        // The longest int64_t text is 20 characters, sign included, so the conversion cannot run
        // out of room.
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        return Field(key, std::string(buf, r.ptr));
    }
    // Writes eight digits whatever the value, from the top four bits down: 31 becomes 0x0000001F.
    Line& Hex(const char* key, uint32_t v)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string s = "0x";
        for (int shift = 28; shift >= 0; shift -= 4) s += digits[(v >> shift) & 15];
        return Field(key, s);
    }
    Line& Float(const char* key, float v) { return Field(key, FloatText(v)); }
    Line& Floats(const char* key, const float* v, int n)
    {
        std::string s = "(";
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + FloatText(v[i]);
        return Field(key, s + ")");
    }
    Line& Vec(const char* key, const EVec2& v)
    {
        const float f[2] = {v.x, v.y};
        return Floats(key, f, 2);
    }
    Line& Vec(const char* key, const EVec4& v)
    {
        const float f[4] = {v.x, v.y, v.z, v.w};
        return Floats(key, f, 4);
    }
    // Writes the 16 elements row by row, so f[4] is the first element of the second row.
    Line& Matrix(const char* key, const EMat4* m)
    {
        if (!m) return Field(key, "null");
        float f[16];
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) f[r * 4 + c] = (*m)[r][c];
        }
        return Floats(key, f, 16);
    }
    // Tells only whether a pointer is set, because its value could change from run to run and make
    // equal lists differ.
    Line& Present(const char* key, const void* p) { return Field(key, p ? "yes" : "null"); }
    Line& Field(const char* key, const std::string& value)
    {
        m_text += ' ';
        m_text += key;
        m_text += '=';
        m_text += value;
        return *this;
    }
    const std::string& Text() const { return m_text; }

    // Without a precision, to_chars gives the shortest text that reads back as the same float:
    // 0.1f is written as 0.1, and two different finite values never share a text.
    static std::string FloatText(float v)
    {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    }

private:
    std::string m_text;
};

// The table is indexed by opcode, so its order must follow the opcode values, and a new opcode
// needs its name at the matching place. Values from kDLOpCount up are caught before the table is
// read.
const char* OpName(uint8_t op)
{
    static const char* const names[kDLOpCount] = {
        "TriStrip", "TriFan", "TriList", "QuadList", "PointList", "SpriteList", "DisplayList", "Goto", "End",
        "Viewport", "Op10", "Scissor", "ModelMatrices", "ViewMatrix", "ProjectionMatrix", "WindowMatrix",
        "TextureMatrix", "Texture", "EnableGeometryModes", "DisableGeometryModes", "SetGeometryModes",
        "EnableRasterModes", "DisableRasterModes", "SetRasterModes", "Lights", "SendGSDisplayList", "LineList",
        "LineStrip", "SaveState", "RestoreState", "CallbackParam", "Callback", "GEList", "Rect",
        "ModelMatrixIndices", "Material", "MipMapSetup", "RecalcMatrices", "Debug", "SetMipMap", "GeometrySetup",
        "DirectRect", "TriStripPacked", "ZTest", "AlphaTest", "RenderSurface", "Vertex", "TriIndexed",
        "SaveImageData", "PointListPacked", "SpriteListPacked", "SetCombineMode", "SetBlendMode", "NoOp", "ClipRect",
        "MovieFrame", "TriStripPackedInt", "VerifyMpg", "RectList", "RectListRot", "ParticleList", "ParticleListRot",
        "LineStreakList", "SetAlpha", "CopyScreenToTexture", "Stencil", "NgcTexInvalidateAll", "NgcGXDisplayListInt",
        "NgcGXDisplayList", "NgcTriListInt", "NgcTriList", "NgcScreenTriList", "ReadMetrics", "Shader", "ScrambleRect",
        "VertexMorph", "VertexMorphEnd",
    };
    return op < kDLOpCount ? names[op] : "Stop";
}

// Identifies a texture by its size, as in texture(64x32), so two textures of equal size look the
// same in a trace.
std::string TextureText(const ETexture* texture)
{
    if (!texture) return "null";
    return "texture(" + std::to_string(texture->GetXSize()) + "x" + std::to_string(texture->GetYSize()) + ")";
}

// Writes the count even when the vertex pointer is null, then just the model position of each
// vertex; its other members do not show in the trace.
void VertexList(Line& line, const EDLEntry& e)
{
    const int n = e.GetDn();
    line.Int("n", n);
    const auto* const verts = e.GetPtr<const EGEVert*>();
    if (!verts) {
        line.Field("verts", "null");
        return;
    }
    for (int i = 0; i < n; ++i) {
        EGEVert v;
        // Copied into a local so that its members are read from an aligned object.
        std::memcpy(&v, verts + i, sizeof v);
        line.Vec("v", v.vModel);
    }
}

// Handles lists that keep positions and other attributes in separate arrays. Positions are written
// in full, the other arrays only as present or null. The flag shorts selects 16-bit integers in
// place of floats.
void PackedList(Line& line, const EDLEntry* e, bool shorts)
{
    const int n = int(e->GetDw());
    const EDLPackedVertsData d = ReadDLPayload<EDLPackedVertsData>(e);
    line.Int("n", n);
    if (!d.positions) {
        line.Field("positions", "null");
    } else {
        for (int i = 0; i < n; ++i) {
            float p[4];
            if (shorts) {
                int16_t s[4];
                // Four values make up a position in both formats, so position 1 starts at element
                // 4: byte 8 for shorts, byte 16 for floats.
                std::memcpy(s, static_cast<const int16_t*>(d.positions) + 4 * i, sizeof s);
                // Converted without scaling, so a stored 256 is written as 256.
                for (int k = 0; k < 4; ++k) p[k] = float(s[k]);
            } else {
                std::memcpy(p, static_cast<const float*>(d.positions) + 4 * i, sizeof p);
            }
            line.Floats("p", p, 4);
        }
    }
    line.Present("texcoords", d.texcoords).Present("colors", d.colors).Present("normals", d.normals);
    line.Present("weights", d.weights);
}

// Appends the fields of one command. What the entry's bytes, words and pointer mean depends on the
// opcode, so each case must read them with the accessors and the payload type of that command.
// Pointers are tested for null before they are followed. It never moves the walk; jumps and calls
// are left to the caller.
void Decode(Line& line, const EDLEntry* e)
{
    const uint8_t op = e->GetCommand();
    switch (op) {
    case kDLTriStrip:
    case kDLSpriteList:
    case kDLLineList:
    case kDLLineStrip: VertexList(line, *e); break;
    case kDLViewport: {
        const auto* v = e->GetPtr<const EViewport*>();
        if (!v) line.Field("viewport", "null");
        else line.Vec("scale", v->vScale).Vec("offset", v->vOffset);
        break;
    }
    case kDLScissor: {
        const auto* r = e->GetPtr<const TRect<float>*>();
        if (!r) {
            line.Field("rect", "null");
        } else {
            const float f[4] = {r->left, r->top, r->right, r->bottom};
            line.Floats("rect", f, 4);
        }
        break;
    }
    case kDLModelMatrices: {
        const int n = e->GetDb(0);
        line.Int("count", n);
        const auto* m = e->GetPtr<const EMat4*>();
        // The null test sits in the loop condition, so a missing array leaves a line with the
        // count and no matrices.
        for (int i = 0; m && i < n; ++i) line.Matrix("m", m + i);
        break;
    }
    case kDLModelMatrixIndices:
        for (int i = 0; i < 4; ++i) line.Int("i", e->GetDb2(i));
        break;
    case kDLViewMatrix:
    case kDLProjectionMatrix:
    case kDLWindowMatrix: line.Matrix("m", e->GetPtr<const EMat4*>()); break;
    case kDLTextureMatrix:
        // The source byte is read as signed, so a stored 255 is written as -1.
        line.Int("source", int8_t(e->GetDb(0))).Hex("flags", e->GetDb(1)).Matrix("m", e->GetPtr<const EMat4*>());
        break;
    case kDLTexture:
        line.Int("stage", e->GetDb(0)).Field("texture", TextureText(e->GetPtr<const ETexture*>()));
        break;
    case kDLEnableGeometryModes:
    case kDLDisableGeometryModes:
    case kDLSetGeometryModes: line.Hex("bits", e->GetDw()); break;
    case kDLEnableRasterModes:
    case kDLDisableRasterModes:
    case kDLSetRasterModes: line.Int("pass", e->GetDb(0)).Hex("bits", e->GetDw()); break;
    case kDLLights: {
        line.Int("dir", e->GetDb(0)).Int("point", e->GetDb(1));
        const auto* l = e->GetPtr<const ELights*>();
        if (!l) line.Field("lights", "null");
        else line.Floats("ambient", &l->amb.vColor.x, 3);
        break;
    }
    case kDLCallbackParam:
        line.Int("p8", e->GetDb(0)).Int("p16", e->GetDn());
        line.Int("p32", int64_t(reinterpret_cast<uintptr_t>(e->GetPtr<const void*>())));
        break;
    case kDLCallback: line.Present("fn", e->GetPtr<const void*>()); break;
    case kDLRect: {
        const EDLRectData d = ReadDLPayload<EDLRectData>(e);
        line.Vec("ul", d.vUpperLeft).Vec("lr", d.vLowerRight).Vec("tcul", d.vUpperLeftTC).Vec("tclr", d.vLowerRightTC);
        line.Vec("color", d.vColor).Float("depth", d.depth);
        break;
    }
    case kDLMaterial: {
        const auto* m = e->GetPtr<const EMaterial*>();
        if (!m) line.Field("material", "null");
        else line.Vec("diffuse", m->vDiffuseColor).Vec("ambient", m->vAmbientColor);
        break;
    }
    case kDLRecalcMatrices: line.Int("pos", e->GetDb(0)).Int("count", e->GetDb(1)); break;
    case kDLDebug: line.Int("val1", e->GetDw()).Int("val2", e->GetDb(0)); break;
    case kDLSetMipMap: line.Int("stage", e->GetDb(0)).Float("shift", e->GetDf()); break;
    case kDLDirectRect: {
        const EDLDirectRectData d = ReadDLPayload<EDLDirectRectData>(e);
        line.Vec("pos", d.vPos).Vec("scale", d.vScale).Vec("color", d.vColor).Float("depth", d.depth);
        break;
    }
    case kDLTriStripPacked:
    case kDLPointListPacked:
    case kDLSpriteListPacked: PackedList(line, e, false); break;
    case kDLTriStripPackedInt: PackedList(line, e, true); break;
    case kDLZTest:
    case kDLAlphaTest:
        line.Int("enable", e->GetDb(0)).Int("method", e->GetDb(1));
        // The two tests share a layout except for the meaning of the third byte, hence the key
        // chosen by opcode. The pass is shown signed, so FFFFFFFF is written as -1.
        line.Int(op == kDLZTest ? "write" : "threshold", e->GetDb(2)).Int("pass", int32_t(e->GetDw()));
        break;
    case kDLRenderSurface: line.Int("which", e->GetDb(0)).Present("surface", e->GetPtr<const void*>()); break;
    case kDLVertex: {
        const EDLPackedVertsData d = ReadDLPayload<EDLPackedVertsData>(e);
        line.Int("n", e->GetDw()).Int("pos", d.extra).Present("xyzs", d.positions).Present("texcoords", d.texcoords);
        line.Present("colors", d.colors).Present("normals", d.normals).Present("weights", d.weights);
        break;
    }
    case kDLTriIndexed: line.Int("tris", e->GetDn()).Present("ids", e->GetPtr<const void*>()); break;
    case kDLSaveImageData: line.Present("surface", e->GetPtr<const void*>()); break;
    case kDLSetCombineMode: line.Int("pass", e->GetDn()).Int("mode", int32_t(e->GetDw())); break;
    case kDLSetBlendMode: line.Int("pass", e->GetDn()).Hex("word", e->GetDw()); break;
    case kDLClipRect: {
        const EDLClipRectData d = ReadDLPayload<EDLClipRectData>(e);
        const float f[4] = {d.left, d.top, d.right, d.bottom};
        line.Floats("rect", f, 4);
        break;
    }
    case kDLMovieFrame: line.Present("movie", e->GetPtr<const void*>()); break;
    case kDLRectList:
    case kDLRectListRot: {
        const int n = e->GetDn();
        const EDLRectListData d = ReadDLPayload<EDLRectListData>(e);
        line.Int("n", n).Vec("color", d.vColor).Float("depth", d.depth);
        // Floats per rectangle: 8 in the plain list, 16 in the Rot form. Rectangle 2 therefore
        // starts at float 16 or 32, and f has room for the larger form.
        const int stride = op == kDLRectList ? 8 : 16;
        const auto* rects = e->GetPtr<const float*>();
        for (int i = 0; rects && i < n; ++i) {
            float f[16];
            std::memcpy(f, rects + i * stride, size_t(stride) * sizeof(float));
            line.Floats("r", f, stride);
        }
        break;
    }
    case kDLParticleList:
    case kDLParticleListRot: {
        const int n = e->GetDn();
        line.Int("n", n);
        const auto* p = e->GetPtr<const EGEPackedParticle*>();
        for (int i = 0; p && i < n; ++i) {
            // Only the position of each particle is written; a change in its other members would
            // not alter the trace.
            const float f[3] = {p[i].x, p[i].y, p[i].z};
            line.Floats("p", f, 3);
        }
        break;
    }
    case kDLLineStreakList: {
        const EDLLineStreakData d = ReadDLPayload<EDLLineStreakData>(e);
        line.Int("n", e->GetDw()).Vec("start", d.vStartColor).Vec("end", d.vEndColor);
        break;
    }
    case kDLSetAlpha: line.Float("alpha", e->GetDf()); break;
    case kDLCopyScreenToTexture: {
        const EDLCopyScreenData d = ReadDLPayload<EDLCopyScreenData>(e);
        line.Field("texture", TextureText(e->GetPtr<const ETexture*>()));
        line.Int("r2", d.rect2).Int("r1", d.rect1).Int("r3", d.rect3).Int("r0", d.rect0).Int("x", d.x).Int("y", d.y);
        break;
    }
    case kDLStencil: line.Int("write", e->GetDb(0)).Int("test", e->GetDb(1)).Int("value", e->GetDb(2)); break;
    // Commands without a case, such as kDLEnd and kDLGoto, show nothing beyond their name.
    default: break;
    }
}

}  // namespace

// Returns one string per command without newlines, and an empty vector for a null list. A walk
// that reaches kMaxSteps ends quietly with the lines gathered so far.
std::vector<std::string> TraceCommandLines(const EDL* list)
{
    std::vector<std::string> lines;
    if (!list) return lines;
    const EDLEntry* returns[kReturnStackDepth];
    int depth = 0;
    const EDLEntry* pos = list->m_pStart;
    for (int step = 0; pos && step < kMaxSteps; ++step) {
        const EDLEntry* const e = pos;
        const uint8_t op = e->GetCommand();
        Line line(OpName(op));
        // Must come before Decode and the step forward: an opcode past the last has no known
        // length, so the walk could not find the next command.
        if (op >= kDLOpCount) {
            lines.push_back(std::string(size_t(2 * depth), ' ') + line.Int("op", op).Text());
            break;
        }
        Decode(line, e);
        // Stays null for other commands, so the call branch below needs no second look at the
        // opcode.
        const EDL* called = op == kDLDisplayList ? e->GetPtr<const EDL*>() : nullptr;
        if (op == kDLDisplayList && depth == kReturnStackDepth) line.Field("call", "too-deep");
        if (op == kDLDisplayList && !called) line.Field("list", "null");
        // The depth is read before it changes, so a call is indented like its caller and an end
        // like the list it closes. At depth 2 the line starts with four spaces.
        lines.push_back(std::string(size_t(2 * depth), ' ') + line.Text());
        // Steps over the command with all the entries it occupies. This is also the position a
        // called list returns to, so it has to be set before the branches.
        pos = e + EDLCommandEntries(op);
        if (op == kDLGoto) {
            // A jump replaces the position and leaves the depth alone, so the end of the target
            // still returns to the same caller. A null target stops the loop.
            pos = e->GetPtr<const EDLEntry*>();
        } else if (op == kDLEnd) {
            if (depth == 0) break;
            pos = returns[--depth];
        } else if (called && called->m_pStart && depth < kReturnStackDepth) {
            returns[depth++] = pos;
            pos = called->m_pStart;
        }
    }
    return lines;
}

// Ends the last line with a newline too, and gives an empty text for a null list.
std::string TraceCommandList(const EDL* list)
{
    std::string text;
    for (const std::string& line : TraceCommandLines(list)) text += line + '\n';
    return text;
}
