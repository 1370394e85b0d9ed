/*
 * Holds the explicit instantiations that match the header's extern template declarations.
 */
#include "target/game/simulator/core/cArray.h"

template class c2DArray<uint8_t>;
template class c2DArray<uint16_t>;
template class c2DArray<TileWallStorage>;
template class cArray<uint8_t>;
template class cArray<uint16_t>;
template class cArray<TileWallStorage>;
