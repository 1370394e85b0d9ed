// The graphics processor's enumerations, as the renderer and the console
// layer name them. The values are the ones the processor's command stream
// and register layout use, so display lists and matrix slots keep their
// meaning: a draw command is the primitive OR the vertex format, and matrix
// slots count rows of the transform unit's memory.
#pragma once

#include <cstdint>

using GXBool = uint8_t;
// GXBool is a whole byte, not bool, so it can hold values other than these two. Test it against
// zero, as GXCopyDisp does with its clear flag, rather than against GX_TRUE.
inline constexpr GXBool GX_FALSE = 0;
inline constexpr GXBool GX_TRUE = 1;
inline constexpr GXBool GX_DISABLE = 0;
inline constexpr GXBool GX_ENABLE = 1;

// Every value leaves its low three bits clear, which is the room a vertex format of 0 to 7 needs:
// GX_TRIANGLES with GX_VTXFMT3 is 0x90 | 3 = 0x93. A new value must keep those bits clear.
enum _GXPrimitive : uint32_t {
    GX_QUADS = 0x80,
    GX_TRIANGLES = 0x90,
    GX_TRIANGLESTRIP = 0x98,
    GX_TRIANGLEFAN = 0xA0,
    GX_LINES = 0xA8,
    GX_LINESTRIP = 0xB0,
    GX_POINTS = 0xB8,
};

enum _GXVtxFmt : uint32_t {
    GX_VTXFMT0, GX_VTXFMT1, GX_VTXFMT2, GX_VTXFMT3,
    GX_VTXFMT4, GX_VTXFMT5, GX_VTXFMT6, GX_VTXFMT7,
    // A count, not a format. ORed into a primitive it would change the primitive itself: 0x90 | 8
    // is 0x98, a triangle strip.
    GX_MAX_VTXFMT,
};

// These double as array indices: SetInitialState fills each format's row by attribute and walks
// GX_VA_TEX0 to GX_VA_TEX7 as one run, so the order and the absence of gaps matter.
enum _GXAttr : uint32_t {
    GX_VA_PNMTXIDX = 0,
    GX_VA_TEX0MTXIDX, GX_VA_TEX1MTXIDX, GX_VA_TEX2MTXIDX, GX_VA_TEX3MTXIDX,
    GX_VA_TEX4MTXIDX, GX_VA_TEX5MTXIDX, GX_VA_TEX6MTXIDX, GX_VA_TEX7MTXIDX,
    GX_VA_POS = 9,
    GX_VA_NRM = 10,
    GX_VA_CLR0 = 11,
    GX_VA_CLR1 = 12,
    GX_VA_TEX0 = 13, GX_VA_TEX1, GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5, GX_VA_TEX6, GX_VA_TEX7,
    GX_POS_MTX_ARRAY = 21, GX_NRM_MTX_ARRAY, GX_TEX_MTX_ARRAY, GX_LIGHT_ARRAY,
    GX_VA_NBT = 25,
    // One past GX_VA_NBT, and the length of a format's attribute row. GX_VA_NULL lies far outside
    // that row and must not be used as an index.
    GX_VA_MAX_ATTR = 26,
    GX_VA_NULL = 0xFF,
};

enum _GXAttrType : uint32_t { GX_NONE = 0, GX_DIRECT = 1, GX_INDEX8 = 2, GX_INDEX16 = 3 };

// The same 0 and 1 recur for each kind of attribute, so a stored count means something only
// together with its attribute, and one switch cannot list two names of equal value.
enum _GXCompCnt : uint32_t {
    GX_POS_XY = 0, GX_POS_XYZ = 1,
    GX_NRM_XYZ = 0, GX_NRM_NBT = 1,
    GX_CLR_RGB = 0, GX_CLR_RGBA = 1,
    GX_TEX_S = 0, GX_TEX_ST = 1,
};

// Two numberings share this type: the first line is for coordinates and normals, the second for
// colours. A 4 is GX_F32 on a position but GX_RGBA6 on a colour, so look at the attribute first.
enum _GXCompType : uint32_t {
    GX_U8 = 0, GX_S8 = 1, GX_U16 = 2, GX_S16 = 3, GX_F32 = 4,
    GX_RGB565 = 0, GX_RGB8 = 1, GX_RGBX8 = 2, GX_RGBA4 = 3, GX_RGBA6 = 4, GX_RGBA8 = 5,
};

// Rows of the transform unit's matrix memory.
enum _GXPosNrmMtx : uint32_t {
    // A matrix takes three rows, hence the steps of three. SetInitialState relies on this when it
    // sets column r % 3 of row r: rows 3, 4 and 5 get columns 0, 1 and 2, an identity at
    // GX_PNMTX1. GX_PNMTX9 ends at row 29, just before GX_TEXMTX0.
    GX_PNMTX0 = 0, GX_PNMTX1 = 3, GX_PNMTX2 = 6, GX_PNMTX3 = 9, GX_PNMTX4 = 12,
    GX_PNMTX5 = 15, GX_PNMTX6 = 18, GX_PNMTX7 = 21, GX_PNMTX8 = 24, GX_PNMTX9 = 27,
};

enum _GXTexMtx : uint32_t {
    GX_TEXMTX0 = 30, GX_TEXMTX1 = 33, GX_TEXMTX2 = 36, GX_TEXMTX3 = 39, GX_TEXMTX4 = 42,
    GX_TEXMTX5 = 45, GX_TEXMTX6 = 48, GX_TEXMTX7 = 51, GX_TEXMTX8 = 54, GX_TEXMTX9 = 57,
    GX_IDENTITY = 60,
};

enum _GXPTTexMtx : uint32_t {
    GX_PTTEXMTX0 = 64, GX_PTTEXMTX1 = 67, GX_PTTEXMTX2 = 70, GX_PTTEXMTX3 = 73,
    GX_PTIDENTITY = 125,
};

enum _GXTexMtxType : uint32_t { GX_MTX3x4 = 0, GX_MTX2x4 = 1 };

enum _GXProjectionType : uint32_t { GX_PERSPECTIVE = 0, GX_ORTHOGRAPHIC = 1 };

// The values work as two bits: front 1 and back 2 together give 3, which culls both.
enum _GXCullMode : uint32_t { GX_CULL_NONE = 0, GX_CULL_FRONT = 1, GX_CULL_BACK = 2, GX_CULL_ALL = 3 };

// The first four name the colour or the alpha half of a channel alone; GX_COLOR0A0 and GX_COLOR1A1
// name both halves at once. An alpha half is its colour half plus 2.
enum _GXChannelID : uint32_t {
    GX_COLOR0 = 0, GX_COLOR1 = 1, GX_ALPHA0 = 2, GX_ALPHA1 = 3,
    GX_COLOR0A0 = 4, GX_COLOR1A1 = 5, GX_COLOR_ZERO = 6,
    GX_ALPHA_BUMP = 7, GX_ALPHA_BUMPN = 8,
    GX_COLOR_NULL = 0xFF,
};

enum _GXColorSrc : uint32_t { GX_SRC_REG = 0, GX_SRC_VTX = 1 };

enum _GXDiffuseFn : uint32_t { GX_DF_NONE = 0, GX_DF_SIGN = 1, GX_DF_CLAMP = 2 };

// None is 2 here, not 0, so a zeroed field selects the specular function instead of switching
// attenuation off.
enum _GXAttnFn : uint32_t { GX_AF_SPEC = 0, GX_AF_SPOT = 1, GX_AF_NONE = 2 };

// One bit per light, so that several fit one mask: lights 0 and 3 are 0x01 | 0x08 = 0x09.
// GX_LIGHT_NULL is the empty mask, and GX_MAX_LIGHT is the bit after the last light, not a count.
enum _GXLightID : uint32_t {
    GX_LIGHT0 = 0x01, GX_LIGHT1 = 0x02, GX_LIGHT2 = 0x04, GX_LIGHT3 = 0x08,
    GX_LIGHT4 = 0x10, GX_LIGHT5 = 0x20, GX_LIGHT6 = 0x40, GX_LIGHT7 = 0x80,
    GX_MAX_LIGHT = 0x100, GX_LIGHT_NULL = 0,
};

enum _GXSpotFn : uint32_t { GX_SP_OFF, GX_SP_FLAT, GX_SP_COS, GX_SP_COS2, GX_SP_SHARP, GX_SP_RING1, GX_SP_RING2 };

enum _GXDistAttnFn : uint32_t { GX_DA_OFF, GX_DA_GENTLE, GX_DA_MEDIUM, GX_DA_STEEP };

enum _GXTexCoordID : uint32_t {
    GX_TEXCOORD0, GX_TEXCOORD1, GX_TEXCOORD2, GX_TEXCOORD3,
    GX_TEXCOORD4, GX_TEXCOORD5, GX_TEXCOORD6, GX_TEXCOORD7,
    GX_MAX_TEXCOORD,
    GX_TEXCOORD_NULL = 0xFF,
};

enum _GXTexMapID : uint32_t {
    GX_TEXMAP0, GX_TEXMAP1, GX_TEXMAP2, GX_TEXMAP3,
    GX_TEXMAP4, GX_TEXMAP5, GX_TEXMAP6, GX_TEXMAP7,
    GX_MAX_TEXMAP,
    GX_TEXMAP_NULL = 0xFF,
    // A flag above the low byte, so it can be ORed with a map without losing it: GX_TEXMAP3
    // becomes 0x103, whose low byte is still 3.
    GX_TEX_DISABLE = 0x100,
};

enum _GXTexGenType : uint32_t {
    GX_TG_MTX3x4 = 0, GX_TG_MTX2x4 = 1,
    GX_TG_BUMP0, GX_TG_BUMP1, GX_TG_BUMP2, GX_TG_BUMP3, GX_TG_BUMP4, GX_TG_BUMP5, GX_TG_BUMP6, GX_TG_BUMP7,
    GX_TG_SRTG = 10,
};

// GX_TG_TEX0 onwards are the vertex's own coordinates; GX_TG_TEXCOORD0 onwards are coordinates
// already generated.
enum _GXTexGenSrc : uint32_t {
    GX_TG_POS = 0, GX_TG_NRM, GX_TG_BINRM, GX_TG_TANGENT,
    GX_TG_TEX0, GX_TG_TEX1, GX_TG_TEX2, GX_TG_TEX3, GX_TG_TEX4, GX_TG_TEX5, GX_TG_TEX6, GX_TG_TEX7,
    GX_TG_TEXCOORD0, GX_TG_TEXCOORD1, GX_TG_TEXCOORD2, GX_TG_TEXCOORD3,
    GX_TG_TEXCOORD4, GX_TG_TEXCOORD5, GX_TG_TEXCOORD6,
    GX_TG_COLOR0, GX_TG_COLOR1,
};

enum _GXTevStageID : uint32_t {
    GX_TEVSTAGE0, GX_TEVSTAGE1, GX_TEVSTAGE2, GX_TEVSTAGE3, GX_TEVSTAGE4, GX_TEVSTAGE5,
    GX_TEVSTAGE6, GX_TEVSTAGE7, GX_TEVSTAGE8, GX_TEVSTAGE9, GX_TEVSTAGE10, GX_TEVSTAGE11,
    GX_TEVSTAGE12, GX_TEVSTAGE13, GX_TEVSTAGE14, GX_TEVSTAGE15,
    GX_MAX_TEVSTAGE,
};

// Up to GX_CC_RASA an even value is a colour and the odd one after it the alpha of the same
// source. Zero is 15, so a zeroed input reads GX_CC_CPREV, not nothing.
enum _GXTevColorArg : uint32_t {
    GX_CC_CPREV, GX_CC_APREV, GX_CC_C0, GX_CC_A0, GX_CC_C1, GX_CC_A1, GX_CC_C2, GX_CC_A2,
    GX_CC_TEXC, GX_CC_TEXA, GX_CC_RASC, GX_CC_RASA, GX_CC_ONE, GX_CC_HALF, GX_CC_KONST, GX_CC_ZERO,
};

// Numbered apart from the colour inputs: GX_CA_RASA is 5 while GX_CC_RASA is 11, so the two sets
// must not be mixed.
enum _GXTevAlphaArg : uint32_t {
    GX_CA_APREV, GX_CA_A0, GX_CA_A1, GX_CA_A2, GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO,
};

// Bit 3 marks a comparison, bits 1 and 2 choose what is compared, and bit 0 is clear for greater,
// set for equal: GX_TEV_COMP_BGR24_EQ is 8 + 2 * 2 + 1 = 13. The A8 names share the RGB8 values,
// so the meaning depends on whether the colour or the alpha combiner holds them.
enum _GXTevOp : uint32_t {
    GX_TEV_ADD = 0, GX_TEV_SUB = 1,
    GX_TEV_COMP_R8_GT = 8, GX_TEV_COMP_R8_EQ, GX_TEV_COMP_GR16_GT, GX_TEV_COMP_GR16_EQ,
    GX_TEV_COMP_BGR24_GT, GX_TEV_COMP_BGR24_EQ, GX_TEV_COMP_RGB8_GT, GX_TEV_COMP_RGB8_EQ,
    GX_TEV_COMP_A8_GT = GX_TEV_COMP_RGB8_GT, GX_TEV_COMP_A8_EQ = GX_TEV_COMP_RGB8_EQ,
};

enum _GXTevBias : uint32_t { GX_TB_ZERO = 0, GX_TB_ADDHALF = 1, GX_TB_SUBHALF = 2 };

// The first three are left shifts (2 gives 1 << 2 = 4), but 3 halves, so the value cannot be used
// as a shift throughout.
enum _GXTevScale : uint32_t { GX_CS_SCALE_1 = 0, GX_CS_SCALE_2 = 1, GX_CS_SCALE_4 = 2, GX_CS_DIVIDE_2 = 3 };

enum _GXTevRegID : uint32_t { GX_TEVPREV = 0, GX_TEVREG0 = 1, GX_TEVREG1 = 2, GX_TEVREG2 = 3 };

enum _GXTevSwapSel : uint32_t { GX_TEV_SWAP0, GX_TEV_SWAP1, GX_TEV_SWAP2, GX_TEV_SWAP3 };

enum _GXTevColorChan : uint32_t { GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA };

enum _GXTevKColorID : uint32_t { GX_KCOLOR0, GX_KCOLOR1, GX_KCOLOR2, GX_KCOLOR3 };

// Values 0 to 7 are the constant (8 - v) / 8, so 3 is 5/8. From 0x10 a single component is 0x10 +
// 4 * component + register: GX_TEV_KCSEL_K2_B is 0x10 + 8 + 2 = 0x1A.
enum _GXTevKColorSel : uint32_t {
    GX_TEV_KCSEL_1 = 0x00, GX_TEV_KCSEL_7_8, GX_TEV_KCSEL_3_4, GX_TEV_KCSEL_5_8,
    GX_TEV_KCSEL_1_2, GX_TEV_KCSEL_3_8, GX_TEV_KCSEL_1_4, GX_TEV_KCSEL_1_8,
    GX_TEV_KCSEL_K0 = 0x0C, GX_TEV_KCSEL_K1, GX_TEV_KCSEL_K2, GX_TEV_KCSEL_K3,
    GX_TEV_KCSEL_K0_R = 0x10, GX_TEV_KCSEL_K1_R, GX_TEV_KCSEL_K2_R, GX_TEV_KCSEL_K3_R,
    GX_TEV_KCSEL_K0_G, GX_TEV_KCSEL_K1_G, GX_TEV_KCSEL_K2_G, GX_TEV_KCSEL_K3_G,
    GX_TEV_KCSEL_K0_B, GX_TEV_KCSEL_K1_B, GX_TEV_KCSEL_K2_B, GX_TEV_KCSEL_K3_B,
    GX_TEV_KCSEL_K0_A, GX_TEV_KCSEL_K1_A, GX_TEV_KCSEL_K2_A, GX_TEV_KCSEL_K3_A,
};

// The same layout as the colour selectors without 0x0C to 0x0F, because a whole colour cannot feed
// an alpha input.
enum _GXTevKAlphaSel : uint32_t {
    GX_TEV_KASEL_1 = 0x00, GX_TEV_KASEL_7_8, GX_TEV_KASEL_3_4, GX_TEV_KASEL_5_8,
    GX_TEV_KASEL_1_2, GX_TEV_KASEL_3_8, GX_TEV_KASEL_1_4, GX_TEV_KASEL_1_8,
    GX_TEV_KASEL_K0_R = 0x10, GX_TEV_KASEL_K1_R, GX_TEV_KASEL_K2_R, GX_TEV_KASEL_K3_R,
    GX_TEV_KASEL_K0_G, GX_TEV_KASEL_K1_G, GX_TEV_KASEL_K2_G, GX_TEV_KASEL_K3_G,
    GX_TEV_KASEL_K0_B, GX_TEV_KASEL_K1_B, GX_TEV_KASEL_K2_B, GX_TEV_KASEL_K3_B,
    GX_TEV_KASEL_K0_A, GX_TEV_KASEL_K1_A, GX_TEV_KASEL_K2_A, GX_TEV_KASEL_K3_A,
};

// Texel formats; the colour-index ones read a palette (TLUT).
enum _GXTexFmt : uint32_t {
    GX_TF_I4 = 0x0, GX_TF_I8 = 0x1, GX_TF_IA4 = 0x2, GX_TF_IA8 = 0x3,
    GX_TF_RGB565 = 0x4, GX_TF_RGB5A3 = 0x5, GX_TF_RGBA8 = 0x6, GX_TF_CMPR = 0xE,
};

// These values fall in the gap _GXTexFmt leaves between 0x6 and 0xE, so one format field can hold
// either kind without a clash.
enum _GXCITexFmt : uint32_t { GX_TF_C4 = 0x8, GX_TF_C8 = 0x9, GX_TF_C14X2 = 0xA };

// Not interchangeable with the texel formats of like name: RGB565 is 1 here and 4 there.
enum _GXTlutFmt : uint32_t { GX_TL_IA8 = 0x0, GX_TL_RGB565 = 0x1, GX_TL_RGB5A3 = 0x2 };

// Palette slots: 16 of 256 entries, then 4 of 1,024.
enum _GXTlut : uint32_t {
    GX_TLUT0 = 0, GX_TLUT1, GX_TLUT2, GX_TLUT3, GX_TLUT4, GX_TLUT5, GX_TLUT6, GX_TLUT7,
    GX_TLUT8, GX_TLUT9, GX_TLUT10, GX_TLUT11, GX_TLUT12, GX_TLUT13, GX_TLUT14, GX_TLUT15,
    GX_BIGTLUT0, GX_BIGTLUT1, GX_BIGTLUT2, GX_BIGTLUT3,
};

enum _GXTexWrapMode : uint32_t { GX_CLAMP = 0, GX_REPEAT = 1, GX_MIRROR = 2 };

// Bit 0 is set for linear filtering within a level. The rest chooses between levels: 0 uses no
// mipmaps, 1 the nearest level, 2 a blend of two. GX_LIN_MIP_NEAR is therefore 1 * 2 + 1 = 3.
enum _GXTexFilter : uint32_t {
    GX_NEAR = 0, GX_LINEAR, GX_NEAR_MIP_NEAR, GX_LIN_MIP_NEAR, GX_NEAR_MIP_LIN, GX_LIN_MIP_LIN,
};

enum _GXAnisotropy : uint32_t { GX_ANISO_1 = 0, GX_ANISO_2, GX_ANISO_4 };

// Each value is a set of outcomes that pass: 1 for less, 2 for equal, 4 for greater. GX_GEQUAL is
// 2 + 4 = 6, and GX_ALWAYS has all three.
enum _GXCompare : uint32_t {
    GX_NEVER, GX_LESS, GX_EQUAL, GX_LEQUAL, GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS,
};

enum _GXAlphaOp : uint32_t { GX_AOP_AND, GX_AOP_OR, GX_AOP_XOR, GX_AOP_XNOR };

enum _GXBlendMode : uint32_t { GX_BM_NONE, GX_BM_BLEND, GX_BM_LOGIC, GX_BM_SUBTRACT };

// The source factor's third and fourth values read the destination colour,
// the destination factor's read the source colour.
enum _GXBlendFactor : uint32_t {
    GX_BL_ZERO, GX_BL_ONE, GX_BL_SRCCLR, GX_BL_INVSRCCLR,
    GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA,
    GX_BL_DSTCLR = GX_BL_SRCCLR, GX_BL_INVDSTCLR = GX_BL_INVSRCCLR,
};

// The value is the operation's truth table: bit 0 is the result for source 1 and destination 1,
// bit 1 for 1 and 0, bit 2 for 0 and 1, bit 3 for 0 and 0. GX_LO_XOR sets bits 1 and 2, which
// makes 6.
enum _GXLogicOp : uint32_t {
    GX_LO_CLEAR, GX_LO_AND, GX_LO_REVAND, GX_LO_COPY, GX_LO_INVAND, GX_LO_NOOP, GX_LO_XOR, GX_LO_OR,
    GX_LO_NOR, GX_LO_EQUIV, GX_LO_INV, GX_LO_REVOR, GX_LO_INVCOPY, GX_LO_INVOR, GX_LO_NAND, GX_LO_SET,
};

// Bit 3 marks an orthographic projection and the low three bits give the curve, so
// GX_FOG_PERSP_EXP2 (0x05) | 8 is GX_FOG_ORTHO_EXP2 (0x0D).
enum _GXFogType : uint32_t {
    GX_FOG_NONE = 0x00,
    GX_FOG_PERSP_LIN = 0x02, GX_FOG_PERSP_EXP = 0x04, GX_FOG_PERSP_EXP2 = 0x05,
    GX_FOG_PERSP_REVEXP = 0x06, GX_FOG_PERSP_REVEXP2 = 0x07,
    GX_FOG_ORTHO_LIN = 0x0A, GX_FOG_ORTHO_EXP = 0x0C, GX_FOG_ORTHO_EXP2 = 0x0D,
    GX_FOG_ORTHO_REVEXP = 0x0E, GX_FOG_ORTHO_REVEXP2 = 0x0F,
};

enum _GXPixelFmt : uint32_t {
    GX_PF_RGB8_Z24, GX_PF_RGBA6_Z24, GX_PF_RGB565_Z16, GX_PF_Z24, GX_PF_Y8, GX_PF_U8, GX_PF_V8, GX_PF_YUV420,
};

enum _GXZFmt16 : uint32_t { GX_ZC_LINEAR, GX_ZC_NEAR, GX_ZC_MID, GX_ZC_FAR };

enum _GXGamma : uint32_t { GX_GM_1_0, GX_GM_1_7, GX_GM_2_2 };

enum _GXPerf0 : uint32_t { GX_PERF0_NONE = 0x23 };
enum _GXPerf1 : uint32_t { GX_PERF1_NONE = 0x16 };

using GXPrimitive = _GXPrimitive;
using GXVtxFmt = _GXVtxFmt;
using GXAttr = _GXAttr;
using GXAttrType = _GXAttrType;
using GXCompCnt = _GXCompCnt;
using GXCompType = _GXCompType;
using GXPosNrmMtx = _GXPosNrmMtx;
using GXTexMtxType = _GXTexMtxType;
using GXProjectionType = _GXProjectionType;
using GXCullMode = _GXCullMode;
using GXChannelID = _GXChannelID;
using GXColorSrc = _GXColorSrc;
using GXDiffuseFn = _GXDiffuseFn;
using GXAttnFn = _GXAttnFn;
using GXLightID = _GXLightID;
using GXSpotFn = _GXSpotFn;
using GXDistAttnFn = _GXDistAttnFn;
using GXTexCoordID = _GXTexCoordID;
using GXTexMapID = _GXTexMapID;
using GXTexGenType = _GXTexGenType;
using GXTexGenSrc = _GXTexGenSrc;
using GXTevStageID = _GXTevStageID;
using GXTevColorArg = _GXTevColorArg;
using GXTevAlphaArg = _GXTevAlphaArg;
using GXTevOp = _GXTevOp;
using GXTevBias = _GXTevBias;
using GXTevScale = _GXTevScale;
using GXTevRegID = _GXTevRegID;
using GXTevSwapSel = _GXTevSwapSel;
using GXTevColorChan = _GXTevColorChan;
using GXTevKColorID = _GXTevKColorID;
using GXTevKColorSel = _GXTevKColorSel;
using GXTevKAlphaSel = _GXTevKAlphaSel;
using GXTexFmt = _GXTexFmt;
using GXCITexFmt = _GXCITexFmt;
using GXTlutFmt = _GXTlutFmt;
using GXTlut = _GXTlut;
using GXTexWrapMode = _GXTexWrapMode;
using GXTexFilter = _GXTexFilter;
using GXAnisotropy = _GXAnisotropy;
using GXCompare = _GXCompare;
using GXAlphaOp = _GXAlphaOp;
using GXBlendMode = _GXBlendMode;
using GXBlendFactor = _GXBlendFactor;
using GXLogicOp = _GXLogicOp;
using GXFogType = _GXFogType;
using GXPixelFmt = _GXPixelFmt;
using GXZFmt16 = _GXZFmt16;
using GXGamma = _GXGamma;
using GXPerf0 = _GXPerf0;
using GXPerf1 = _GXPerf1;
