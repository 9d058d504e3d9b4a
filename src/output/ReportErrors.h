#pragma once

#include "VitrakExceptions.h"

// "GenReport 01" no grid given, "GenReport 02" print without a grid, "GenReport 03" preview
// without a grid; a page asked for outside the report, a device that cannot be painted.
KV_EXCEPTION(EReportError, EVitrakError)
