/*
 * Keeps a side panel of known people in step with the selected person. Show and hide requests only
 * set a flag, which Update turns into movie calls once the screen is loaded. While the panel is
 * active, UpdateRelationshipSidePanel counts a timer down and has RefreshRelationships rebuild the
 * record array, sort it and fill the head slots. The movie then asks for texts by slot number, and
 * GetLocalizable answers from the same array, so head, name and value of a slot belong to one
 * record as long as the order stays as the refresh left it.
 */
#include "target/game/ui/targets/RSPTarget.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr const char* kRSPClassName = "RSPTarget";
constexpr const char* kRSPGetNames[] = {"RSP_exists", "RSP_hilite"};
// Eight values and eight names, one pair for each slot up to kMaxDisplayed; the text before the
// number must match the two prefixes below.
constexpr const char* kRSPTextNames[] = {"RSP_rel0", "RSP_rel1", "RSP_rel2", "RSP_rel3", "RSP_rel4", "RSP_rel5",
                                         "RSP_rel6", "RSP_rel7", "RSP_pu0",  "RSP_pu1",  "RSP_pu2",  "RSP_pu3",
                                         "RSP_pu4",  "RSP_pu5",  "RSP_pu6",  "RSP_pu7"};
constexpr const char* RSP_headShaderNames[RSPTarget::kMaxDisplayed] = {"RSP_shdr0", "RSP_shdr1", "RSP_shdr2",
                                                                       "RSP_shdr3", "RSP_shdr4", "RSP_shdr5",
                                                                       "RSP_shdr6", "RSP_shdr7"};
constexpr char kRSPRelPrefix[] = "RSP_rel";
constexpr char kRSPNamePrefix[] = "RSP_pu";

bool OnLot(const RSPRecord& r)
{
    return r.pNeighbor && r.pNeighbor->GetPerson();
}

// Of two people on the lot the nearer first; anyone on the lot before
// anyone off it, who is never shown.
bool sort_records_by_distance(const RSPRecord& a, const RSPRecord& b)
{
    // Off the lot the distance keeps its default 0, which would count as nearest, so presence is
    // compared before distance. Two people off the lot compare as equal.
    if (OnLot(a) != OnLot(b)) return OnLot(a);
    return OnLot(a) && a.distance < b.distance;
}

bool sort_records_by_relationship(const RSPRecord& a, const RSPRecord& b)
{
    return a.relValue > b.relValue;
}

// The argument array always has three entries and argc says how many the movie gets: three for
// rspShow, one for rspRefresh. The 16 characters hold any 32-bit number, at most 11 with its sign,
// and the terminator.
void RSPCallNumber(const char* fn, int32_t value, int32_t argc)
{
    char text[16];
    Snprintf(text, int(sizeof text), "%d", value);
    const char* const args[] = {text, "0", "0"};
    UIObjectBase::KelViewer_CallFunction(fn, nullptr, 0, nullptr, argc, args);
}

// The record number after a name's prefix; -1 when none follows.
template <int32_t N>
int32_t RSPIndexAfter(const char* name, const char (&prefix)[N])
{
    if (!UINameHasPrefix(name, prefix)) return -1;
    // N counts the prefix's terminator, so N - 1 is its length: for "RSP_rel3" the digits start at
    // offset 7 and the result is 3.
    const char* const digits = name + N - 1;
    const char* end = digits;
    const int32_t n = local_atoi(digits, &end);
    return end == digits ? -1 : n;
}

}  // namespace

RSPTarget::RSPTarget()
{
    TargetBegin(*this, kRSPClassName, {kRSPGetNames, {}, kRSPTextNames});
    for (const char* slot : RSP_headShaderNames) Install2DObject(slot, get_blank_shader_id(), 0);
    TargetLoadScreen(UIScreenID_RelationshipSidePanel);
}

RSPTarget::~RSPTarget()
{
    FreeRecords();
    TargetUnloadScreen(UIScreenID_RelationshipSidePanel);
    UIObjectBaseClean();
}

// Leaves a null pointer and a zero count, so it can be called again and GetLocalizable finds
// nothing to read.
void RSPTarget::FreeRecords()
{
    delete[] m_records;
    m_records = nullptr;
    m_recordCount = 0;
}

char* RSPTarget::GetVariable(const char* name)
{
    if (varcmp(name, "RSP_hilite")) return TargetAnswerNumber(m_socialHighlight);
    if (varcmp(name, "RSP_exists")) return TargetAnswerExists(m_RSPLoaded);
    return TargetAnswerText("");
}

char16_t* RSPTarget::GetLocalizable(const char* name)
{
    const int32_t rel = RSPIndexAfter(name, kRSPRelPrefix);
    const int32_t person = RSPIndexAfter(name, kRSPNamePrefix);
    const int32_t n = rel >= 0 ? rel : person;
    if (n < 0) return nullptr;
    // A known name without a person to show gets a single space, while a name with neither prefix
    // gets null. The display count is tested too, as the array may also hold people who are not
    // shown.
    if (!m_records || m_recordCount == 0 || n >= m_displayCount || n >= m_recordCount) return TargetLocalizableAnswer(u" ");
    const RSPRecord& r = m_records[n];
    if (rel >= 0) {
        char16_t digits[16];
        makeNumberString(r.relValue, digits);
        return TargetLocalizableAnswer(digits);
    }
    BString2 text = r.firstName;
    text += u"_";
    text += r.lastName;
    return TargetLocalizableAnswer(text);
}

void RSPTarget::ShowRelationshipSidePanel()
{
    m_displayState = true;
    m_updateImmediately = true;
    // Zero makes Update rebuild the records before it calls rspShow. On a panel that is already
    // active the texts are blank until the next refresh.
    m_displayCount = 0;
}

bool RSPTarget::HideRelationshipSidePanel()
{
    const bool was = m_displayState;
    m_displayState = false;
    m_textButtonPressed = false;
    return was;
}

// The frame time is summed once and never again: from the first frames on
// each refresh call takes 0.4 s off the timer, whatever the frame rate.
void RSPTarget::Update()
{
    if (!m_RSPLoaded) return;
    // Request and actual state are compared, so a request made before the screen has loaded is
    // kept, and a show undone by a hide before this runs sends nothing to the movie.
    if (m_displayState && !m_RSPActive) {
        if (m_displayCount == 0) RefreshRelationships();
        RSPCallNumber("rspShow", m_displayCount, 3);
        m_RSPActive = true;
    } else if (!m_displayState && m_RSPActive) {
        KelViewer_CallFunction("rspHide", nullptr, 0, nullptr, 0, nullptr);
        m_RSPActive = false;
    }
    m_dtAccumulation = std::min(kMaxFrameSeconds, m_dtAccumulation + _dt);
}

void RSPTarget::UpdateRelationshipSidePanel()
{
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    const ObjectModule* const objects = GetObjectModule();
    if (!m_RSPActive || !person || !objects || !objects->IsSelectionSwitchingAllowed()) return;
    if (person != m_lastSelectedVok) {
        m_updateImmediately = true;
        // Kept only to notice that another person was selected; it is compared and never followed.
        m_lastSelectedVok = person;
    }
    if (m_updateCountDownTimer <= 0.0f && !m_updateImmediately) return;
    m_updateCountDownTimer -= m_dtAccumulation;
    if (m_updateCountDownTimer > 0.0f && !m_updateImmediately) return;
    m_updateImmediately = false;
    // At the full 0.4 s a call, the 10 seconds last about 25 calls. An immediate refresh restarts
    // the wait as well.
    m_updateCountDownTimer = kRefreshSeconds;
    RefreshRelationships();
    RSPCallNumber("rspRefresh", m_displayCount, 1);
}

// A person whose own neighbour record is missing has no relationships to
// read: the panel then shows no one.
void RSPTarget::RefreshRelationships()
{
    // Blanked first, so that heads of the last refresh do not stay when fewer people, or none, are
    // found now.
    for (const char* slot : RSP_headShaderNames) Install2DObject(slot, get_blank_shader_id(), 0);
    m_recordCount = 0;
    m_displayCount = 0;
    cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!person) return;
    std::vector<Neighbor*> related;
    HoodManager::GetRelatedPeople(0, person, &related);
    const Neighborhood* const hood = GetNeighborhood();
    const Neighbor* const own = hood ? hood->FindNeighborByGUID(person->GetGUID()) : nullptr;
    if (!own) return;
    const auto counts = [](const Neighbor* n) { return n && n->GetNeighborPersonData(kCountedPersonData) != 0; };
    // The array is sized by the same test that the filling loop uses; if the two differed, the
    // loop could write past its end.
    const int32_t count = int32_t(std::count_if(related.begin(), related.end(), counts));
    FreeRecords();
    if (count == 0) return;
    m_records = new (std::nothrow) RSPRecord[size_t(count)];
    if (!m_records) return;
    for (Neighbor* const n : related) {
        if (!counts(n)) continue;
        RSPRecord& r = m_records[m_recordCount++];
        own->GetRelationship(n, r.relValue);
        r.guid = uint32_t(n->GetGUID());
        if (const ObjSelector* const type = n->GetSelector()) {
            r.firstName = type->GetUserName();
            r.lastName = type->GetUserLastName();
        }
        r.pNeighbor = n;
        r.bIsMarried = own->IsMarriedTo(n);
        // The squared distance is enough, since it only serves to order people.
        if (const cXPerson* const there = n->GetPerson()) r.distance = person->GetLocation().SquareDist(there->GetLocation());
    }
    // Sorting by distance first decides who is shown: with ten people on the lot the two farthest
    // drop out, however high their values.
    std::stable_sort(m_records, m_records + m_recordCount, sort_records_by_distance);
    while (m_displayCount < std::min(m_recordCount, kMaxDisplayed) && OnLot(m_records[m_displayCount])) ++m_displayCount;
    // Only the shown part is reordered, highest value first. The sort is stable, so of two people
    // with equal values the nearer stays in front.
    std::stable_sort(m_records, m_records + m_displayCount, sort_records_by_relationship);
    m_socialHighlight = kNoHighlight;
    const cXPerson* const partner = person->GetInteractionPerson();
    for (int32_t i = 0; i < m_displayCount; ++i) {
        ObjSelector* const type = m_records[i].pNeighbor->GetSelector();
        ERShader* head = nullptr;
        if (type && type->GetThumbnail(&head) && head) {
            Install2DObject(RSP_headShaderNames[i], head, 0);
            // The reference that came with the thumbnail is dropped once the slot has been given
            // the head.
            head->DelRef();
        }
        if (partner && m_records[i].pNeighbor->GetPerson() == partner) m_socialHighlight = i;
    }
}
