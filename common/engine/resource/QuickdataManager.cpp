#include "common/engine/resource/QuickdataManager.h"

EQuickdataManager _quickdataman;
