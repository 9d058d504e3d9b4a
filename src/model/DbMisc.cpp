#include "DbMisc.h"

#include "OrvelUtilNumeric.h"
#include "OrvelUtilString.h"
#include "OrvelUtilTimeDate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <QHash>
#include <initializer_list>

namespace
{

// Fills each "%s" in turn, so the message texts stay readable as written and a name that happens
// to contain "%1" is not taken for a placeholder.
QString Fmt(const char* templ, std::initializer_list<QString> args)
{
    const QString t = QString::fromUtf8(templ);
    QString result;
    auto arg = args.begin();
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('%') && i + 1 < t.size() && t[i + 1] == QLatin1Char('s') &&
            arg != args.end()) {
            result += *arg++;
            ++i;
        } else {
            result += t[i];
        }
    }
    return result;
}

// Blanks are spaces and control characters, as everywhere the program decides whether a field
// was given.
QString TrimBlanks(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b].unicode() <= ' ')
        ++b;
    while (e > b && text[e - 1].unicode() <= ' ')
        --e;
    return text.mid(b, e - b);
}

[[noreturn]] void ThrowInvalidValue(const QString& name, const QString& shown)
{
    throw EDbMiscErrorInvalidValue(Fmt("Parameter %s tillåter ej detta värde (%s)", {name, shown}));
}

// The blank mask an empty date edit yields.
const QString EmptyDateMask = QStringLiteral("    -  -  ");

} // namespace

TQuery* CheckQuery(TDataSet* query)
{
    if (!query)
        throw EDbMiscError(QStringLiteral("Query är nil"));
    auto* q = dynamic_cast<TQuery*>(query);
    if (!q)
        throw EDbMiscErrorInvalidType(QStringLiteral("Query är fel typ"));
    return q;
}

void AddSql(TDataSet* query, const QString& line)
{
    CheckQuery(query)->SQL().append(line);
}

void SetParam(TDataSet* query, const QString& name, int kind, bool nullAllowed, const QString& value)
{
    TQuery* q = CheckQuery(query);
    if (value.isEmpty()) {
        // The item builders write "null" themselves; reaching here with null allowed is a bug.
        if (nullAllowed)
            throw EDbMiscError(QStringLiteral("Ogiltigt internt funktionsanrop"));
        if (kind != dvkText)
            ThrowInvalidValue(name, QStringLiteral("<Empty>"));
        // Text columns that never hold null keep "not given" as one space; reading trims it away.
        q->SetParamString(name, QStringLiteral(" "));
        return;
    }
    switch (kind) {
    case dvkText:
        q->SetParamString(name, value);
        return;
    case dvkFloat: {
        double v = 0;
        if (!TOrvelUtilNumeric::TryStrToFloat(value, v))
            ThrowInvalidValue(name, value);
        q->SetParamFloat(name, v);
        return;
    }
    case dvkInteger:
    case dvkFlag: {
        int v = 0;
        if (!TOrvelUtilNumeric::TryStrToInt(value, v))
            ThrowInvalidValue(name, value);
        q->SetParamInteger(name, v);
        return;
    }
    case dvkDate: {
        QDate d;
        if (!TOrvelUtilTimeDate::TryStrToDate(value, d))
            ThrowInvalidValue(name, value);
        q->SetParamDate(name, d);
        return;
    }
    default:
        throw EDbMiscError(Fmt("Ogiltig parameter typ för parameter %s", {name}));
    }
}

void AddValueItem(TDataSet* query, const QString& name, int kind, QChar separator, bool nullAllowed,
                  const QString& value)
{
    TQuery* q = CheckQuery(query);
    // Only the truly empty text is "not given" here: blanks reach SetParam and are judged by kind.
    if (value.isEmpty() && nullAllowed) {
        AddSql(q, QStringLiteral("null") + separator);
        return;
    }
    AddSql(q, QLatin1Char(':') + name + separator);
    SetParam(q, name, kind, nullAllowed, value);
}

void AddSetItem(TDataSet* query, const QString& column, const QString& name, const QString& suffix,
                bool nullAllowed, const QString& value, int kind)
{
    TQuery* q = CheckQuery(query);
    if (nullAllowed && TrimBlanks(value).isEmpty()) {
        AddSql(q, column + QStringLiteral(" = null") + suffix);
        return;
    }
    AddSql(q, column + QStringLiteral(" = :") + name + suffix);
    // An update names many columns; the message says which one, and keeps its class so callers
    // can still tell a refused value from a misuse.
    const QString where = Fmt(". Kolumn: %s", {column});
    try {
        SetParam(q, name, kind, nullAllowed, value);
    } catch (const EDbMiscErrorInvalidValue& e) {
        throw EDbMiscErrorInvalidValue(e.Message() + where);
    } catch (const EDbMiscError& e) {
        throw EDbMiscError(e.Message() + where);
    }
}

QString GetFieldText(TDataSet* query, const QString& field, int kind)
{
    TQuery* q = CheckQuery(query);
    if (!q->Active())
        throw EDbMiscErrorNotActive(QStringLiteral("SQL-frågan ej aktiv"));
    return ValueFieldText(q->Field(field), kind);
}

namespace
{
// A stored value as the cache of texts knows it: its kind of field, its type and its bits, or the
// text itself for a short text.
struct TValueKey {
    int Kind;
    int Type;
    quint64 Bits;
    QString Text;
    bool operator==(const TValueKey& other) const
    {
        return Kind == other.Kind && Type == other.Type && Bits == other.Bits && Text == other.Text;
    }
};

size_t qHash(const TValueKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.Kind, key.Type, key.Bits, key.Text);
}

// The key of a value whose text is worth sharing; false for long texts and other types.
bool ValueKey(const QVariant& value, int kind, TValueKey& key)
{
    key.Kind = kind;
    key.Type = value.typeId();
    key.Bits = 0;
    switch (key.Type) {
    case QMetaType::Double: {
        const double number = value.toDouble();
        std::memcpy(&key.Bits, &number, sizeof number);
        return true;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        key.Bits = quint64(value.toLongLong());
        return true;
    case QMetaType::QDate:
        key.Bits = quint64(value.toDate().toJulianDay());
        return true;
    case QMetaType::QString:
        key.Text = value.toString();
        return key.Text.size() <= 40;
    default:
        return false;
    }
}

QString ComputedFieldText(const QVariant& value, int kind)
{
    if (kind == dvkFloat && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)) {
        // Rounded straight from the number: its shortest text read back is the same number, so
        // the detour through text gave this result at several times the cost of a search row.
        const double number = value.toDouble();
        if (!std::isfinite(number))
            throw EConvertError(QStringLiteral("Kunde inte beräkna StrToStrDec för %1").arg(number));
        return TOrvelUtilString::FloatToStrDec(number, 2);
    }
    const QString text = TrimBlanks(TQuery::ValueText(value));
    if (kind == dvkFloat && !text.isEmpty())
        return TOrvelUtilString::StrToStrDec(text, 2);
    return text;
}
} // namespace

QString ValueFieldText(const QVariant& value, int kind)
{
    if (value.isNull())
        return QString();
    // A diary holds few distinct dates, pulses, weights and places, and every session read keeps
    // its texts: the rows share one copy of each text (a tenth of a listed session's memory), and
    // a repeated value is not formatted again.
    thread_local QHash<TValueKey, QString> shared;
    TValueKey key;
    if (!ValueKey(value, kind, key))
        return ComputedFieldText(value, kind);
    const auto known = shared.constFind(key);
    if (known != shared.cend())
        return known.value();
    QString text = ComputedFieldText(value, kind);
    // Bounded: a diary of many distinct values starts over rather than growing without end.
    if (shared.size() >= 200000)
        shared.clear();
    shared.insert(key, text);
    return text;
}

QString NumberParams(TQuery& query, const QList<int>& numbers)
{
    QString list = QStringLiteral("(");
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const QString name = QStringLiteral("n%1").arg(i);
        if (i > 0)
            list += QStringLiteral(", ");
        list += QLatin1Char(':') + name;
        query.SetParamInteger(name, numbers[i]);
    }
    return list + QLatin1Char(')');
}

void AddSearch(TDataSet* query, const QString& column, int op, bool nullAllowed, const QString& value,
               int kind, const QString& name)
{
    TQuery* q = CheckQuery(query);
    const bool isText = kind == dvkText;
    if ((!isText && op >= dsoContains && op <= dsoStartsWith) || (isText && op > dsoEqual))
        throw EDbMiscError(Fmt("Ogiltig operator. Kolumn: %s", {column}));
    if (kind == dvkFloat && op == dsoEqual)
        throw EDbMiscError(Fmt("Jämförelser med flyttal är osäkra. Kolumn: %s", {column}));

    if (value.isEmpty() || (kind == dvkDate && value == EmptyDateMask))
        return;

    if (value == QLatin1String("!")) {
        if (nullAllowed)
            AddSql(q, QStringLiteral("and ") + column + QStringLiteral(" is null"));
        else if (isText)
            AddSql(q, QStringLiteral("and ") + column + QStringLiteral(" = ' '"));
        else
            throw EDbMiscError(Fmt("Varken null eller tom kan sökas. Kolumn: %s", {column}));
        return;
    }
    if (value == QLatin1String("*")) {
        if (nullAllowed)
            AddSql(q, QStringLiteral("and ") + column + QStringLiteral(" is not null"));
        else if (isText)
            AddSql(q, QStringLiteral("and ") + column + QStringLiteral(" <> ' '"));
        else
            throw EDbMiscError(Fmt("Varken icke-null eller icke-tom kan sökas. Kolumn: %s", {column}));
        return;
    }

    QString opText;
    QString bound = value;
    switch (op) {
    case dsoContains:
        opText = QStringLiteral("like");
        bound = QLatin1Char('%') + value + QLatin1Char('%');
        break;
    case dsoEndsWith:
        opText = QStringLiteral("like");
        bound = QLatin1Char('%') + value;
        break;
    case dsoStartsWith:
        opText = QStringLiteral("like");
        bound = value + QLatin1Char('%');
        break;
    case dsoEqual:
        opText = QStringLiteral("=");
        break;
    case dsoAtLeast:
        opText = QStringLiteral(">=");
        break;
    case dsoGreater:
        opText = QStringLiteral(">");
        break;
    case dsoAtMost:
        opText = QStringLiteral("<=");
        break;
    case dsoLess:
        opText = QStringLiteral("<");
        break;
    default:
        throw EDbMiscError(Fmt("Ogiltig operatortyp. Kolumn: %s", {column}));
    }
    if (op <= dsoStartsWith) {
        // The server gives a pattern the type of the column it is matched against, so a text as
        // long as the column and its wildcards would not fit. The pattern is declared at its own
        // length instead.
        AddSql(q, QStringLiteral("and ") + column + QLatin1Char(' ') + opText + QStringLiteral(" cast(:") + name +
                      QStringLiteral(" as varchar(") + QString::number(std::max<qsizetype>(1, bound.size())) +
                      QStringLiteral("))"));
    } else {
        AddSql(q, QStringLiteral("and ") + column + QLatin1Char(' ') + opText + QLatin1Char(':') + name);
    }

    // The search checks its criteria before building, so an unreadable value here is a program
    // fault and surfaces as the platform's own conversion error.
    switch (kind) {
    case dvkText:
        q->SetParamString(name, bound);
        break;
    case dvkFloat:
        q->SetParamFloat(name, TOrvelUtilNumeric::StrToFloat(bound));
        break;
    case dvkInteger:
        q->SetParamInteger(name, TOrvelUtilNumeric::StrToInt(bound));
        break;
    case dvkDate:
        q->SetParamDate(name, TOrvelUtilTimeDate::StrToDate(bound));
        break;
    default:
        throw EDbMiscError(Fmt("Ogiltig parametertyp. Kolumn: %s", {column}));
    }
}

void AddOneOf(TDataSet* query, const QString& column, const QString& prefix, const QStringList* values)
{
    TQuery* q = CheckQuery(query);
    if (!values)
        throw EDbMiscErrorInvalidValue(QStringLiteral("Parameter är nil"));
    if (column.isEmpty())
        throw EDbMiscErrorInvalidValue(Fmt("Ogiltigt kolumnnams (%s)", {column}));
    const qsizetype n = values->size();
    if (n == 0)
        return;
    if (n == 1) {
        AddSql(q, QStringLiteral("and ") + column + QStringLiteral(" = :") + prefix);
        q->SetParamString(prefix, values->at(0));
        return;
    }
    for (qsizetype i = 0; i < n; ++i) {
        const QString param = prefix + QString::number(i);
        const QString compare = column + QStringLiteral(" = :") + param;
        if (i == 0)
            AddSql(q, QStringLiteral("and (") + compare);
        else if (i < n - 1)
            AddSql(q, QStringLiteral("or ") + compare);
        else
            AddSql(q, QStringLiteral("or ") + compare + QLatin1Char(')'));
        q->SetParamString(param, values->at(i));
    }
}
