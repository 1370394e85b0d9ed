/*
 * Holds the one global level manager that the program shares.
 */
#include "target/game/level/LevelManager.h"

ELevelManager _levelman;
