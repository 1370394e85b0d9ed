#include "common/engine/resource/QuickdataManager.h"

constinit EQuickdataManager _quickdataman;
