#pragma once

#include "Exception.h"

// The utility layer's own tree, beside the program's. Messages are the Swedish or English texts
// the operations name; callers decide what the user reads.
KV_EXCEPTION(ELumoUtilsError, Exception)
KV_EXCEPTION(ETimeError, ELumoUtilsError)
KV_EXCEPTION(EDistError, ELumoUtilsError)
KV_EXCEPTION(EGridError, ELumoUtilsError)
KV_EXCEPTION(ECalendarError, ELumoUtilsError)
KV_EXCEPTION(ECheckListBox, ELumoUtilsError)
KV_EXCEPTION(EStringError, ELumoUtilsError)
KV_EXCEPTION(EControlError, ELumoUtilsError)
