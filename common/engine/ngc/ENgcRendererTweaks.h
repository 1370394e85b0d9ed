// ENgcRendererTweaks: the four renderer switches among the game's
// tweakables. The engine cannot link the game, so the renderer reads them
// through this record, which points at its own defaults until the game's hub
// points it at the hub's fields. Read by the drawing thread only.
#pragma once

struct ENgcRendererTweaks {
    static constexpr bool kUseMultiPassShaders = true;
    static constexpr bool kUseNewShaderSystem = false;
    static constexpr bool kUseCPUSmoothSkins = false;
    static constexpr bool kUseWiiVertexIntensity = true;

    const bool* m_UseMultiPassShaders = &kUseMultiPassShaders;
    const bool* m_UseNewShaderSystem = &kUseNewShaderSystem;
    const bool* m_UseCPUSmoothSkins = &kUseCPUSmoothSkins;
    const bool* m_UseWiiVertexIntensity = &kUseWiiVertexIntensity;

    bool UseMultiPassShaders() const { return *m_UseMultiPassShaders; }
    bool UseNewShaderSystem() const { return *m_UseNewShaderSystem; }
    bool UseCPUSmoothSkins() const { return *m_UseCPUSmoothSkins; }
    bool UseWiiVertexIntensity() const { return *m_UseWiiVertexIntensity; }
};

// The one record; the hub repoints its fields, tests too (and put it back).
extern ENgcRendererTweaks gNgcRendererTweaks;
