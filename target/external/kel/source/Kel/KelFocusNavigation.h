// Focus navigation between buttons: a button or clip whose instance name
// ends in digits, '_', digits ("b3_7") stands at that column and row of a
// grid, and a direction input moves the focus to the nearest such
// neighbour, climbing out of and entering clips to find one. Also the
// button handlers that a transition of a button's state calls. The
// player's focus members (KelPlayer.h) use these.
#pragma once

#include "target/external/kel/include/kel/KelInput.h"

class KelCIH;
class OvStringC;

// The column and row a grid name gives; false for any other name, with
// nothing written. Either pointer may be null.
bool _getCharacterGridPosition(const OvStringC& name, int* column, int* row);
// How far the candidate lies in the direction of type from (column, row):
// the distance along it plus ten times the distance across; -1 for a
// candidate not in that direction and for a type that is not a direction.
float _getButtonScore(KelInputType type, int column, int row, int candidateColumn, int candidateRow);
// The grid-named button of container nearest to current in the direction
// of type (without current, the first one met), entering clips it finds
// and climbing to the parent when the container has none; ties go to the
// member met first in the member dictionary. Null when there is none.
KelCIH* _getBestButton(KelInputType type, KelCIH* container, KelCIH* current);
// The button event flags of a button's transition bits, several at once.
int _ActionConditionFlagToActionEventFlags(int transitions);

// The handlers a button's events call, with the input state of the call.
struct KelButtonInputFlag {
    int nFlag;
    const char* pName;
    KelInputState eState;
};
extern const KelButtonInputFlag _aInputFlags[7];
