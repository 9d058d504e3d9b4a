#pragma once

#include <QtGlobal>

// State of an item in a list that is edited in memory and written back as a whole: a deletion only
// marks the item, so the database row goes at the next save.
enum TItemState : quint8 { isNew = 0, isStored = 1, isDeleted = 2 };
