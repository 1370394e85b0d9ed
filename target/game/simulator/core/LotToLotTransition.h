// LotToLotTransition: the island's 72 one-way transitions between its 27
// lots. The table is static, filled once per run from the behaviour
// constants 0x2000..0x2009 of the semi-global namespace of type 0xF85F; an
// object holds no data, the lot manager owns one. Prices one transition for
// a neighbour and finds the cheapest route between two lots over the
// transitions the player has used, with its summed costs and its path. The
// search works on 27 nodes on the stack and allocates nothing. A transition
// whose source lot is outside 1..27, or the sixth leaving a lot, takes no
// part in routes; values past the 72nd of a constant table are dropped.
#pragma once

#include <cstdint>

class Neighbor;
class ObjectDataBehaviorConstants;

class LotToLotTransition {
public:
    static constexpr int32_t kNumTransitions = 72;
    static constexpr int32_t kNumLots = 27;
    static constexpr int32_t kMaxTransitionsPerLot = 5;
    static constexpr int32_t kConstantsTypeGUID = 0xF85F;
    // A path buffer holds at least this many bytes: 26 ids and the 0.
    static constexpr int32_t kMinPathBytes = kNumLots;
    static constexpr int32_t kBodySkillIndex = 16;

    struct Transition {
        int16_t m_TimeCost = 0;
        int16_t m_HygieneCost = 0;
        int16_t m_EnergyCost = 0;
        int16_t m_EnergyRequirement = 0;
        int16_t m_BodySkillRequirement = 0;
        int16_t m_MinBodyForDiscount = 0;
        int16_t m_EnergyCostDiscount = 0;
        uint8_t m_SourceLotID = 0;
        uint8_t m_DestinationLotID = 0;
        uint8_t m_TransitionID = 0;
        bool m_IsAvailableToAutonomy = false;

        // The neighbourhood's lot manager has it marked used.
        bool IsAvailable() const;
        // The energy a person of that body skill pays.
        int16_t EnergyFor(int16_t body) const
        {
            return body < m_MinBodyForDiscount ? m_EnergyCost : int16_t(m_EnergyCost - m_EnergyCostDiscount);
        }
    };

    struct LotNode {
        LotNode* m_Prev = nullptr;
        LotNode* m_Next = nullptr;
        int32_t m_CostFunction = 0;
        int16_t m_EnergyCost = 0;
        uint8_t m_LotID = 0;
        uint8_t m_TransitionID = 0;
        uint8_t m_SourceLotID = 0;
        uint8_t m_Status = 0;  // 0 unseen, 1 open, 2 closed
        uint8_t m_TransitionIndexCount = 0;
        uint8_t m_TransitionIndex[kMaxTransitionsPerLot] = {};
    };

    // Fills the table once; without the constants' type the table stays
    // empty for the run.
    static void Initialize();
    // Destination lot of transition id; 0 outside 1..72.
    static int16_t GetTransitionEnd(int16_t id);
    // Zeroes the outputs, then prices transition id for the neighbour when
    // both exist.
    static void GetTransitionCost(int8_t id, int16_t neighborID, int16_t& energy, float& time, int16_t& hygiene);
    // The cheapest route over used transitions; false without one (outputs
    // zero) or without the neighbour (outputs untouched). path, when given,
    // receives the ids in travel order and a 0 (kMinPathBytes at least).
    static bool BuildTransitionList(uint8_t fromLot, uint8_t toLot, int16_t neighborID, int16_t& energy, float& time,
                                    int16_t& hygiene, uint8_t* path);
    // Refreshes every transition's autonomy flag from the lot manager when the
    // neighbour is on the lot and not the selected person.
    static void UpdateAvailability(const Neighbor* neighbor);
    static Transition* FindTransition(Transition* table, uint8_t id);
    static LotNode* FindLotNode(LotNode* nodes, uint8_t lot);

    // The behaviour constants id of the semi-global namespace of type
    // 0xF85F, where the island's tables live; null without them.
    static ObjectDataBehaviorConstants* GetConstants(int16_t id);

    // The record of id after Initialize; null outside 1..72.
    static const Transition* GetTransition(uint8_t id);

    // Empties the table and lets the next Initialize read the constants.
    static void ResetForTest();
    // Sets the record of id (1..72) after Initialize; its id stays id.
    static void SetTransitionForTest(uint8_t id, const Transition& record);
    static void SetTransitionEndForTest(int16_t id, int16_t lot);

private:
    static Transition s_Transitions[kNumTransitions];
    static bool s_Initialized;
};
