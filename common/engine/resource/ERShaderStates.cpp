// The multi-state side of the shader resource: the state lists, switching
// synchronously and asynchronously, the fade between two state shaders, and
// the class-wide update list the application drives once a frame.
#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EAutoMutex.h"
#include "common/base/core/Numeric.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ResourceLoader.h"
#include "common/engine/resource/ShaderLayout.h"

#include <cstring>
#include <utility>

ERShader::UpdateList ERShader::s_updateList;
EMutex ERShader::s_updateListMutex;

namespace {

using MultiHead = MultiShaderHeadLayout;

constexpr uint32_t kStateListAlignment = 8;

// With t at 0 this gives back start itself for ordinary finite values. Fades depend on that:
// BlendCurrentShader(0.0f) is how a state shader gets its own values back.
float Lerp(float start, float target, float t) { return start + (target - start) * t; }

EVec4 Lerp(const EVec4& start, const EVec4& target, float t)
{
    return EVec4(Lerp(start.x, target.x, t), Lerp(start.y, target.y, t), Lerp(start.z, target.z, t),
                 Lerp(start.w, target.w, t));
}

}  // namespace

// Copies the stored states into two parallel lists, sorts them, shows the first state's shader and
// joins the update list. The caller must have checked that the block holds the head and every
// state it counts, as nothing here tests its length.
void ERShader::DoLoadMultiShader(const uint8_t* block, EShaderDef& def)
{
    m_shaderFlags |= kMultiShader;
    const uint8_t type = StoredGet<MultiHead, MultiHead::type>(block);
    m_multisi.type = static_cast<TMultiShaderDef>(type);
    // A type other than these three gets no flag here, so Update would neither follow the clock
    // nor the weather for it.
    if (type == kWeather) m_shaderFlags |= kFollowsWeather;
    else if (type == kTimeOfDay) m_shaderFlags |= kFollowsTimeOfDay;
    else if (type == kObjectSpecific) m_shaderFlags |= kObjectStates;
    m_multisi.blendInDuration = StoredGet<MultiHead, MultiHead::blendInDuration>(block);
    FreeStateLists();
    const uint8_t count = StoredGet<MultiHead, MultiHead::stateCount>(block);
    if (count > 0) {
        m_multisi.shaderStateIdxList = static_cast<uint8_t*>(_shaderman.Alloc(count, kStateListAlignment));
        m_multisi.shaderIdList =
            static_cast<uint32_t*>(_shaderman.Alloc(uint32_t(sizeof(uint32_t)) * count, kStateListAlignment));
    }
    // Both lists or neither: if one allocation fails the other is freed and shaderCount stays 0,
    // so the loops below and FindState see no states.
    if (count > 0 && m_multisi.shaderStateIdxList && m_multisi.shaderIdList) {
        m_multisi.shaderCount = count;
        const uint8_t* const states = block + MultiHead::kStoredSize;
        for (uint8_t i = 0; i < count; ++i) {
            m_multisi.shaderStateIdxList[i] = states[i];
            // The ids follow the state bytes with no padding, so they may be unaligned and are
            // read bytewise as big-endian. With 3 states, the id of state 1 starts at byte 3 + 4 =
            // 7.
            m_multisi.shaderIdList[i] = LoadBE32(states + count + 4u * i);
        }
    } else {
        FreeStateLists();
    }
    uint8_t* const states = m_multisi.shaderStateIdxList;
    uint32_t* const ids = m_multisi.shaderIdList;
    // Sorts the states ascending, moving each id with its state so that one position still names
    // both. States 40, 8, 24 become 8, 40, 24 after the first pass and 8, 24, 40 after the second.
    // SetDayNightShaderToClosestTime relies on this order.
    for (uint8_t i = 0; i < m_multisi.shaderCount; ++i) {
        for (uint8_t j = uint8_t(i + 1); j < m_multisi.shaderCount; ++j) {
            if (states[j] >= states[i]) continue;
            std::swap(states[i], states[j]);
            std::swap(ids[i], ids[j]);
        }
    }
    if (m_multisi.shaderCount > 0) {
        // ChooseFirstState gives a position in the sorted list, which is turned into the state
        // number the switch expects. If that leaves no device shader, def stays as the caller
        // passed it.
        SetCurrentShaderForState(states[ChooseFirstState()]);
        if (const EShader* const current = GetShader()) def = current->GetShaderDef();
    }
    // A shader loaded again keeps its node, since AddToUpdateList does nothing when there is one.
    AddToUpdateList();
}

void ERShader::FreeStateLists()
{
    _shaderman.Free(m_multisi.shaderStateIdxList);
    _shaderman.Free(m_multisi.shaderIdList);
    m_multisi.shaderStateIdxList = nullptr;
    m_multisi.shaderIdList = nullptr;
    m_multisi.shaderCount = 0;
}

// The console took position 1 for a listed shader whatever its count; a
// shader of one state shows that state.
uint8_t ERShader::ChooseFirstState() const
{
    // Once a table is set, m_defaultShaderState no longer counts: a shader not in the table starts
    // at position 0.
    if (_localizationShaders) {
        for (uint32_t i = 0; i < _localizationShadersCount; ++i) {
            if (_localizationShaders[i] == GetResId()) return m_multisi.shaderCount > 1 ? 1 : 0;
        }
        return 0;
    }
    // The default is used as a position in the list, not as a state number, so it is compared with
    // the count; one past the end falls back to the first state.
    return m_defaultShaderState < m_multisi.shaderCount ? m_defaultShaderState : 0;
}

// Returns the position in the sorted lists, or -1. If a state is listed twice the first one is
// found, and a number outside 0..255 matches nothing.
int32_t ERShader::FindState(int state) const
{
    for (uint8_t i = 0; i < m_multisi.shaderCount; ++i) {
        if (m_multisi.shaderStateIdxList[i] == state) return i;
    }
    return -1;
}

uint32_t ERShader::GetMultiShaderStateID(int state) const
{
    if (!IsMultiShader()) return 0;
    const int32_t at = FindState(state);
    return at < 0 ? 0 : m_multisi.shaderIdList[at];
}

bool ERShader::SetCurrentShaderForState(uint8_t state)
{
    if (!IsMultiShader()) return false;
    const int32_t at = FindState(state);
    if (at < 0) return false;
    // The lookup comes first so that an unlisted state leaves a pending switch or a fade alone.
    // The cleanup must come before the change of shader, because it restores the values of the
    // shader that is still current.
    DeallocateIncomingShader();
    m_curStateIdx = uint8_t(at);
    m_currentGraphicsState = state;
    ChangeCurrentShader(_shaderman.AddRef(m_multisi.shaderIdList[at]));
    return true;
}

// Takes over the caller's reference to resource.
void ERShader::ChangeCurrentShader(ERShader* resource)
{
    // With null the old shader and its texture lists stay in place.
    if (!resource) return;
    ERShader* const old = m_pCurrentShader;
    m_pCurrentShader = resource;
    // The old reference goes only after the new one is stored. If both are the same shader, the
    // new reference keeps it alive. The lists must then be copied at once, as they still hold
    // pointers borrowed from the old shader.
    if (old) old->DelRef();
    CopyCurrentShaderTextures();
}

// No new references: the state shader keeps them.
void ERShader::CopyCurrentShaderTextures()
{
    const ERShader& current = *m_pCurrentShader;
    const int32_t passes = current.m_rtextureList.GetSize();
    m_rtextureList.SetSize(passes, 0);
    m_rtextureIdList.SetSize(passes, 0);
    // Bounded by the size each array really has, so a SetSize that fell short cannot lead to a
    // write past the end.
    for (int32_t i = 0; i < m_rtextureList.GetSize() && i < m_rtextureIdList.GetSize(); ++i) {
        m_rtextureList[i] = current.m_rtextureList[i];
        m_rtextureIdList[i] = current.m_rtextureIdList[i];
    }
    // These lists are shared by pointer, so this shader must drop them rather than free them,
    // which is what ForgetMultiTextureLists is for.
    m_multiTextureCount = current.m_multiTextureCount;
    m_prtextureList = current.m_prtextureList;
    m_multiTextureIdList = current.m_multiTextureIdList;
}

bool ERShader::SetShaderASyncForState(int state)
{
    if (!IsMultiShader()) return false;
    // m_currentGraphicsState moves only when Update takes the new shader. With state 8 shown and
    // 24 pending, asking for 8 gives true and asking for 24 gives false.
    if (state == m_currentGraphicsState) return true;
    if (IsStateChangePending()) return false;
    const int32_t at = FindState(state);
    if (at < 0) return false;
    // No switch is pending at this point, so what this ends is a fade still running.
    DeallocateIncomingShader();
    m_lastStateIdx = m_curStateIdx;
    m_curStateIdx = uint8_t(at);
    // While this flag is set the incoming shader is held by id through the asynchronous request.
    // Once Update has it, the flag is cleared and it is held by pointer instead;
    // DeallocateIncomingShader releases it according to which of the two applies.
    m_shaderFlags |= kStateChangePending;
    m_incomingShaderId = m_multisi.shaderIdList[at];
    _shaderman.AddRefAsync(m_incomingShaderId);
    return true;
}

// A fade cut short gives the current state shader its own values back: it
// is shared, and would otherwise keep a mixture for good.
void ERShader::DeallocateIncomingShader()
{
    // Must run before the incoming shader and the start values go, since BlendCurrentShader does
    // nothing without them.
    if ((m_shaderFlags & kBlending) != 0) BlendCurrentShader(0.0f);
    if (m_pIncomingResShader) m_pIncomingResShader->DelRef();
    m_pIncomingResShader = nullptr;
    if (IsStateChangePending()) {
        _shaderman.DelRefAsync(m_incomingShaderId, ENABLE_CACHING);
        m_incomingShaderId = 0;
        m_shaderFlags &= ~kStateChangePending;
    }
    m_shaderFlags &= ~kBlending;
    delete m_pInterpParams;
    m_pInterpParams = nullptr;
    m_timeSinceLastUpdate = 0.0f;
}

void ERShader::Update(float dt, int hours, int minutes, int weather)
{
    if (!IsMultiShader()) return;
    // Stored because UpdateTimeOfDayShader works from the members, not from arguments.
    m_hours = uint8_t(hours);
    m_minutes = uint8_t(minutes);
    if (IsStateChangePending()) {
        auto* const incoming = static_cast<ERShader*>(_shaderman.GetRef(m_incomingShaderId));
        // Not there yet: the wait goes on in the next frame, and the clock and weather are not
        // looked at meanwhile.
        if (!incoming) {
            DropUnloadableSwitch();
            return;
        }
        m_pIncomingResShader = incoming;
        m_incomingShaderId = 0;
        m_shaderFlags &= ~kStateChangePending;
        m_currentGraphicsState = m_multisi.shaderStateIdxList[m_curStateIdx];
        // A fade changes only material and pass values, never textures, so shaders with different
        // textures switch at once. HasCommonTexture tests only its second argument for multiple
        // textures, hence the separate test of the incoming one.
        if (!incoming->IsMultiTextureShader() && HasCommonTexture(incoming, m_pCurrentShader) &&
            m_multisi.blendInDuration != 0.0f) {
            StartBlend();
        } else {
            ChangeCurrentShader(incoming);
            // Cleared without DelRef, because ChangeCurrentShader took over the reference.
            m_pIncomingResShader = nullptr;
        }
    }
    // A fade started just above already moves on by this frame's dt.
    if ((m_shaderFlags & kBlending) != 0) InterpolateShaders(dt);
    // At 13:50 the state asked for is 13 * 4 + 50 / 15 = 55. A quarter hour that is not listed
    // changes nothing, so the list needs only the times at which the look changes.
    if ((m_shaderFlags & kFollowsTimeOfDay) != 0) UpdateTimeOfDayShader();
    if ((m_shaderFlags & kFollowsWeather) != 0) UpdateWeatherShader(weather);
}

// The console waited for a state shader that never came for good, refusing
// every later switch. Once the load is neither queued, under way nor done,
// the switch is given up and the state shown stays the current one.
void ERShader::DropUnloadableSwitch()
{
    auto* const loader = static_cast<EResourceLoaderImpl*>(_pResLoader);
    const uint32_t id = m_incomingShaderId;
    // The stages are asked in the order a load passes through them, so one that moves on between
    // two tests is met by the next.
    if (loader && (loader->IsInQueue(&_shaderman, id) || loader->IsLoadInHand(&_shaderman, id))) return;
    if (_shaderman.IsLoaded(id)) return;
    m_shaderFlags &= ~kStateChangePending;
    m_incomingShaderId = 0;
    // Only the index needs putting back, as the request never touched m_currentGraphicsState.
    m_curStateIdx = m_lastStateIdx;
}

// Despite the name, the textures must agree in every pass, and the pass counts too.
bool ERShader::HasCommonTexture(const ERShader* a, const ERShader* b)
{
    if (!a || !b || b->IsMultiTextureShader()) return false;
    const EShader* const shaderA = a->GetShader();
    const EShader* const shaderB = b->GetShader();
    if (!shaderA || !shaderB) return false;
    const uint8_t passes = shaderA->GetShaderDef().nRenderPasses;
    if (passes != shaderB->GetShaderDef().nRenderPasses) return false;
    for (int32_t i = 0; i < passes; ++i) {
        // A pass beyond the end of a list counts as id 0, so a missing entry equals a stored 0:
        // with two passes, the lists 7 and 7, 0 agree.
        const uint32_t idA = i < a->m_rtextureIdList.GetSize() ? a->m_rtextureIdList[i] : 0;
        const uint32_t idB = i < b->m_rtextureIdList.GetSize() ? b->m_rtextureIdList[i] : 0;
        if (idA != idB) return false;
    }
    return true;
}

// Without memory for the start values the switch happens at once.
void ERShader::StartBlend()
{
    const EShader* const current = GetShader();
    auto* const params = new ShaderInterpolationParams;
    if (!current || !params) {
        delete params;
        ChangeCurrentShader(m_pIncomingResShader);
        m_pIncomingResShader = nullptr;
        return;
    }
    // The start values are copied because BlendCurrentShader writes its results into this same
    // definition; reading them from there would mix each step with the one before.
    const EShaderDef& def = current->GetShaderDef();
    const int32_t passes = def.rp.GetSize();
    params->alphaTestThreshold.SetSize(passes, 0);
    params->mipMapShift.SetSize(passes, 0);
    params->blendFix.SetSize(passes, 0);
    for (int32_t i = 0; i < passes; ++i) {
        if (i < params->alphaTestThreshold.GetSize()) params->alphaTestThreshold[i] = def.rp[i].alphaTestThreshold;
        if (i < params->mipMapShift.GetSize()) params->mipMapShift[i] = def.rp[i].mipmapShift;
        if (i < params->blendFix.GetSize()) params->blendFix[i] = def.rp[i].blendFix;
    }
    params->mat = def.mat;
    m_timeSinceLastUpdate = 0.0f;
    m_shaderFlags |= kBlending;
    m_pInterpParams = params;
    InterpolateShaders(0.0f);
}

void ERShader::InterpolateShaders(float dt)
{
    // A frame of no length, such as a paused one, leaves the fade where it is.
    if (dt == 0.0f) return;
    m_timeSinceLastUpdate += dt;
    if (m_timeSinceLastUpdate < m_multisi.blendInDuration) {
        // With a duration of 2 seconds, half a second in gives a ratio of 0.25.
        BlendCurrentShader(m_timeSinceLastUpdate / m_multisi.blendInDuration);
        return;
    }
    // The ratio goes back to 0, not on to 1: the old state shader is shared and must keep its own
    // values, while the incoming one shown next already has the target values. It must come before
    // the change, since GetShader then leads to the incoming shader.
    BlendCurrentShader(0.0f);
    ChangeCurrentShader(m_pIncomingResShader);
    m_pIncomingResShader = nullptr;
    m_shaderFlags &= ~kBlending;
    delete m_pInterpParams;
    m_pInterpParams = nullptr;
}

// The current state's shader moved ratio of the way from its values at the
// start to the incoming shader's.
void ERShader::BlendCurrentShader(float ratio)
{
    const ShaderInterpolationParams* const start = m_pInterpParams;
    const EShader* const target = m_pIncomingResShader ? m_pIncomingResShader->GetShader() : nullptr;
    EShader* const current = GetShader();
    if (!start || !target || !current) return;
    EMaterial& mat = current->GetMaterial();
    mat.vAmbientColor = Lerp(start->mat.vAmbientColor, target->GetShaderDef().mat.vAmbientColor, ratio);
    mat.vDiffuseColor = Lerp(start->mat.vDiffuseColor, target->GetShaderDef().mat.vDiffuseColor, ratio);
    current->UpdateMaterialCoefficients();
    const TArray<EShaderRenderPassDef>& to = target->GetShaderDef().rp;
    TArray<EShaderRenderPassDef>& passes = current->GetShaderDef().rp;
    // The shortest array decides, whether of either shader or of the start values, so differing
    // pass counts stay in bounds.
    for (int32_t i = 0; i < to.GetSize() && i < passes.GetSize() && i < start->blendFix.GetSize() &&
                        i < start->alphaTestThreshold.GetSize() && i < start->mipMapShift.GetSize();
         ++i) {
        current->SetAlphaTestThreshold(Lerp(start->alphaTestThreshold[i], to[i].alphaTestThreshold, ratio), i);
        passes[i].mipmapShift = Lerp(start->mipMapShift[i], to[i].mipmapShift, ratio);
        // The difference is signed so that a fade can also go down: from 200 to 100 at ratio 0.25
        // the step is -25 and the result 175.
        const float step = ratio * float(int32_t(to[i].blendFix) - int32_t(start->blendFix[i]));
        passes[i].blendFix = uint8_t(start->blendFix[i] + ConsoleFloatToS32(step));
    }
}

void ERShader::SetDayNightShaderToClosestTime(int hours, int minutes)
{
    if (!IsMultiShader() || m_multisi.shaderCount == 0) return;
    const uint8_t quarter = uint8_t(hours * 4 + minutes / 15);
    // After the last state the console changed nothing; the last state is
    // the closest one before that time.
    uint8_t at = 0;
    // Stops at the first later state, which needs the ascending order. With states 24, 40 and 72,
    // 6:50 is quarter 27 and gives 24; 5:00 is 20 and also gives 24, as position 0 stands; 23:00
    // is 92 and gives 72.
    for (uint8_t i = 0; i < m_multisi.shaderCount && m_multisi.shaderStateIdxList[i] <= quarter; ++i) at = i;
    SetCurrentShaderForState(m_multisi.shaderStateIdxList[at]);
}

void ERShader::AddToUpdateList()
{
    if (m_pUpdate) return;
    // Allocated before the lock: a full heap may delete shaders, which
    // leave the list.
    auto* const node = new ERShaderUpdate;
    if (!node) return;
    node->pRShader = this;
    EAutoMutex lock(s_updateListMutex);
    node->pLast = s_updateList.tail;
    if (s_updateList.tail) s_updateList.tail->pNext = node;
    else s_updateList.head = node;
    s_updateList.tail = node;
    m_pUpdate = node;
}

void ERShader::RemoveFromUpdateList()
{
    ERShaderUpdate* const node = m_pUpdate;
    if (!node) return;
    {
        EAutoMutex lock(s_updateListMutex);
        if (node->pLast) node->pLast->pNext = node->pNext;
        else s_updateList.head = node->pNext;
        if (node->pNext) node->pNext->pLast = node->pLast;
        else s_updateList.tail = node->pLast;
        m_pUpdate = nullptr;
    }
    // Freed after the lock is released: the node is unlinked by then, and the walks over the list
    // hold the lock.
    delete node;
}

// The array is taken with no lock held (a full heap may delete shaders,
// which leave the list); a shader listed meanwhile waits for the next call.
ERShader** ERShader::SnapshotUpdateList(int32_t& count)
{
    int32_t listed = 0;
    {
        EAutoMutex data(_shaderman.GetDataMutex());
        EAutoMutex list(s_updateListMutex);
        for (const ERShaderUpdate* node = s_updateList.head; node; node = node->pNext) ++listed;
    }
    count = 0;
    if (listed == 0) return nullptr;
    auto* const shaders = static_cast<ERShader**>(ContainerMainAlloc(sizeof(ERShader*) * size_t(listed)));
    if (!shaders) return nullptr;
    EAutoMutex data(_shaderman.GetDataMutex());
    EAutoMutex list(s_updateListMutex);
    // The list may have changed since it was counted, so the walk also stops when the array is
    // full.
    for (const ERShaderUpdate* node = s_updateList.head; node && count < listed; node = node->pNext) {
        ERShader* const shader = node->pRShader;
        if (shader->GetNumRefs() <= 0) continue;
        // This reference keeps the shader alive after the locks are released, until
        // ReleaseSnapshot. Shaders without references are passed over above, so that the snapshot
        // does not revive them.
        shader->AddRef();
        shaders[count++] = shader;
    }
    return shaders;
}

void ERShader::ReleaseSnapshot(ERShader** shaders, int32_t count)
{
    // Called with no lock held, since dropping the last reference may delete a shader, which takes
    // the list's lock to leave it.
    for (int32_t i = 0; i < count; ++i) shaders[i]->DelRef();
    ContainerMainFree(shaders);
}

void ERShader::UpdateAll(float deltaTime, int hours, int minutes, int weather)
{
    int32_t count = 0;
    ERShader** const shaders = SnapshotUpdateList(count);
    // An update may switch shaders or change the list; the walk is over the snapshot, so neither
    // disturbs it.
    for (int32_t i = 0; i < count; ++i) shaders[i]->Update(deltaTime, hours, minutes, weather);
    ReleaseSnapshot(shaders, count);
}

// Update only reacts when the current quarter hour is itself listed. Starting at 7:00, quarter 28,
// with a state at 24, it would find nothing, so the closest earlier state has to be set here
// first.
void ERShader::InitDayNightShaders(int hours, int minutes)
{
    int32_t count = 0;
    ERShader** const shaders = SnapshotUpdateList(count);
    for (int32_t i = 0; i < count; ++i) {
        if ((shaders[i]->m_shaderFlags & kFollowsTimeOfDay) != 0) shaders[i]->SetDayNightShaderToClosestTime(hours, minutes);
    }
    ReleaseSnapshot(shaders, count);
}
