// The movie host's module-wide state, shared by its start-up, loading and
// drawing files: the level slots with their side tables, the texture
// slots, the drawing state and the waits. Made by KelAuxPCUlmGL_Initialize
// and cleared by KelAuxPCUlmGL_Shutdown; one host per process.
#pragma once

#include "common/base/core/EMat4.h"

#include <cstdint>
#include <vector>

class EClock;
class ERC;
class ERFont;
class ERTexture;
class EShader;
class FlashBigFile;
class UIObjectBase;
struct psystem;

constexpr int32_t kKelAuxLevelSlots = 60;
constexpr int32_t kKelAuxTextureSlots = 350;
// Character and shared texture ids from here on are refused: the runtime's
// and the geometry file's ids would otherwise grow the tables without end.
constexpr uint32_t kKelAuxCharacterIdLimit = 65536;
constexpr int32_t kKelAuxNoSlot = -1;
// The movie stage the host reports and measures text against.
constexpr float kKelAuxStageWidth = 640.0f;
constexpr float kKelAuxStageHeight = 448.0f;

enum KelAuxCharacterType : int32_t {
    KelAuxCharacterType_None = 0,
    KelAuxCharacterType_Geometry = 1,
    KelAuxCharacterType_Texture = 2,
};

struct KelAuxResolvedUnit;

// A shape of the geometry file with its units resolved.
struct KelAuxResolvedShape {
    std::vector<KelAuxResolvedUnit> units;
};

// {kind, data}: a shape for geometry, a texture slot for a texture.
struct KelAuxIDToChar {
    KelAuxCharacterType eType = KelAuxCharacterType_None;
    const KelAuxResolvedShape* pShape = nullptr;
    int32_t nSlot = kKelAuxNoSlot;
};

// A unit resolved in place: its record, its triangles (checked to lie in
// the file) and the texture slot that binding gave it.
struct KelAuxResolvedUnit {
    const uint8_t* pUnit = nullptr;
    const uint8_t* pPrims = nullptr;
    uint32_t nPrims = 0;
    uint32_t eType = 0;
    int32_t nTextureID = kKelAuxNoSlot;
};

// One loaded movie level. The geometry file stays as read: what the host
// resolves and binds lives here beside it.
struct KelAuxLayerInfo {
    int32_t bInUse = 0;
    FlashBigFile* pBigData = nullptr;
    const uint8_t* pGEOData = nullptr;
    uint32_t nGEOSize = 0;
    std::vector<KelAuxIDToChar> aIDToChar;
    const uint8_t* pMainData = nullptr;
    uint32_t nMainSize = 0;
    // Sized once at load, so the shape pointers handed out stay put.
    std::vector<KelAuxResolvedShape> shapes;
    // The remap records lying in the file.
    uint32_t nRemaps = 0;
    const uint8_t* pRemaps = nullptr;
    // The slot of each shared id whose textureAssets entry lies in the file.
    std::vector<int32_t> textureAssets;
};

struct KelAuxSize {
    float w = 0.0f;
    float h = 0.0f;
};

extern KelAuxLayerInfo gLevelInfo[kKelAuxLevelSlots];

extern int32_t gTextureSlots[kKelAuxTextureSlots];
extern ERTexture* gpTextures[kKelAuxTextureSlots];
extern EShader* gpShaders[kKelAuxTextureSlots];
extern KelAuxSize pWXH[kKelAuxTextureSlots];

// Components alpha, red, green, blue.
extern float colourScale[4];
extern float colourTranslate[4];
extern EMat4 vertexMatrix;
extern ERC* gPrc;
extern int32_t iUseStencil;
extern int32_t iUseStencilCCR;

extern ERFont* gpFont;
extern UIObjectBase* gpUiObjectList;
extern const char* gszFlashInitFile;
extern bool gbFinishedFlashInit;
extern EClock* kelClock;
extern psystem* g_pTextParticleSystem;

inline EMat4 KelAuxIdentityMatrix()
{
    EMat4 m;
    for (int i = 0; i < 16; ++i) m.d[i] = i % 5 == 0 ? 1.0f : 0.0f;
    return m;
}

// Loading's share of start-up and shut-down: the queue, the finished loads
// and the level slots emptied (each slot's archive destroyed).
void KelAuxResetLoads();
