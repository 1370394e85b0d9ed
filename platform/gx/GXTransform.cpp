// The transform unit: matrix memory, projection, viewport and scissor, and
// per-vertex transform and lighting.
#include "platform/gx/GXState.h"

#include "platform/gx/GXRecord.h"

#include <algorithm>
#include <bit>
#include <cmath>

using namespace gx_internal;

namespace {

// The floats are read from m as one run in row order, so the rows must lie next to each other. Two
// rows give 8 floats after id and extra, four give 16 after id alone (extra is dropped), and any
// other count is recorded as three rows, 12 floats.
void RecordMatrix(GXCall call, const float* m, uint32_t rows, uint32_t id, uint32_t extra)
{
    // Returns before m is touched, so nothing is read or packed while no recording runs.
    if (!GXIsRecordingForHost()) return;
    switch (rows) {
    case 2:
        Record(call, {U(id), U(extra), F(m[0]), F(m[1]), F(m[2]), F(m[3]), F(m[4]), F(m[5]), F(m[6]), F(m[7])});
        break;
    case 4:
        Record(call, {U(id), F(m[0]), F(m[1]), F(m[2]), F(m[3]), F(m[4]), F(m[5]), F(m[6]), F(m[7]), F(m[8]),
                      F(m[9]), F(m[10]), F(m[11]), F(m[12]), F(m[13]), F(m[14]), F(m[15])});
        break;
    default:
        Record(call, {U(id), U(extra), F(m[0]), F(m[1]), F(m[2]), F(m[3]), F(m[4]), F(m[5]), F(m[6]), F(m[7]),
                      F(m[8]), F(m[9]), F(m[10]), F(m[11])});
        break;
    }
}

// Position and texture matrices share this one memory, so loading either over rows the other uses
// replaces them. Rows that would fall past kMtxRows are dropped, and the rows before them are
// still written.
void LoadRows(uint32_t first, const float (*m)[4], uint32_t rows)
{
    State& st = GetState();
    for (uint32_t r = 0; r < rows && first + r < kMtxRows; ++r) {
        for (int c = 0; c < 4; ++c) st.mtx[first + r][c] = m[r][c];
    }
}

float Dot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// One channel's light sum, 0..1 before the material multiplies it.
float LightSum(const State& st, const Channel& ch, float ambient, const float eyePos[3], const float eyeNrm[3],
               int component)
{
    // The ambient arrives as 0..255 and is scaled so that lights add to it as fractions. With
    // ambient 51 (0.2) and one full white light at diffuse 0.5 and attenuation 1, the sum is 0.7,
    // and a material of 200 then gives 140.
    float sum = ambient / 255.0f;
    for (uint32_t i = 0; i < 8; ++i) {
        if (!(ch.lightMask & (1u << i))) continue;
        const GXLightObj& light = st.lights[i];
        float l[3] = {light.pos[0] - eyePos[0], light.pos[1] - eyePos[1], light.pos[2] - eyePos[2]};
        // Kept from before l is normalised, because the falloff below needs the true distance.
        const float dist = std::sqrt(Dot3(l, l));
        // A light exactly at the vertex leaves l at zero instead of dividing by zero; its diffuse
        // dot product is then 0.
        if (dist > 0.0f) l[0] /= dist, l[1] /= dist, l[2] /= dist;
        float diffuse = 1.0f;
        if (ch.diffFn != GX_DF_NONE) {
            diffuse = Dot3(eyeNrm, l);
            // Without the clamp a light behind the surface keeps its negative diffuse and takes
            // brightness away from the sum.
            if (ch.diffFn == GX_DF_CLAMP) diffuse = std::max(diffuse, 0.0f);
        }
        float attenuation = 1.0f;
        if (ch.attnFn != GX_AF_NONE) {
            // The spot function stands in for the specular one too, which
            // this system never selects.
            const float cosine = -Dot3(l, light.dir);
            // l points from the vertex to the light, hence the negated cosine: it is 1 when a unit
            // dir points straight at the vertex. The quadratic is held at zero or above; a of {0,
            // 0, 1} at cosine 0.5 gives 0.25.
            const float angular = std::max(0.0f, light.a[0] + light.a[1] * cosine + light.a[2] * cosine * cosine);
            const float falloff = light.k[0] + light.k[1] * dist + light.k[2] * dist * dist;
            // A falloff of zero or less puts the light out, which also avoids dividing by zero.
            attenuation = falloff > 0.0f ? angular / falloff : 0.0f;
        }
        // Indexing from r relies on the colour's four bytes lying in r, g, b, a order; component 3
        // is alpha.
        const uint8_t* const rgba = &light.color.r;
        sum += float(rgba[component]) / 255.0f * diffuse * attenuation;
    }
    // Clamped once after all lights, so a negative light can still cancel a bright one before the
    // limit applies.
    return std::clamp(sum, 0.0f, 1.0f);
}

// Three rows of matrix memory times (v, 1); a slot past the memory reads
// as the identity.
void MultiplyRows(const State& st, uint32_t first, uint32_t rows, const float v[3], float out[3])
{
    // out must not be the same array as v: out[0] is written before the second row reads v[0].
    // That is why GenerateTexCoord passes a copy.
    for (uint32_t r = 0; r < rows; ++r) {
        if (first + r >= kMtxRows) {
            out[r] = v[r];
            continue;
        }
        const float* m = st.mtx[first + r];
        out[r] = m[0] * v[0] + m[1] * v[1] + m[2] * v[2] + m[3];
    }
}

// One generator's s, t, q: the source through its matrix, then, unless it
// names the identity, the post-transform matrix (after normalising when
// asked). Colour and bump sources are not generated and read 0.
void GenerateTexCoord(const State& st, const TexGen& gen, const VertexIn& in, float out[3])
{
    // Texture coordinates fill only the first two entries, so their third stays 1; positions and
    // normals replace all three.
    float src[3] = {0.0f, 0.0f, 1.0f};
    if (gen.src == GX_TG_POS) {
        for (int i = 0; i < 3; ++i) src[i] = in.pos[i];
    } else if (gen.src == GX_TG_NRM) {
        for (int i = 0; i < 3; ++i) src[i] = in.nrm[i];
    } else if (gen.src >= GX_TG_TEX0 && gen.src <= GX_TG_TEX7) {
        src[0] = in.tex[gen.src - GX_TG_TEX0][0];
        src[1] = in.tex[gen.src - GX_TG_TEX0][1];
    } else {
        src[2] = 0.0f;
    }
    // This is the result when no matrix applies. The third entry is the source's own only for
    // GX_TG_MTX3x4, and 1 otherwise.
    float v[3] = {src[0], src[1], 1.0f};
    if (gen.func == GX_TG_MTX3x4) v[2] = src[2];
    if (gen.mtx != GX_IDENTITY && (gen.func == GX_TG_MTX2x4 || gen.func == GX_TG_MTX3x4)) {
        // Carries the source's own third component, so a 2x4 matrix still sees a position's z
        // although v[2] holds 1.
        const float copy[3] = {src[0], src[1], src[2]};
        MultiplyRows(st, gen.mtx, gen.func == GX_TG_MTX2x4 ? 2 : 3, copy, v);
        if (gen.func == GX_TG_MTX2x4) v[2] = 1.0f;
    }
    if (gen.postMtx != GX_PTIDENTITY) {
        if (gen.normalize) {
            // Normalising happens only on the way into a post-transform matrix; with GX_PTIDENTITY
            // the flag has no effect. A zero vector is left as it is.
            const float len = std::sqrt(Dot3(v, v));
            if (len > 0.0f) v[0] /= len, v[1] /= len, v[2] /= len;
        }
        const float copy[3] = {v[0], v[1], v[2]};
        MultiplyRows(st, gen.postMtx, 3, copy, v);
    }
    for (int i = 0; i < 3; ++i) out[i] = v[i];
}

}  // namespace

// The result is in 0..255, as floats. Both vectors must be in eye space, and TransformVertex
// passes a normal already brought to unit length.
void gx_internal::LightVertex(const VertexIn& in, const float eyePos[3], const float eyeNrm[3], float out[4])
{
    const State& st = GetState();
    if (st.numChans == 0) {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    // Channel 0's colour and alpha; the second pair feeds no stage here.
    for (int component = 0; component < 4; ++component) {
        const bool alpha = component == 3;
        // st.chan holds the two colour channels first and then the two alpha channels, so entry 2
        // is the alpha partner of entry 0. Alpha can therefore be lit with different settings from
        // the colour.
        const Channel& ch = st.chan[alpha ? 2 : 0];
        const uint8_t* const matReg = &st.matColor[0].r;
        const uint8_t* const ambReg = &st.ambColor[0].r;
        const float material = ch.matSrc == GX_SRC_VTX ? in.clr[0][component] : float(matReg[component]);
        // With lighting off the material passes through unscaled, and the ambient colour is not
        // used.
        if (!ch.enable) {
            out[component] = material;
            continue;
        }
        const float ambient = ch.ambSrc == GX_SRC_VTX ? in.clr[0][component] : float(ambReg[component]);
        out[component] = material * LightSum(st, ch, ambient, eyePos, eyeNrm, component);
    }
}

ClipVertex gx_internal::TransformVertex(const VertexIn& in)
{
    const State& st = GetState();
    // Limits the start so that the three rows read stay within the first half of matrix memory,
    // whatever index the vertex carries.
    const uint32_t row = std::min<uint32_t>(in.posMtx, kMtxRows / 2 - 3);
    const float(*m)[4] = &st.mtx[row];
    float eye[3];
    for (int r = 0; r < 3; ++r) eye[r] = m[r][0] * in.pos[0] + m[r][1] * in.pos[1] + m[r][2] * in.pos[2] + m[r][3];
    // The same row number picks the position matrix and the normal matrix, so the two must be
    // loaded under the same id. Normal memory has 32 rows, and 29 is the last start that leaves
    // room for three.
    const uint32_t nrow = std::min<uint32_t>(row, 29);
    float nrm[3];
    for (int r = 0; r < 3; ++r) {
        nrm[r] = st.nrm[nrow + r][0] * in.nrm[0] + st.nrm[nrow + r][1] * in.nrm[1] + st.nrm[nrow + r][2] * in.nrm[2];
    }
    // The transform unit lights with the eye-space normal brought to unit
    // length. The engine loads its model-view matrices, scale and all, as
    // normal matrices (a person's bones carry the model scaler 1/4096), and
    // sends byte normals scaled by 127 (about 2 in their six fraction bits):
    // both are lit as unit normals.
    const float nrmLength = std::sqrt(Dot3(nrm, nrm));
    // A zero normal is left at zero rather than divided by its length.
    if (nrmLength > 0.0f) nrm[0] /= nrmLength, nrm[1] /= nrmLength, nrm[2] /= nrmLength;
    ClipVertex out{};
    const float* p = st.proj;
    if (st.projType == GX_PERSPECTIVE) {
        out.clip[0] = p[0] * eye[0] + p[1] * eye[2];
        out.clip[1] = p[2] * eye[1] + p[3] * eye[2];
        // Points in front of the eye have negative z, so w comes out positive: eye z of -100 gives
        // w of 100. In the orthographic branch w is 1 and p[1] and p[3] are plain offsets.
        out.clip[3] = -eye[2];
    } else {
        out.clip[0] = p[0] * eye[0] + p[1];
        out.clip[1] = p[2] * eye[1] + p[3];
        out.clip[3] = 1.0f;
    }
    out.clip[2] = p[4] * eye[2] + p[5];
    out.eyeDepth = -eye[2];
    LightVertex(in, eye, nrm, out.color);
    // The generators take the vertex as it was sent, so position and normal sources are in model
    // space, not the eye space used for lighting.
    for (uint32_t g = 0; g < st.numTexGens; ++g) GenerateTexCoord(st, st.texGen[g], in, out.tex[g]);
    return out;
}

void GXLoadPosMtxImm(const float mtx[3][4], uint32_t id)
{
    RecordMatrix(GXCall::GXLoadPosMtxImm, &mtx[0][0], 3, id, 0);
    LoadRows(id, mtx, 3);
}

void GXLoadNrmMtxImm(const float mtx[3][4], uint32_t id)
{
    // All twelve floats are recorded, but only the 3x3 part is stored, since a normal takes no
    // translation.
    RecordMatrix(GXCall::GXLoadNrmMtxImm, &mtx[0][0], 3, id, 0);
    State& st = GetState();
    for (uint32_t r = 0; r < 3 && id + r < 32; ++r) {
        for (int c = 0; c < 3; ++c) st.nrm[id + r][c] = mtx[r][c];
    }
}

void GXLoadTexMtxImm(const float mtx[][4], uint32_t id, GXTexMtxType type)
{
    // The same count goes to the recorder and the loader, so only eight floats are read from a
    // two-row matrix. Any type but GX_MTX2x4 counts as three rows.
    const uint32_t rows = type == GX_MTX2x4 ? 2 : 3;
    RecordMatrix(GXCall::GXLoadTexMtxImm, &mtx[0][0], rows, id, type);
    LoadRows(id, mtx, rows);
}

void GXSetCurrentMtx(uint32_t id)
{
    Record(GXCall::GXSetCurrentMtx, {U(id)});
    // DecodeVertex starts each vertex with this index, so a change affects the vertices decoded
    // after it; a vertex with its own matrix index overrides it.
    GetState().currentMtx = id;
}

void GXSetProjection(const float mtx[4][4], GXProjectionType type)
{
    RecordMatrix(GXCall::GXSetProjection, &mtx[0][0], 4, type, 0);
    State& st = GetState();
    st.projType = uint8_t(type);
    // The processor keeps six numbers: the rest of either kind of matrix is
    // fixed by its kind.
    const bool persp = type == GX_PERSPECTIVE;
    st.proj[0] = mtx[0][0];
    // The x and y offsets sit in the third column for perspective, where TransformVertex
    // multiplies them by eye z, and in the fourth for orthographic, where it adds them.
    st.proj[1] = persp ? mtx[0][2] : mtx[0][3];
    st.proj[2] = mtx[1][1];
    st.proj[3] = persp ? mtx[1][2] : mtx[1][3];
    st.proj[4] = mtx[2][2];
    st.proj[5] = mtx[2][3];
}

void GXSetViewport(float left, float top, float width, float height, float nearZ, float farZ)
{
    Record(GXCall::GXSetViewport, {F(left), F(top), F(width), F(height), F(nearZ), F(farZ)});
    float* vp = GetState().viewport;
    vp[0] = left, vp[1] = top, vp[2] = width, vp[3] = height, vp[4] = nearZ, vp[5] = farZ;
}

void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height)
{
    Record(GXCall::GXSetScissor, {U(left), U(top), U(width), U(height)});
    uint32_t* s = GetState().scissor;
    s[0] = left, s[1] = top, s[2] = width, s[3] = height;
}

void GXSetScissorBoxOffset(int32_t xOffset, int32_t yOffset)
{
    Record(GXCall::GXSetScissorBoxOffset, {S(xOffset), S(yOffset)});
    GetState().scissorOffset[0] = xOffset;
    GetState().scissorOffset[1] = yOffset;
}

void GXSetZScaleOffset(float scale, float offset)
{
    Record(GXCall::GXSetZScaleOffset, {F(scale), F(offset)});
    GetState().zScale = scale;
    GetState().zOffset = offset;
}

void GXSetCullMode(GXCullMode mode)
{
    Record(GXCall::GXSetCullMode, {U(mode)});
    GetState().cullMode = uint8_t(mode & 3);
}

void GXSetNumChans(uint8_t nChans)
{
    Record(GXCall::GXSetNumChans, {U(nChans)});
    // LightVertex asks only whether this is zero: one or two channels both light channel 0.
    GetState().numChans = std::min<uint8_t>(nChans, 2);
}

void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, uint32_t lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn)
{
    Record(GXCall::GXSetChanCtrl, {U(chan), U(enable), U(ambSrc), U(matSrc), U(lightMask), U(diffFn), U(attnFn)});
    // Keeps the low eight mask bits, one for each light that LightSum looks at.
    const Channel ch{enable != 0, uint8_t(ambSrc), uint8_t(matSrc), lightMask & 0xFF, uint8_t(diffFn), uint8_t(attnFn)};
    State& st = GetState();
    if (chan <= GX_ALPHA1) st.chan[chan] = ch;
    // A paired name writes the same settings to the colour entry and to the alpha entry two places
    // on.
    if (chan == GX_COLOR0A0) st.chan[0] = st.chan[2] = ch;
    if (chan == GX_COLOR1A1) st.chan[1] = st.chan[3] = ch;
}

namespace {

// Colour channels set a register's colour, alpha channels its alpha; the
// paired names set both.
void SetChannelColor(GXColor* regs, GXChannelID chan, GXColor color)
{
    const uint32_t reg = chan == GX_COLOR1 || chan == GX_ALPHA1 || chan == GX_COLOR1A1 ? 1 : 0;
    // Ids above the last paired name change nothing, which also lets the tests below take
    // everything from GX_COLOR0A0 up as a pair.
    if (chan > GX_COLOR1A1) return;
    const bool rgb = chan == GX_COLOR0 || chan == GX_COLOR1 || chan >= GX_COLOR0A0;
    const bool alpha = chan == GX_ALPHA0 || chan == GX_ALPHA1 || chan >= GX_COLOR0A0;
    if (rgb) regs[reg].r = color.r, regs[reg].g = color.g, regs[reg].b = color.b;
    if (alpha) regs[reg].a = color.a;
}


}  // namespace

void GXSetChanAmbColor(GXChannelID chan, GXColor color)
{
    Record(GXCall::GXSetChanAmbColor, {U(chan), Rgba(color)});
    SetChannelColor(GetState().ambColor, chan, color);
}

void GXSetChanMatColor(GXChannelID chan, GXColor color)
{
    Record(GXCall::GXSetChanMatColor, {U(chan), Rgba(color)});
    SetChannelColor(GetState().matColor, chan, color);
}

void GXLoadLightObjImm(const GXLightObj* light, GXLightID id)
{
    // A light id is a single bit, turned here into an index: id 4 gives 2. It matches the bit
    // LightSum tests in the mask. An id of 0 gives 32 and fails the range check below.
    const uint32_t index = std::countr_zero(uint32_t(id));
    if (light) {
        Record(GXCall::GXLoadLightObjImm,
               {U(id), Rgba(light->color), F(light->pos[0]), F(light->pos[1]), F(light->pos[2]), F(light->dir[0]),
                F(light->dir[1]), F(light->dir[2]), F(light->a[0]), F(light->a[1]), F(light->a[2]), F(light->k[0]),
                F(light->k[1]), F(light->k[2])});
    }
    // The light is stored by value, so later changes to the caller's object have no effect until
    // it is loaded again.
    if (light && index < 8) GetState().lights[index] = *light;
}

void GXGetProjectionv(float p[GX_PROJECTION_SZ])
{
    const State& st = GetState();
    // The kind goes first and the six kept numbers follow, the layout GXSetProjectionv takes back.
    p[0] = float(st.projType);
    for (uint32_t i = 0; i < 6; ++i) p[i + 1] = st.proj[i];
}

void GXSetProjectionv(const float p[GX_PROJECTION_SZ])
{
    // Rebuilt as a whole matrix so the call is recorded as every other
    // projection is.
    const bool persp = p[0] == float(GX_PERSPECTIVE);
    // Each number must return to the cell GXSetProjection picks it from, or a saved projection
    // would not come back the same.
    float m[4][4] = {};
    m[0][0] = p[1];
    m[1][1] = p[3];
    m[2][2] = p[5];
    m[2][3] = p[6];
    if (persp) {
        // The -1 is not stored in proj; it completes the recorded matrix and agrees with
        // TransformVertex taking w as minus eye z.
        m[0][2] = p[2], m[1][2] = p[4], m[3][2] = -1.0f;
    } else {
        m[0][3] = p[2], m[1][3] = p[4], m[3][3] = 1.0f;
    }
    GXSetProjection(m, persp ? GX_PERSPECTIVE : GX_ORTHOGRAPHIC);
}
