#pragma once

#include "Exception.h"

// A root of its own under the program's base exception: "GenReport 01" no grid given,
// "GenReport 02" print without a grid, "GenReport 03" preview without a grid; a page asked for
// outside the report; a device that cannot be painted or a file that cannot be written, with a
// Swedish text the person can read.
KV_EXCEPTION(EReportError, Exception)
