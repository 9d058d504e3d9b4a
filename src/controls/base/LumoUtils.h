#pragma once

// The value formats of the program in one include: parsing, formatting, time and date texts and
// the shared text tables.
#include "LumoTexts.h"
#include "LumoUtilsErrors.h"
#include "OrvelUtilMisc.h"
#include "OrvelUtilNumeric.h"
#include "OrvelUtilString.h"
#include "OrvelUtilTimeDate.h"
