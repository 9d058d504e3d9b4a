#pragma once

#include "Database.h"
#include "Exception.h"

#include <QString>
#include <QStringList>

// Statements are built line by line on a query object, with every value arriving as a text in the
// program-wide formats and bound by name. The module's exceptions form a tree of their own beside
// the program's.
KV_EXCEPTION(EDbMiscError, Exception)
KV_EXCEPTION(EDbMiscErrorInvalidType, EDbMiscError)
KV_EXCEPTION(EDbMiscErrorNotActive, EDbMiscError)
KV_EXCEPTION(EDbMiscErrorInvalidValue, EDbMiscError)

// Kinds and operators travel as plain numbers in calls, so the operations take int and refuse
// numbers outside these lists with their own messages.
enum TDbValueKind { dvkText = 0, dvkFloat = 1, dvkInteger = 2, dvkDate = 3, dvkFlag = 4 };

enum TDbSearchOp {
    dsoContains = 0,
    dsoEndsWith = 1,
    dsoStartsWith = 2,
    dsoEqual = 3,
    dsoAtLeast = 4,
    dsoGreater = 5,
    dsoAtMost = 6,
    dsoLess = 7
};

// The query behind the data set; EDbMiscError for none, EDbMiscErrorInvalidType for a data set
// that is not an SQL query.
TQuery* CheckQuery(TDataSet* query);

void AddSql(TDataSet* query, const QString& line);

// Binds name from value. An empty value means "not given": a single space for a text column that
// never holds null, refused for the other kinds, and a misuse when null is allowed (the caller
// writes "null" into the statement instead).
void SetParam(TDataSet* query, const QString& name, int kind, bool nullAllowed, const QString& value);

// One item of an insert's value list; separator is ',' or, for the last item, ')'.
void AddValueItem(TDataSet* query, const QString& name, int kind, QChar separator, bool nullAllowed,
                  const QString& value);

// One assignment of an update; suffix is "," or, for the last assignment, " ".
void AddSetItem(TDataSet* query, const QString& column, const QString& name, const QString& suffix,
                bool nullAllowed, const QString& value, int kind);

// The field of the open query's current row as text; floats with two decimals, null as empty.
QString GetFieldText(TDataSet* query, const QString& field, int kind);
// The text GetFieldText gives for a value already read from a row.
QString ValueFieldText(const QVariant& value, int kind);

// "(:n0, :n1, ...)" with the numbers bound, for an in list; at most a few hundred numbers, well
// below the engine's limit on the length of such a list.
QString NumberParams(TQuery& query, const QList<int>& numbers);

// One "and ..." condition of a search whose where line is always true. "!" asks for values not
// given, "*" for values given; an empty value (or the blank date mask) adds nothing.
void AddSearch(TDataSet* query, const QString& column, int op, bool nullAllowed, const QString& value,
               int kind, const QString& name);

// "and column = :prefix" for one value, "and (column = :prefix0 ... or column = :prefixN-1)" for
// several; nothing for none.
void AddOneOf(TDataSet* query, const QString& column, const QString& prefix, const QStringList* values);
