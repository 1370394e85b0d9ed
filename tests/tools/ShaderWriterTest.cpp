/*
 * Checks the shader writer against big-endian bytes written out by hand. Field structs are filled
 * in, built into a block or a whole entry, and compared: a single shader's block slice by slice at
 * fixed offsets, a multi-state entry as one piece. The last test carries one set of fields from
 * refused to accepted and back, so each of its steps depends on the changes made before it.
 */
#include "tools/ShaderWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// No bounds are checked here, so the caller must know that at + count lies within the vector.
std::vector<uint8_t> Bytes(const std::vector<uint8_t>& from, size_t at, size_t count)
{
    return std::vector<uint8_t>(from.begin() + long(at), from.begin() + long(at + count));
}

TEST(ShaderWriterTest, ASingleShaderBlockIsItsHeadThenFortyEightBytesAPassThenPassZerosLists)
{
    ShaderFields f;
    f.sortOffset = -2;
    f.shaderFlags = 0x04000000;
    f.geometryModes = 0x0A;
    ShaderPassFields pass;
    pass.textureId = 0x11223344;
    pass.rasterModes = 0x48;
    pass.alphaTestThreshold = 0.5f;
    pass.blendFix = 0x7F;
    pass.textureCount = 2;
    pass.sequenceCount = 3;
    pass.uvOffset[1] = -1.0f;
    f.passes = {pass};
    f.textureIds = {0xA, 0xB};
    f.sequence = {1, 0, 1};
    std::vector<uint8_t> block;
    ASSERT_TRUE(BuildShaderBlock(f, block).Ok());
    // The head takes 59 bytes, the one pass 48, two ids 4 bytes each and three sequence steps 1
    // byte each: 118. It has to stop the test on a mismatch, since the slices below use fixed
    // offsets.
    ASSERT_EQ(block.size(), 59u + 48u + 8u + 3u);
    EXPECT_EQ(Bytes(block, 0, 11), (std::vector<uint8_t>{0x01, 0xFF, 0xFE, 0x04, 0, 0, 0, 0, 0, 0, 0x0A}));
    EXPECT_EQ(Bytes(block, 11, 4), (std::vector<uint8_t>{0x3F, 0x80, 0x00, 0x00})) << "diffuse red 1.0";
    EXPECT_EQ(Bytes(block, 43, 16), std::vector<uint8_t>(16, 0)) << "the unread bytes";
    // The 0x18 of the pass flags and the 0x44 of the blend settings are not assigned above, so
    // changing what an untouched pass is written with breaks this list.
    const std::vector<uint8_t> passHead = {
        0x11, 0x22, 0x33, 0x44,  // texture id
        0x00, 0x48,              // raster modes
        0x18,                    // pass flags
        0x3F, 0x00, 0x00, 0x00,  // alpha test 0.5
        0x00, 0x00, 0x00, 0x00,  // mip-map shift
        0x44, 0x7F,              // blend settings and fix
        0, 0, 0,                 // combine, generation, projection
        0x02, 0x00,              // texture count, frames per texture
        0x00, 0x03,              // sequence count
    };
    EXPECT_EQ(Bytes(block, 59, 24), passHead);
    EXPECT_EQ(Bytes(block, 59 + 44, 4), (std::vector<uint8_t>{0xBF, 0x80, 0x00, 0x00})) << "UV offset y -1.0";
    // The lists of pass 0 begin at 59 + 48 = 107, ids as 32-bit words, then the sequence as single
    // bytes.
    EXPECT_EQ(Bytes(block, 107, 11), (std::vector<uint8_t>{0, 0, 0, 0xA, 0, 0, 0, 0xB, 1, 0, 1}));
}

TEST(ShaderWriterTest, AMultiStateEntryHasReservedOneAndItsStatesThenTheirIds)
{
    MultiShaderFields f;
    f.version = 23;
    f.type = 1;
    f.blendInDuration = 2.0f;
    f.states = {{8, 0x01020304}, {0, 0x0A0B0C0D}};
    std::vector<uint8_t> entry;
    ASSERT_TRUE(BuildMultiShaderEntry("", f, entry).Ok());
    // The length word counts only what comes after it: 6 bytes of fixed fields, 2 state bytes and
    // 2 ids of 4 bytes make 16. State bytes and ids form two separate runs, not pairs.
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x00, 0x17, 'S', 'H', 'D', 'R',  // version 23
        0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0,          // multi-state, no name
        0x00, 0x00, 0x00, 0x10,                      // 16 bytes follow
        0x01, 0x40, 0x00, 0x00, 0x00, 0x02,          // time of day, 2.0 s, two states
        8,    0,                                     // the states as given
        0x01, 0x02, 0x03, 0x04, 0x0A, 0x0B, 0x0C, 0x0D,
    };
    EXPECT_EQ(entry, expected);
}

TEST(ShaderWriterTest, WhatTheReaderCouldNotMeanIsRefused)
{
    ShaderFields f;
    f.passes.resize(1);
    std::vector<uint8_t> out;
    f.textureIds = {1};
    EXPECT_FALSE(BuildShaderBlock(f, out).Ok()) << "ids without the multi-texture flag";
    f.shaderFlags = 0x04000000;
    f.passes[0].textureCount = 2;
    EXPECT_FALSE(BuildShaderBlock(f, out).Ok()) << "fewer ids than pass 0 counts";
    f.textureIds = {1, 2};
    f.sequence = {0};
    EXPECT_FALSE(BuildShaderBlock(f, out).Ok()) << "a sequence pass 0 does not count";
    f.passes[0].sequenceCount = 1;
    EXPECT_TRUE(BuildShaderBlock(f, out).Ok());
    f.version = 21;
    EXPECT_FALSE(BuildShaderEntry("x", f, out).Ok());
    f.version = 22;
    EXPECT_TRUE(BuildShaderEntry("x", f, out).Ok());
    // The pass count is stored in one byte, so 255 is the most it can hold; the multi-state
    // block's state count has the same limit.
    f.passes.resize(256);
    EXPECT_FALSE(BuildShaderBlock(f, out).Ok());
    MultiShaderFields states;
    states.states.resize(256);
    EXPECT_FALSE(BuildMultiShaderBlock(states, out).Ok());
}

}  // namespace
