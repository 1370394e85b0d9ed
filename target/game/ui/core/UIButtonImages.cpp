/*
 * Turns the icon names into resource ids and serves the shaders and least sizes by button index.
 * Startup computes the ids and then requests every shader; GetButtonShader fetches each one on
 * first use and keeps the pointer. Shutdown gives the requests back before the table goes, because
 * the table holds the ids they were made with.
 */
#include "target/game/ui/core/UIButtonImages.h"

#include "common/base/core/ResourceId.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"

// Position matters here: ids, shaders and sizes share this index, so moving a name also means
// changing the indices tested in the constructor.
const char* const kButtonIconNames[UIButtonImages::kButtonCount] = {
    "btn_a",        "btn_b",         "btn_1",          "btn_2",          "btn_dpad",    "btn_dpad_up",
    "btn_dpad_down", "btn_dpad_left", "btn_dpad_right", "btn_stick",      "btn_c",       "btn_pointer",
    "btn_z",        "btn_plus",      "btn_minus",      "btn_home",       "btn_stick_up", "btn_stick_down",
    "btn_stick_left", "btn_stick_right", "btn_shake",  "btn_a",          "btn_b",       "btn_dpad_up",
    "btn_dpad_down", "btn_dpad_left", "btn_dpad_right", "btn_plus",      "btn_minus",   "btn_twist",
    "btn_point_up", "btn_point_down", "btn_a_b",       "btn_c_z",        "btn_1_2",
};

UIButtonImages::UIButtonImages()
{
    // The larger size goes to btn_dpad, btn_stick and btn_pointer, at indices 4, 9 and 11.
    for (int i = 0; i < kButtonCount; ++i) buttonMinSizes[i] = i == 4 || i == 9 || i == 11 ? 50.0f : 28.0f;
}

void UIButtonImages::Startup()
{
    UIButtonImages* const images = Instance();
    // The ids are 0 until this runs, so it must come before AddRefAll.
    images->DefineIDs();
    images->AddRefAll();
}

void UIButtonImages::Shutdown()
{
    // Current is used rather than Instance, so that shutting down without a table does not make
    // one.
    if (UIButtonImages* const images = Current()) images->DelRefAll();
    UISingleton<UIButtonImages>::Shutdown();
}

ERShader* UIButtonImages::GetButtonShader(int index)
{
    UIButtonImages* const images = Current();
    if (!images || index < 0 || index >= kButtonCount) return nullptr;
    // A null answer is not remembered: the slot stays empty and the next call asks again. An id of
    // 0, as in a table whose DefineIDs has not run, is never looked up.
    if (!images->buttonShaders[index] && images->buttonShaderIDs[index])
        images->buttonShaders[index] = static_cast<ERShader*>(_shaderman.GetRef(images->buttonShaderIDs[index]));
    return images->buttonShaders[index];
}

float UIButtonImages::GetButtonMinSize(int index)
{
    const UIButtonImages* const images = Current();
    return images && index >= 0 && index < kButtonCount ? images->buttonMinSizes[index] : 0.0f;
}

void UIButtonImages::LocalizeXBoxImages() { Instance(); }

void UIButtonImages::LocalizePS2Images() { Instance(); }

void UIButtonImages::DefineIDs()
{
    for (int i = 0; i < kButtonCount; ++i) buttonShaderIDs[i] = CalcResourceId(kButtonIconNames[i]);
}

void UIButtonImages::AddRefAll()
{
    // A repeated name is requested once per index, so btn_a, at 0 and 21, is asked for twice.
    // DelRefAll walks the same ids and releases it as often, so the two calls must stay paired.
    for (const uint32_t id : buttonShaderIDs) _shaderman.AddRefAsync(id);
    m_bDoneAddRef = true;
}

void UIButtonImages::DelRefAll()
{
    for (const uint32_t id : buttonShaderIDs) _shaderman.DelRefAsync(id, ENABLE_CACHING);
    m_bDoneAddRef = false;
}
