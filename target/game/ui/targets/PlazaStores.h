// The six plaza shops, each a screen of the shop class MSOTarget, of which
// the in-level state keeps the one open. Until the shops land these are
// least stand-ins: screens with nothing to show.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class MSOTarget : public UIObjectBase {};
class PlazaStoreBakery : public MSOTarget {};
class PlazaStoreToystore : public MSOTarget {};
class PlazaStoreEmporium : public MSOTarget {};
class PlazaStoreSmoothie : public MSOTarget {};
class PlazaStoreIceCream : public MSOTarget {};
class PlazaStoreCoffee : public MSOTarget {};
