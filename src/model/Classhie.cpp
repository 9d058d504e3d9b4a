/*
 * TActivity is the base of every session kind. It holds the TrainingSession columns as texts,
 * checks them in its setters, and writes them, together with the kind, detail, link and pulse-zone
 * rows that subclass hooks build, through Transacted. Transacted uses a savepoint inside an open
 * transaction and puts back the object's earlier state on failure; Update also matches the stored
 * record version, so a change made by another program is refused. Search support builds the select
 * list and conditions, and RunSearch turns rows into found sessions whose comments stay pending
 * until TCommentSource reads them in batches, in result order, through TFoundOrder. Summary and
 * series methods add per-date values by year or into date buckets.
 */
#include "Classhie.h"

#include "ActivityName.h"
#include "DbMisc.h"
#include "LumoUtils.h"
#include "SearchParams.h"
#include "TextLength.h"

#include <cmath>

namespace
{

using Num = TOrvelUtilNumeric;
using Str = TOrvelUtilString;
using TD = TOrvelUtilTimeDate;

// Message identifier padded to two digits: 17 gives "Classhie 17".
QString Msg(int number)
{
    return QStringLiteral("Classhie ") + Str::PadLeft(QString::number(number), 2, QLatin1Char('0'));
}

// The running sums of a summary travel as texts, as the totals shown later do.
QString SumText(double value)
{
    // Fixed notation with the shortest precision writes the fewest digits that read back as the
    // same double, never with an exponent: 12.5 gives "12.5".
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Month and day of one date compared with another: negative, zero or positive.
int CompareDay(int m1, int d1, int m2, int d2)
{
    // Month decides first, then day: (3,15) against (3,20) gives -5, and (4,1) against (3,30)
    // gives 1.
    return m1 != m2 ? m1 - m2 : d1 - d2;
}

} // namespace

// An empty table name is replaced by "Default".
TActivity::TActivity(const QString& code, const QString& tableName) : m_tableName(tableName), m_code(code)
{
    if (m_tableName.isEmpty())
        m_tableName = QStringLiteral("Default");
}

// ---- setters and getters ----

void TActivity::SetMain(const QString& date, const QString& place, const QString& comment, const QString& weight)
{
    // Date, place length and weight are all checked before any field is written, so a refused
    // value leaves the session unchanged. An explicit comment also ends any pending read of the
    // stored one.
    TD::StrToDate(date);
    if (TextLength::Characters(place) > MaxPlaceLength)
        throw EActivityError(TextLength::TooLong(QStringLiteral("Platsen"), MaxPlaceLength));
    const QString w = NormalizeDecimal(weight);
    m_date = date;
    m_place = place;
    m_comment = comment;
    m_commentPending = false;
    m_weight = w;
}

// Stored as given, without checks.
void TActivity::SetPulse(const QString& rest, const QString& average, const QString& maximum)
{
    m_restPulse = rest;
    m_avgPulse = average;
    m_maxPulse = maximum;
}

void TActivity::SetCalories(const QString& text)
{
    // Parsed only so that a non-number raises; empty means no value.
    if (!text.isEmpty())
        Num::StrToInt(text);
    m_calories = text;
}

void TActivity::SetWeather(int weather, int windDir, const QString& windSpeed)
{
    // Weather must be -1..13 and wind direction -1..8. Both are kept as texts and parsed back by
    // the getters.
    if (weather < -1 || weather > 13)
        throw EActivityError(Msg(17));
    if (windDir < -1 || windDir > 8)
        throw EActivityError(Msg(18));
    const QString speed = NormalizeDecimal(windSpeed);
    m_weather = QString::number(weather);
    m_windDir = QString::number(windDir);
    m_windSpeed = speed;
}

// Parsed first so that a non-number raises, then stored in normalized form.
void TActivity::SetTemperature(const QString& text)
{
    if (!text.isEmpty())
        Num::StrToFloat(text);
    m_temperature = NormalizeDecimal(text);
}

// Quality must be -1..2; the hours are stored unchecked.
void TActivity::SetRest(int quality, const QString& hours)
{
    if (quality < -1 || quality > 2)
        throw EActivityError(Msg(19));
    m_restQuality = QString::number(quality);
    m_restHours = hours;
}

void TActivity::SetKindComment(const QString& text)
{
    // Longer comments are cut to 250 by TextLength::Left, not refused.
    m_kindComment = TextLength::Left(text, 250);
}

// Every check comes before any change, and a pulse table is required. Pairs whose zone no longer
// exists are dropped together, so ids and values stay aligned: ids [4,7] with 7 gone keep only 4
// and its value.
void TActivity::SetZoneValues(const QList<int>* ids, const QList<int>* values)
{
    if (!ids)
        throw EActivityError(Msg(21));
    if (!values)
        throw EActivityError(Msg(22));
    if (!m_pulses)
        throw EActivityError(Msg(23));
    if (ids->size() != values->size())
        throw EActivityError(Msg(24));
    for (const int v : *values)
        if (v < 0 || v > 100)
            throw EActivityError(Msg(25));
    QList<int> keptIds;
    QList<int> keptValues;
    for (qsizetype i = 0; i < ids->size(); ++i) {
        if (ZoneExists(ids->at(i))) {
            keptIds << ids->at(i);
            keptValues << values->at(i);
        }
    }
    m_zoneIds = keptIds;
    m_zoneValues = keptValues;
}

// Returns the number of pairs copied out.
int TActivity::GetZoneValues(QList<int>& ids, QList<int>& values) const
{
    ids = m_zoneIds;
    values = m_zoneValues;
    return int(m_zoneIds.size());
}

QString TActivity::GetActivityName() const
{
    // Empty without a names table; an unknown code raises through NameOfCode.
    return m_names ? m_names->NameOfCode(m_code) : QString();
}

int TActivity::GetWeather() const
{
    return Num::StrToInt(m_weather);
}

int TActivity::GetWindDir() const
{
    return Num::StrToInt(m_windDir);
}

int TActivity::GetRestQuality() const
{
    return Num::StrToInt(m_restQuality);
}

// ---- helpers ----

QString TActivity::NormalizeDecimal(const QString& text)
{
    // Drops every character at or below a space, so "1 2" becomes "12". A lone "." is refused,
    // ".5" becomes "0.5" and "5." becomes "5.0" before StrToStrDec formats the result with 1 as
    // its argument.
    QString t;
    t.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() > ' ')
            t += c;
    if (t.isEmpty())
        return t;
    if (t == QLatin1String("."))
        throw EConvertError(QStringLiteral("'.' is not a valid floating point value"));
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    if (t.endsWith(QLatin1Char('.')))
        t.append(QLatin1Char('0'));
    return Str::StrToStrDec(t, 1);
}

// Blank passes. Otherwise the text must be a whole number from 0 up to maximum, where -1 means no
// upper bound: "12" with maximum 10 raises.
void TActivity::CheckCountText(const QString& text, int maximum)
{
    if (IsBlank(text))
        return;
    int v = 0;
    if (!Num::TryStrToInt(text, v) || v < 0 || (maximum != -1 && v > maximum))
        throw EConvertError(text);
}

// Like CheckCountText, but for decimals, and the maximum always applies.
void TActivity::CheckAmountText(const QString& text, double maximum)
{
    if (IsBlank(text))
        return;
    double v = 0;
    if (!Num::TryStrToFloat(text, v) || v < 0 || v > maximum)
        throw EConvertError(text);
}

// Uses the same character test as NormalizeDecimal, so spaces and control characters count as
// blank.
bool TActivity::IsBlank(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > ' ')
            return false;
    return true;
}

// Every statement needs a database; without one it raises before any SQL is built.
TQuery TActivity::NewQuery() const
{
    if (!m_database)
        throw EActivityError(QStringLiteral("Database not set"));
    return TQuery(m_database);
}

// An empty statement means a hook built nothing, and it is skipped. Otherwise exactly one row must
// change, or the transaction is undone.
void TActivity::ExecOneRow(TQuery& q)
{
    if (q.SQL().isEmpty())
        return;
    q.ExecSQL();
    if (q.RowsAffected() != 1)
        throw EActivityError(Msg(1) + QStringLiteral(". RowsAffected: ") + QString::number(q.RowsAffected()));
}

// No row count check, for deletes that may match no rows or many.
void TActivity::ExecAny(TQuery& q)
{
    if (!q.SQL().isEmpty())
        q.ExecSQL();
}

// ---- persistence ----

void TActivity::Transacted(const std::function<void(TQuery&)>& work, bool restoreOnFailure)
{
    TQuery q = NewQuery();
    // A caller that already runs a transaction (a batch of saves) keeps it; a savepoint still lets
    // this session's rows go as one.
    const bool nested = m_database->InTransaction();
    // The snapshot is taken before any work, so a failure also undoes changes the work made to
    // fields, such as the m_version set by readOwnVersion.
    const std::unique_ptr<TActivity> before = restoreOnFailure ? Clone() : nullptr;
    auto statement = [&q](const QString& sql) {
        q.Clear();
        q.SQL() << sql;
        q.ExecSQL();
    };
    // A fixed savepoint name works because the savepoint is released or rolled back before
    // Transacted returns.
    if (nested)
        statement(QStringLiteral("savepoint KvSession"));
    else
        m_database->StartTransaction();
    try {
        work(q);
        q.Clear();
        if (nested)
            statement(QStringLiteral("release savepoint KvSession only"));
        else
            m_database->Commit();
    } catch (...) {
        // Undoes only this session's rows when nested; the caller's earlier work in its
        // transaction stays.
        try {
            if (nested)
                statement(QStringLiteral("rollback to savepoint KvSession"));
            else
                m_database->Rollback();
        } catch (const Exception&) {
            // The first failure is the one worth reporting.
        }
        if (before)
            CopyFrom(*before);
        throw;
    }
}

// PulseNr is the 1-based position in the list, and a skipped zone still uses up its position: ids
// [4,7,9] with 7 gone store PulseNr 1 and 3.
void TActivity::InsertZoneValues(TQuery& q)
{
    if (!m_pulses)
        return;
    for (qsizetype i = 0; i < m_zoneIds.size(); ++i) {
        if (!ZoneExists(m_zoneIds[i]))
            continue;
        q.Clear();
        q.SQL() << QStringLiteral("insert into TrainingSessionPulse")
                << QStringLiteral("(SessionNr, PulseNr, PulseId, PulseValue)") << QStringLiteral("values(:snr,");
        q.SetParamInteger(QStringLiteral("snr"), m_sessionNr);
        AddValueItem(&q, QStringLiteral("pnr"), dvkInteger, QLatin1Char(','), false, QString::number(i + 1));
        AddValueItem(&q, QStringLiteral("pid"), dvkInteger, QLatin1Char(','), false, QString::number(m_zoneIds[i]));
        AddValueItem(&q, QStringLiteral("pva"), dvkInteger, QLatin1Char(')'), false,
                     QString::number(m_zoneValues[i]));
        ExecOneRow(q);
    }
}

// The main row goes first, then the kind, detail and link rows the hooks build, then the zone
// rows. BeforeSave runs inside the transaction, so the snapshot undoes its changes if anything
// fails.
void TActivity::Insert()
{
    Transacted(
        [this](TQuery& q) {
            BeforeSave();
            q.Clear();
            q.SQL() << QStringLiteral("insert into TrainingSession")
                    << QStringLiteral("(SessionNr, SessionDate, SessionActivity,")
                    << QStringLiteral(" SessionPlace, SessionWeight, SessionRestPulse,")
                    << QStringLiteral(" SessionAvgPulse, SessionMaxPulse, SessionCalorie,")
                    << QStringLiteral(" SessionWeather, SessionTemperature, SessionWindDir,")
                    << QStringLiteral(" SessionWind, SessionSleepQuality, SessionSleepDuration,")
                    << QStringLiteral(" SessionComment)") << QStringLiteral("values(:snr,");
            q.SetParamInteger(QStringLiteral("snr"), m_sessionNr);
            const QChar c(QLatin1Char(','));
            AddValueItem(&q, QStringLiteral("sd"), dvkDate, c, false, m_date);
            AddValueItem(&q, QStringLiteral("sa"), dvkText, c, false, m_code);
            AddValueItem(&q, QStringLiteral("sp"), dvkText, c, false, m_place);
            AddValueItem(&q, QStringLiteral("sw"), dvkFloat, c, true, m_weight);
            AddValueItem(&q, QStringLiteral("srp"), dvkInteger, c, true, m_restPulse);
            AddValueItem(&q, QStringLiteral("sap"), dvkInteger, c, true, m_avgPulse);
            AddValueItem(&q, QStringLiteral("smp"), dvkInteger, c, true, m_maxPulse);
            AddValueItem(&q, QStringLiteral("sca"), dvkInteger, c, true, m_calories);
            AddValueItem(&q, QStringLiteral("swe"), dvkInteger, c, false, m_weather);
            AddValueItem(&q, QStringLiteral("ste"), dvkFloat, c, true, m_temperature);
            AddValueItem(&q, QStringLiteral("swd"), dvkInteger, c, false, m_windDir);
            AddValueItem(&q, QStringLiteral("sww"), dvkFloat, c, true, m_windSpeed);
            AddValueItem(&q, QStringLiteral("ssq"), dvkInteger, c, false, m_restQuality);
            AddValueItem(&q, QStringLiteral("ssd"), dvkFloat, c, true, m_restHours);
            AddValueItem(&q, QStringLiteral("sc"), dvkText, QLatin1Char(')'), false, m_comment);
            ExecOneRow(q);
            q.Clear();
            BuildInsertKind(q);
            ExecOneRow(q);
            q.Clear();
            BuildInsertDetails(q);
            ExecOneRow(q);
            q.Clear();
            BuildInsertLinks(q);
            ExecOneRow(q);
            InsertZoneValues(q);
            readOwnVersion(q);
        },
        true);
    // Reached only after Transacted succeeds, so a failed insert leaves the state at 0.
    m_state = 2;
}

void TActivity::Update()
{
    Transacted(
        [this](TQuery& q) {
            BeforeSave();
            q.Clear();
            q.SQL() << QStringLiteral("update TrainingSession set");
            const QString c = QStringLiteral(",");
            AddSetItem(&q, QStringLiteral("SessionDate"), QStringLiteral("sd"), c, false, m_date, dvkDate);
            AddSetItem(&q, QStringLiteral("SessionPlace"), QStringLiteral("sp"), c, false, m_place, dvkText);
            AddSetItem(&q, QStringLiteral("SessionWeight"), QStringLiteral("sw"), c, true, m_weight, dvkFloat);
            AddSetItem(&q, QStringLiteral("SessionRestPulse"), QStringLiteral("srp"), c, true, m_restPulse, dvkInteger);
            AddSetItem(&q, QStringLiteral("SessionAvgPulse"), QStringLiteral("sap"), c, true, m_avgPulse, dvkInteger);
            AddSetItem(&q, QStringLiteral("SessionMaxPulse"), QStringLiteral("smp"), c, true, m_maxPulse, dvkInteger);
            AddSetItem(&q, QStringLiteral("SessionCalorie"), QStringLiteral("sca"), c, true, m_calories, dvkInteger);
            AddSetItem(&q, QStringLiteral("SessionWeather"), QStringLiteral("swe"), c, false, m_weather, dvkInteger);
            AddSetItem(&q, QStringLiteral("SessionTemperature"), QStringLiteral("ste"), c, true, m_temperature,
                       dvkFloat);
            AddSetItem(&q, QStringLiteral("SessionWindDir"), QStringLiteral("swd"), c, false, m_windDir, dvkInteger);
            AddSetItem(&q, QStringLiteral("SessionWind"), QStringLiteral("sww"), c, true, m_windSpeed, dvkFloat);
            AddSetItem(&q, QStringLiteral("SessionSleepQuality"), QStringLiteral("ssq"), c, false, m_restQuality,
                       dvkInteger);
            AddSetItem(&q, QStringLiteral("SessionSleepDuration"), QStringLiteral("ssd"), c, true, m_restHours,
                       dvkFloat);
            AddSetItem(&q, QStringLiteral("SessionComment"), QStringLiteral("sc"), QStringLiteral(" "), false,
                       m_comment, dvkText);
            q.SQL() << QStringLiteral("where SessionNr = :snr");
            q.SetParamInteger(QStringLiteral("snr"), m_sessionNr);
            // Another program on the same diary may have saved the session since it was read here;
            // its change is not overwritten unseen.
            if (m_version != 0) {
                q.SQL() << QStringLiteral("and RDB$RECORD_VERSION = :sver");
                q.SetParamInteger(QStringLiteral("sver"), m_version);
            }
            q.ExecSQL();
            // No row with a known version means the session was changed or deleted elsewhere. The
            // raise makes Transacted roll back and restore the object, so the user's edits remain
            // in memory.
            if (q.RowsAffected() == 0 && m_version != 0)
                throw EActivityChanged(QStringLiteral("Passet har ändrats eller tagits bort i ett annat program sedan "
                                                      "det hämtades, så din ändring sparades inte. Det du skrivit "
                                                      "finns kvar; sök fram passet igen för att se den andra ändringen."));
            if (q.RowsAffected() != 1)
                throw EActivityError(Msg(1) + QStringLiteral(". RowsAffected: ") + QString::number(q.RowsAffected()));
            q.Clear();
            BuildUpdateKind(q);
            ExecOneRow(q);
            q.Clear();
            UpdateDetails(q);
            ExecOneRow(q);
            q.Clear();
            UpdateLinks(q);
            ExecOneRow(q);
            q.Clear();
            // Zone rows are replaced as a whole: all are deleted, then the current list is
            // inserted.
            q.SQL() << QStringLiteral("delete from TrainingSessionPulse") << QStringLiteral("where SessionNr = :snr");
            q.SetParamInteger(QStringLiteral("snr"), m_sessionNr);
            ExecAny(q);
            InsertZoneValues(q);
            // The new version lets the next Update from this object pass its own version check.
            readOwnVersion(q);
        },
        true);
}

void TActivity::readOwnVersion(TQuery& q)
{
    // The row's version is the number of the transaction that wrote it: this one.
    q.Clear();
    q.SQL() << QStringLiteral("select CURRENT_TRANSACTION as SessionVersion from RDB$DATABASE");
    q.Open();
    m_version = q.FieldAsInteger(QStringLiteral("SessionVersion"));
    q.Close();
}

// Links go first and the main row last; only the kind row and the main row must match exactly one
// row. Nothing is restored on failure because Delete changes no fields.
void TActivity::Delete()
{
    Transacted(
        [this](TQuery& q) {
            q.Clear();
            BuildDeleteLinks(q);
            ExecAny(q);
            q.Clear();
            BuildDeleteKind(q);
            ExecOneRow(q);
            q.Clear();
            BuildDeleteDetails(q);
            ExecAny(q);
            q.Clear();
            q.SQL() << QStringLiteral("delete from TrainingSessionPulse") << QStringLiteral("where SessionNr = :snr");
            q.SetParamInteger(QStringLiteral("snr"), m_sessionNr);
            ExecAny(q);
            q.Clear();
            q.SQL() << QStringLiteral("delete from TrainingSession") << QStringLiteral("where SessionNr = :snr");
            q.SetParamInteger(QStringLiteral("snr"), m_sessionNr);
            ExecOneRow(q);
        },
        false);
}

// Values go through the setters, so stored data is checked as typed data is, and a refused value
// raises. SetMain clears m_commentPending, so the found flag is set after it.
void TActivity::ReadMainColumns(TQuery& q, TActivity& target, bool found) const
{
    const QString weight = GetFieldText(&q, QStringLiteral("SessionWeight"), dvkFloat);
    // A found row carries no comment; the session reads it when it is first asked for.
    const QString comment = found ? QString() : GetFieldText(&q, QStringLiteral("SessionComment"), dvkText);
    const QString place = GetFieldText(&q, QStringLiteral("SessionPlace"), dvkText);
    const QString date = GetFieldText(&q, QStringLiteral("SessionDate"), dvkDate);
    target.SetMain(date, place, comment, weight);
    target.m_commentPending = found;
    const QString maxPulse = GetFieldText(&q, QStringLiteral("SessionMaxPulse"), dvkInteger);
    const QString avgPulse = GetFieldText(&q, QStringLiteral("SessionAvgPulse"), dvkInteger);
    const QString restPulse = GetFieldText(&q, QStringLiteral("SessionRestPulse"), dvkInteger);
    target.SetPulse(restPulse, avgPulse, maxPulse);
    target.SetCalories(GetFieldText(&q, QStringLiteral("SessionCalorie"), dvkInteger));
    const QString wind = GetFieldText(&q, QStringLiteral("SessionWind"), dvkFloat);
    const QString windDir = GetFieldText(&q, QStringLiteral("SessionWindDir"), dvkInteger);
    const QString weather = GetFieldText(&q, QStringLiteral("SessionWeather"), dvkInteger);
    target.SetWeather(Num::StrToInt(weather), Num::StrToInt(windDir), wind);
    target.SetTemperature(GetFieldText(&q, QStringLiteral("SessionTemperature"), dvkFloat));
    const QString sleep = GetFieldText(&q, QStringLiteral("SessionSleepDuration"), dvkFloat);
    const QString quality = GetFieldText(&q, QStringLiteral("SessionSleepQuality"), dvkInteger);
    target.SetRest(Num::StrToInt(quality), sleep);
    // A select without SessionVersion leaves 0, which turns off the version check in Update.
    target.m_version = q.HasField(QStringLiteral("SessionVersion")) ? q.FieldAsInteger(QStringLiteral("SessionVersion")) : 0;
}

void TActivity::TakeFoundComment(const QString& stored) const
{
    // A result row shows the comment on one line.
    QString comment = stored;
    // Each CR and LF becomes a space, so "a\r\nb" becomes "a  b".
    comment.replace(QLatin1Char('\r'), QLatin1Char(' '));
    comment.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_comment = comment;
    m_commentPending = false;
}

QString TActivity::GetComment() const
{
    // The source fills this session together with following unread ones in the result. The flag is
    // tested again because the source may not list this session.
    if (m_commentPending) {
        if (m_commentSource)
            m_commentSource->Fill(m_sessionNr);
        if (m_commentPending) {
            // A copy of a found session, or one the source no longer lists: its own row.
            TQuery q = NewQuery();
            q.SQL() << QStringLiteral("select SessionComment from TrainingSession") << QStringLiteral("where SessionNr = :snr");
            q.SetParamInteger(QStringLiteral("snr"), m_sessionNr);
            q.Open();
            // With no stored row, the comment becomes empty and is no longer pending.
            TakeFoundComment(q.Eof() ? QString() : GetFieldText(&q, QStringLiteral("SessionComment"), dvkText));
        }
    }
    return m_comment;
}

void TFoundOrder::Add(int sessionNr)
{
    // Records each number's position in the result; a number added twice points to its later
    // position.
    m_position.insert(sessionNr, m_order.size());
    m_order << sessionNr;
}

QList<int> TFoundOrder::Following(int sessionNr, int count, const TUnread& unread) const
{
    QList<int> wanted;
    // A count below 1 starts at 0 and takes every unread session. Otherwise it starts at the given
    // session, and an unknown number gives -1, so nothing is taken. Example: order [5,8,3,9] with
    // 3 read, Following(8,2) gives [8,9]. Sessions no longer listed are skipped.
    for (qsizetype i = count < 1 ? 0 : m_position.value(sessionNr, -1);
         i >= 0 && i < m_order.size() && (count < 1 || wanted.size() < count); ++i) {
        const TActivity* s = m_listed(m_order[i]);
        if (s && unread(*s))
            wanted << m_order[i];
    }
    return wanted;
}

void TActivity::Defer(const TDeferredParts& parts)
{
    // Only comments are attached here; the session is added to the source's order and keeps the
    // source for GetComment.
    if (parts.Comments) {
        parts.Comments->Add(m_sessionNr);
        m_commentSource = parts.Comments;
    }
}

void TCommentSource::Fill(int sessionNr)
{
    // A screen of rows sorted by date mixes every kind, each kind asking from its own place in
    // the result: a small batch keeps that near the rows shown, and a sort over the column still
    // takes the comments in a few thousand statements rather than one per session.
    constexpr int Batch = 64;
    // The batch starts at the asking session and includes it while it is still unread.
    FillSessions(Following(sessionNr, Batch, [](const TActivity& s) { return s.m_commentPending; }));
}

// Keeps only numbers still listed whose comment is still pending.
QList<int> TCommentSource::Unread(const QList<int>& sessionNrs) const
{
    QList<int> wanted;
    for (int nr : sessionNrs)
        if (const TActivity* s = Listed(nr); s && s->m_commentPending)
            wanted << nr;
    return wanted;
}

void TCommentSource::FillSessions(const QList<int>& sessionNrs)
{
    const QList<int> wanted = Unread(sessionNrs);
    if (wanted.isEmpty())
        return;
    TQuery q(m_database);
    q.SQL() << QStringLiteral("select SessionNr, SessionComment from TrainingSession")
            << QStringLiteral("where SessionNr in ") + NumberParams(q, wanted);
    q.Open();
    // Sessions filled meanwhile, or no longer listed, are skipped. A session with no returned row
    // stays pending, and GetComment then reads it alone.
    for (; !q.Eof(); q.Next())
        if (const TActivity* s = Listed(int(q.FieldAsInteger(QStringLiteral("SessionNr")))); s && s->m_commentPending)
            s->TakeFoundComment(GetFieldText(&q, QStringLiteral("SessionComment"), dvkText));
}

void TActivity::Load()
{
    // Any failure while loading puts every field back as it was before the load.
    const std::unique_ptr<TActivity> before = Clone();
    try {
        TQuery q = NewQuery();
        q.SQL() << QStringLiteral("select TrainingSession.*, TrainingSession.RDB$RECORD_VERSION as SessionVersion")
                << QStringLiteral("from TrainingSession") << QStringLiteral("where SessionNr = :snr");
        q.SetParamInteger(QStringLiteral("snr"), m_sessionNr);
        q.Open();
        // The session no longer exists in the table; the raise also triggers the restore.
        if (q.Eof())
            throw EActivityError(Msg(1) + QStringLiteral(". RowsAffected: 0"));
        ReadMainColumns(q, *this, false);
        q.Clear();
        LoadKind(q);
        q.Clear();
        LoadDetails(q);
        q.Clear();
        // Zones are read in PulseNr order, which is list order as InsertZoneValues numbered them.
        q.SQL() << QStringLiteral("select * from TrainingSessionPulse") << QStringLiteral("where SessionNr = :snr")
                << QStringLiteral("order by PulseNr");
        q.SetParamInteger(QStringLiteral("snr"), m_sessionNr);
        q.Open();
        m_zoneIds.clear();
        m_zoneValues.clear();
        for (; !q.Eof(); q.Next()) {
            m_zoneIds << int(q.FieldAsInteger(QStringLiteral("PulseId")));
            m_zoneValues << int(q.FieldAsInteger(QStringLiteral("PulseValue")));
        }
    } catch (...) {
        CopyFrom(*before);
        throw;
    }
    // Set only after a full load, so a failed load keeps the earlier state.
    m_state = 2;
}

// ---- search ----

void TActivity::ReadFoundRow(TQuery& q, TActivity* found) const
{
    if (!found)
        throw EActivityError(Msg(2));
    // The number is set before the main columns, so a refused value still leaves a numbered
    // object, which RunSearch then discards.
    found->SetSessionNr(int(q.FieldAsInteger(QStringLiteral("SessionNr"))));
    ReadMainColumns(q, *found, true);
}

void TActivity::AddSelectList(TQuery& q, const QString& nrColumn)
{
    q.SQL() << QStringLiteral("select ") + nrColumn + QStringLiteral(", SessionDate, SessionActivity,")
            << QStringLiteral("SessionPlace, SessionWeight, SessionRestPulse,")
            << QStringLiteral("SessionAvgPulse, SessionMaxPulse, SessionCalorie,")
            << QStringLiteral("SessionWeather, SessionTemperature, SessionWindDir,")
            << QStringLiteral("SessionWind, SessionSleepQuality, SessionSleepDuration,");
    // A qualified column such as "T.SessionNr" takes the version from T; plain "SessionNr" takes
    // it from TrainingSession. A leading dot does not count as a qualifier. The comment is not
    // selected, which is why found sessions defer it.
    const qsizetype dot = nrColumn.indexOf(QLatin1Char('.'));
    const QString table = dot > 0 ? nrColumn.left(dot) : QStringLiteral("TrainingSession");
    q.SQL() << table + QStringLiteral(".RDB$RECORD_VERSION as SessionVersion");
}

void TActivity::AddCommonConditions(TQuery& q, const TSearchParams& c)
{
    // The weight parameter names are those CheckCriteria reports, so a refused weight is named the
    // same way there. The comment can be searched without being selected.
    AddSearch(&q, QStringLiteral("SessionDate"), dsoAtLeast, false, c.DateFrom, dvkDate, QStringLiteral("sed1"));
    AddSearch(&q, QStringLiteral("SessionDate"), dsoAtMost, false, c.DateTo, dvkDate, QStringLiteral("sed2"));
    AddSearch(&q, QStringLiteral("SessionPlace"), dsoContains, false, c.Place, dvkText, QStringLiteral("sep"));
    AddSearch(&q, QStringLiteral("SessionComment"), dsoContains, false, c.Comment, dvkText, QStringLiteral("sec"));
    AddSearch(&q, QStringLiteral("SessionWeight"), dsoAtLeast, true, c.WeightFrom, dvkFloat, QStringLiteral("sew1"));
    AddSearch(&q, QStringLiteral("SessionWeight"), dsoAtMost, true, c.WeightTo, dvkFloat, QStringLiteral("sew2"));
}

void TActivity::RunSearch(TQuery& q, QList<int>& foundNrs, const QString& orderBy)
{
    // Found objects are put in date and number order here, from the values they hold, which
    // costs far less than the engine sorting whole rows; numbers alone still come sorted.
    if (!m_onFound)
        q.SQL() << orderBy;
    // Sends the statement ahead of the real pass and reads nothing; the count of unreadable rows
    // is left as it was.
    if (m_prefetchOnly) {
        q.Prefetch();
        return;
    }
    m_unreadableRows = 0;
    std::vector<std::unique_ptr<TActivity>> items;
    q.Open();
    try {
        for (; !q.Eof(); q.Next()) {
            const int nr = int(q.FieldAsInteger(QStringLiteral("SessionNr")));
            if (m_onFound) {
                std::unique_ptr<TActivity> item = Create();
                try {
                    ReadFoundRow(q, item.get());
                } catch (const EIBInterBaseError&) {
                    throw;
                } catch (const Exception&) {
                    // A stored value the setters refuse costs this session only; the rest of
                    // the result is still shown, and the caller is told how many were left out.
                    ++m_unreadableRows;
                    continue;
                }
                items.push_back(std::move(item));
            } else {
                foundNrs << nr;
            }
        }
    } catch (...) {
        // The cursor is closed on every exit, before the exception is raised again.
        q.Close();
        throw;
    }
    q.Close();
    // Dates compare as the texts GetFieldText gave, and equal dates go by number. The items are
    // handed out only after the cursor is closed, so the callback never runs with this query open.
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        const int byDate = QString::compare(a->m_date, b->m_date);
        return byDate != 0 ? byDate < 0 : a->m_sessionNr < b->m_sessionNr;
    });
    for (std::unique_ptr<TActivity>& item : items) {
        foundNrs << item->m_sessionNr;
        m_onFound(std::move(item));
    }
}

void TActivity::GetPlaces(QStringList& list) const
{
    PlacesOfCode(m_database, m_code, list);
}

// Static, so it works without a session object. The list is cleared first and gets each distinct
// non-empty place of the code once.
void TActivity::PlacesOfCode(TDatabase* database, const QString& code, QStringList& list)
{
    if (!database)
        throw EActivityError(QStringLiteral("Database not set"));
    list.clear();
    TQuery q(database);
    q.SQL() << QStringLiteral("select distinct SessionPlace from TrainingSession")
            << QStringLiteral("where SessionActivity = :sActivity and") << QStringLiteral("      SessionPlace <> ''");
    q.SetParamString(QStringLiteral("sActivity"), code);
    for (q.Open(); !q.Eof(); q.Next())
        list << GetFieldText(&q, QStringLiteral("SessionPlace"), dvkText);
}

// ---- summaries and goal series ----

void TActivity::AddCountQuery(TQuery& q) const
{
    // Each session of the code gives 1 as TValue, so summing the values counts sessions.
    q.SQL() << QStringLiteral("select SessionDate as TDate, 1 as TValue") << QStringLiteral("from TrainingSession")
            << QStringLiteral("where SessionActivity = '") + m_code + QLatin1Char('\'');
}

void TActivity::AddKindValueQuery(TQuery& q, const QString& column) const
{
    // Joins the kind's table on Nr and leaves out rows where the column is null.
    q.SQL() << QStringLiteral("select SessionDate as TDate, ") + column + QStringLiteral(" as TValue")
            << QStringLiteral("from TrainingSession, ") + m_tableName << QStringLiteral("where SessionNr = Nr and")
            << QStringLiteral("      ") + column + QStringLiteral(" is not null");
}

void TActivity::AddSummaryQuery(TQuery& q, const TVitrakSettingsRec& settings)
{
    // Kinds without an amount of their own are summed as a count of sessions.
    Q_UNUSED(settings)
    AddCountQuery(q);
    // A count has no decimals.
    SetSummaryDecimals(0);
}

double TActivity::SummaryValue(const QString& text, const TVitrakSettingsRec& settings) const
{
    // A value that cannot be parsed raises, and YearlySummary then skips that row.
    Q_UNUSED(settings)
    return Num::StrToFloat(text);
}

void TActivity::FormatSummary(const QString& numberText, const TVitrakSettingsRec& settings, QString& result) const
{
    Q_UNUSED(settings)
    result = Str::FloatToStrDec(Num::StrToFloat(numberText), m_summaryDecimals);
}

void TActivity::YearlySummary(int fromMonth, int fromDay, int toMonth, int toDay, const TVitrakSettingsRec& settings,
                              QList<TSummary>* kindList, QString& totalText)
{
    if (!kindList)
        throw EActivityError(Msg(3));
    // Checked against 1996, a leap year, so 29 February is accepted as a bound.
    if (!TD::IsValidDate(1996, fromMonth, fromDay))
        throw EActivityError(QStringLiteral("Classhie 04. Invalid date: %1-%2").arg(fromMonth).arg(fromDay));
    if (!TD::IsValidDate(1996, toMonth, toDay))
        throw EActivityError(QStringLiteral("Classhie 05. Invalid date: %1-%2").arg(toMonth).arg(toDay));
    kindList->clear();
    QList<double> sums;
    double total = 0;
    TQuery q = NewQuery();
    AddSummaryQuery(q, settings);
    q.SQL() << QStringLiteral("order by SessionDate");
    // From not after to is a span within one year: 3-1..5-31 counts only March to May. Otherwise
    // the span wraps the year end: 11-1..2-28 counts November to February.
    const bool withinYear = CompareDay(fromMonth, fromDay, toMonth, toDay) <= 0;
    int lastYear = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        const QDate date = q.FieldAsDate(QStringLiteral("TDate"));
        const int m = date.month();
        const int d = date.day();
        const bool counted = withinYear ? CompareDay(m, d, fromMonth, fromDay) >= 0 &&
                                              CompareDay(m, d, toMonth, toDay) <= 0
                                        : CompareDay(m, d, fromMonth, fromDay) >= 0 ||
                                              CompareDay(m, d, toMonth, toDay) <= 0;
        if (!counted)
            continue;
        // Rows come in date order, so each year gets one entry. A wrapping span is still split by
        // calendar year, so November and the following January fall in different entries.
        if (kindList->isEmpty() || date.year() != lastYear) {
            lastYear = date.year();
            kindList->append(TSummary{QString::number(lastYear), QStringLiteral("0")});
            sums << 0;
        }
        // The year entry is made before the value is read, so a year whose values all fail still
        // shows 0.
        double amount = 0;
        try {
            amount = SummaryValue(GetFieldText(&q, QStringLiteral("TValue"), dvkFloat), settings);
        } catch (const Exception&) {
            continue; // a stored value that cannot be read adds nothing
        }
        sums.last() += amount;
        total += amount;
    }
    q.Close();
    // The running sums are written as text once, at the end, not at every row.
    for (qsizetype i = 0; i < kindList->size(); ++i)
        FormatSummary(SumText(sums[i]), settings, (*kindList)[i].Value);
    FormatSummary(SumText(total), settings, totalText);
}

// Covers all kinds, and only sessions that have a weight.
void TActivity::WeightSeries(const TPeriod& period, TSeries& series) const
{
    TQuery q = NewQuery();
    q.SQL() << QStringLiteral("select SessionDate, SessionWeight") << QStringLiteral("from TrainingSession")
            << QStringLiteral("where 1 = 1");
    AddSearch(&q, QStringLiteral("SessionDate"), dsoAtLeast, false, period.From, dvkDate, QStringLiteral("sed1"));
    AddSearch(&q, QStringLiteral("SessionDate"), dsoAtMost, false, period.To, dvkDate, QStringLiteral("sed2"));
    q.SQL() << QStringLiteral("and SessionWeight is not null") << QStringLiteral("order by SessionDate");
    series.clear();
    for (q.Open(); !q.Eof(); q.Next())
        series << TSeriesPoint{GetFieldText(&q, QStringLiteral("SessionDate"), dvkDate),
                               q.FieldAsFloat(QStringLiteral("SessionWeight"))};
}

void TActivity::FillSeries(TQuery& q, TSeries& buckets, const std::function<double()>& amount) const
{
    // Buckets must be in ascending Date order, with dates compared as texts. Each bucket takes
    // rows from its Date up to the next bucket's Date, and rows before the first bucket's Date go
    // to the first bucket. The index only moves forward because the rows come in date order.
    if (buckets.isEmpty())
        return;
    qsizetype index = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString date = GetFieldText(&q, QStringLiteral("SessionDate"), dvkDate);
        while (index + 1 < buckets.size() && buckets[index + 1].Date <= date)
            ++index;
        try {
            buckets[index].Value += amount();
        } catch (const Exception&) {
            // An unreadable stored value is skipped, the rest still counts.
        }
    }
}

void TActivity::CountSeries(const TPeriod& period, TSeries& buckets) const
{
    TQuery q = NewQuery();
    q.SQL() << QStringLiteral("select SessionDate") << QStringLiteral("from TrainingSession")
            << QStringLiteral("where SessionActivity = '") + m_code + QLatin1Char('\'');
    AddSearch(&q, QStringLiteral("SessionDate"), dsoAtLeast, false, period.From, dvkDate, QStringLiteral("sed1"));
    AddSearch(&q, QStringLiteral("SessionDate"), dsoAtMost, false, period.To, dvkDate, QStringLiteral("sed2"));
    q.SQL() << QStringLiteral("order by SessionDate");
    // Each session adds 1 to its bucket.
    FillSeries(q, buckets, [] { return 1.0; });
}

// The base kind adds nothing to duration or distance series.
void TActivity::AddDurationSeries(const TPeriod& period, TSeries& buckets) const
{
    Q_UNUSED(period)
    Q_UNUSED(buckets)
}

void TActivity::AddDistanceSeries(const TPeriod& period, TSeries& buckets) const
{
    Q_UNUSED(period)
    Q_UNUSED(buckets)
}

// Only rows with a value in the column are read. The lambda reads the column from q's current row,
// and a value amount cannot parse is skipped by FillSeries.
void TActivity::AddColumnSeries(const TPeriod& period, TSeries& buckets, const QString& column,
                                const std::function<double(const QString&)>& amount) const
{
    TQuery q = NewQuery();
    q.SQL() << QStringLiteral("select SessionDate, ") + column << QStringLiteral("from TrainingSession, ") + m_tableName
            << QStringLiteral("where SessionNr = Nr");
    AddSearch(&q, QStringLiteral("SessionDate"), dsoAtLeast, false, period.From, dvkDate, QStringLiteral("sed1"));
    AddSearch(&q, QStringLiteral("SessionDate"), dsoAtMost, false, period.To, dvkDate, QStringLiteral("sed2"));
    q.SQL() << QStringLiteral("and ") + column + QStringLiteral(" is not null") << QStringLiteral("order by SessionDate");
    FillSeries(q, buckets, [&] { return amount(GetFieldText(&q, column, dvkFloat)); });
}
