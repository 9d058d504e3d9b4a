#pragma once

// The value edits in one include.
#include "LumoCustomEdit.h"
#include "NumericalEdit.h"
#include "RepsEdit.h"
