// cXPortal: one part of a door, gate or window, the multi-tile object set
// into a wall. Placing or loading a portal cuts its wall style into the wall
// segment each part needs and picking it up removes that segment. The parts
// that have a portal tree are the lot's portals: each keeps a table of route
// scores, one per route id (data field 6 of a person or a portal), with which
// a person whose goal lies in another room picks the next portal to go
// through, and under the portal's own id the distances from it to the others.
#pragma once

#include "target/game/simulator/object/cXMTObject.h"

#include <cstdint>
#include <vector>

class ObjectModule;

class cXPortal : public cXMTObject {
public:
    static constexpr float kUndefined = 10001.0f;
    static constexpr float kNoWay = 10000.0f;
    static constexpr float kMaxEstimate = 1000.0f;
    static constexpr float kFirstTaken = 1001.0f;
    static constexpr float kLastTaken = 1100.0f;
    static constexpr float kFailed = 1101.0f;
    static constexpr int16_t kMaxRouteID = 9999;
    static constexpr int32_t kRouteIDField = 6;
    static constexpr int32_t kReconTypeDOOR = 0x444F4F52;  // 'DOOR'

    cXPortal(ObjSelector* sel, cXMTObject* lead, ObjectModule* module);

    void PostLoad(int32_t version, Globs::TransitionType transitionType) override;
    void Pickup() override;
    bool CanPlace(const FTilePt& p, int32_t level, cXObject* container, int32_t slot) override;
    void Place(const FTilePt& p, int32_t level, cXObject* container, int32_t slot) override;
    using cXObject::Place;
    void ReconStream(ReconBuffer* r, int32_t version, bool placeHolder) override;
    int32_t ReconType() const override { return kReconTypeDOOR; }

    // Every caller passes true; the flag changes nothing.
    void ApplyWallStyle(bool);
    int16_t GetWallStyle() const;
    // The next part along the ring of parts that is a portal with a portal
    // tree; null when the ring comes back to this part.
    cXPortal* GetOtherSide();

    // Ids below 1 are ignored; the table grows with undefined entries.
    void SetRouteScore(int16_t id, float v);
    // 0.0 for an id below 1 or beyond the table.
    float GetRouteScore(int16_t id) const;
    int32_t CountRouteScores() const { return int32_t(fRouteScoreTable.size()); }

    // The smallest id from 1 to 9999 that no person and no portal holds in
    // data field 6; 0 when all are taken.
    static int16_t FindAvailRouteID(ObjectModule* module);
    static bool InitPortalRoute(ObjectModule* module, cXObject* person, cXObject* dest);
    static void ClearRoute(ObjectModule* module, int16_t id, float v);
    // Estimates and taken marks (0.0 to 1100.0) of the route become
    // undefined; no-way and failed marks stay.
    static void ClearRouteScores(ObjectModule* module, int16_t id);
    static void DirtyAllRoutes(ObjectModule* module);
    // The length of the shortest way from this portal to `to` through the
    // lot's portals, cached under this portal's route id; kNoWay when none.
    float GetDistToPortal(cXPortal* to);
    // The portal of the person's room through which the way to target is
    // shortest; null when none or when the person has no route id.
    static cXPortal* FindBestPortal(ObjectModule* module, cXObject* person, cXObject* target);
    static void BeginningPortalTree(ObjectModule* module, cXObject* person, cXPortal* portal);
    static void FailedPortalTree(ObjectModule* module, cXObject* person, cXPortal* portal);

private:
    // Both sides of a portal get the mark; a portal without another side
    // only itself.
    void MarkBothSides(int16_t id, float v);
    // The parts from the lead along the chain, bounded by the module's
    // object count so a broken chain ends.
    template <class Fn>
    void ForEachPart(Fn fn);
    int32_t PartLimit() const;

    std::vector<float> fRouteScoreTable;
};
