#pragma once

#include <QtGlobal>

// How many statements this process has run on any diary so far. For checks that an operation
// runs a number of statements that does not grow with the diary.
qint64 StatementsRun();
