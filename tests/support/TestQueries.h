#pragma once

#include "Database.h"

#include <functional>

// The message of the E that f raises, or the empty text when it raises none.
template <typename E> QString ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QString();
}

// The number of rows in a table of the diary.
inline int RowCount(TDatabase* db, const QString& table)
{
    TQuery q(db);
    q.SQL() << QStringLiteral("select count(*) from ") + table;
    q.Open();
    return q.Fields(0).toInt();
}
