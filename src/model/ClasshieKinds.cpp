// The simple, time, game and distance families.
#include "Classhie.h"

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

// Comma separates SET items in the update builders; Last goes after the final item, so no comma
// ends the list before the where clause.
const QString Comma = QStringLiteral(",");
const QString Last = QStringLiteral(" ");

// A number text that is zero; unreadable texts are not zero (their setter judges them).
bool IsZero(const QString& text)
{
    // An unreadable text makes TryStrToFloat fail and returns false, so such a text is never
    // treated as zero here; "0.00" reads as 0 and counts as zero.
    double v = 0;
    return Num::TryStrToFloat(text, v) && v == 0;
}

} // namespace

// ---- simple ----

void TSimpleActivity::Search(const TSearchParams& criteria, QList<int>& foundNrs)
{
    // Simple activities have no table of their own, so the search reads only TrainingSession rows
    // whose SessionActivity equals this kind's code.
    TQuery q = NewQuery();
    AddSelectList(q);
    q.SQL() << QStringLiteral("from TrainingSession") << QStringLiteral("where SessionActivity = '") + m_code + QLatin1Char('\'');
    AddCommonConditions(q, criteria);
    RunSearch(q, foundNrs);
}

// ---- time ----

void TTimeActivity::SetDuration(const QString& text)
{
    // A blank or whitespace-only text means no duration and skips the format check below.
    if (IsBlank(text)) {
        m_duration.clear();
        return;
    }
    // The result is discarded; the call only checks the format, and it throws before m_duration is
    // touched, so a refused text leaves the old duration in place.
    TD::Seconds(text); // ETimeError for a text that is no minutes.seconds
    // A zero duration is kept as empty, so it is saved and shown as no value rather than as 0.
    m_duration = IsZero(text) ? QString() : text;
}

// Each Duration text is turned into whole seconds before it is added to the period buckets.
void TTimeActivity::AddDurationSeries(const TPeriod& period, TSeries& buckets) const
{
    AddColumnSeries(period, buckets, QStringLiteral("Duration"),
                    [](const QString& text) { return double(TD::TimeToSeconds(text)); });
}

// Kilocalories divided by the time in minutes, scaled to an hour and rounded to whole numbers: 300
// kcal over 45 minutes gives 300 / 45 * 60 = 400; any conversion error or a time of zero or less
// gives empty.
QString TTimeActivity::CaloriesPerHour(const QString& calories, const QString& time)
{
    try {
        const double kcal = Num::StrToFloat(calories);
        const double minutes = TD::TimeToMinutes(time);
        if (minutes <= 0)
            return QString();
        return Str::FloatToStrDec(kcal / minutes * 60.0, 0);
    } catch (const Exception&) {
        return QString();
    }
}

// The base reads the common session fields first; the duration goes through SetDuration so a
// stored zero comes back empty, and found must really be a TTimeActivity for the cast.
void TTimeActivity::ReadFoundRow(TQuery& q, TActivity* found) const
{
    TActivity::ReadFoundRow(q, found);
    static_cast<TTimeActivity*>(found)->SetDuration(GetFieldText(&q, QStringLiteral("Duration"), dvkFloat));
}

// The mode is the SummaryTime or SummaryGame setting: 0 and 1 sum durations, and any other mode
// reads the text as a plain number, as a count.
double TTimeActivity::TimeSummaryValue(const QString& text, int mode) const
{
    switch (mode) {
    case 0:
    case 1:
        // Whole seconds add up exactly, however the total is made up; hours and minutes of a
        // sum would round differently at an exact half minute.
        return TD::TimeToSeconds(text);
    default:
        return Num::StrToFloat(text);
    }
}

// Turns the summed value back into text for the chosen mode: hours.minutes for 0, whole minutes
// for 1, and a whole number (a count) otherwise.
QString TTimeActivity::TimeSummaryText(const QString& numberText, int mode)
{
    const double value = Num::StrToFloat(numberText);
    switch (mode) {
    case 0: {
        // The sum is whole seconds. A half minute rounds up; whole minutes carry into the hour,
        // so 1.999 hours reads 2.00 and never 1.60.
        const qint64 seconds = std::llround(value);
        // Rounding to the nearest minute is mirrored for negative sums: 5430 s becomes (5430 + 30)
        // / 60 = 91 minutes, and -5430 s becomes -91.
        const qint64 minutes = seconds >= 0 ? (seconds + 30) / 60 : -((-seconds + 30) / 60);
        // Integer hours plus the leftover minutes as hundredths: 91 minutes reads 1 + 31 / 100 =
        // "1.31", and 120 minutes reads "2.00".
        return Str::FloatToStrDec(double(minutes / 60) + double(minutes % 60) / 100.0, 2);
    }
    case 1:
        // Under the default rounding mode nearbyint rounds halves to even, so 90 s reads "2" and
        // 150 s also reads "2".
        return Str::FloatToStrDec(std::nearbyint(value / 60.0), 0); // halves to even
    default:
        return Str::FloatToStrDec(value, 0);
    }
}

// The insert's parameter names (stnr, stt, stc) are the same ones the update below binds for the
// same columns; the last value item passes ')' to close the values list.
void TSimpleTimeActivity::BuildInsertKind(TQuery& q)
{
    q.SQL() << QStringLiteral("insert into ") + m_tableName << QStringLiteral("(Nr, Duration, Comment)")
            << QStringLiteral("values(:stnr, ");
    q.SetParamInteger(QStringLiteral("stnr"), GetSessionNr());
    AddValueItem(&q, QStringLiteral("stt"), dvkFloat, QLatin1Char(','), true, GetDuration());
    AddValueItem(&q, QStringLiteral("stc"), dvkText, QLatin1Char(')'), false, GetKindComment());
}

// Values go through the setters, so a stored zero duration loads as empty, just as it would when
// typed.
void TSimpleTimeActivity::LoadKind(TQuery& q)
{
    q.SQL() << QStringLiteral("select * from ") + m_tableName << QStringLiteral("where Nr = :stnr");
    q.SetParamInteger(QStringLiteral("stnr"), GetSessionNr());
    q.Open();
    SetDuration(GetFieldText(&q, QStringLiteral("Duration"), dvkFloat));
    SetKindComment(GetFieldText(&q, QStringLiteral("Comment"), dvkText));
    q.Close();
}

void TSimpleTimeActivity::BuildUpdateKind(TQuery& q)
{
    q.SQL() << QStringLiteral("update ") + m_tableName + QStringLiteral(" set");
    // Duration is a float column and takes Comma; Comment is the final SET item and takes Last.
    AddSetItem(&q, QStringLiteral("Duration"), QStringLiteral("stt"), Comma, true, GetDuration(), dvkFloat);
    AddSetItem(&q, QStringLiteral("Comment"), QStringLiteral("stc"), Last, false, GetKindComment(), dvkText);
    q.SQL() << QStringLiteral("where nr = :stnr");
    q.SetParamInteger(QStringLiteral("stnr"), GetSessionNr());
}

void TSimpleTimeActivity::BuildDeleteKind(TQuery& q)
{
    q.SQL() << QStringLiteral("delete from ") + m_tableName << QStringLiteral("where Nr = :stnr");
    q.SetParamInteger(QStringLiteral("stnr"), GetSessionNr());
}

// The kind's table is joined on SessionNr = Nr, and the duration criteria act as a lower and an
// upper bound on the stored float.
void TSimpleTimeActivity::Search(const TSearchParams& criteria, QList<int>& foundNrs)
{
    TQuery q = NewQuery();
    AddSelectList(q);
    q.SQL() << QStringLiteral(", Duration") << QStringLiteral("from TrainingSession, ") + m_tableName
            << QStringLiteral("where SessionNr = Nr");
    AddCommonConditions(q, criteria);
    AddSearch(&q, QStringLiteral("Duration"), dsoAtLeast, true, criteria.DurationFrom, dvkFloat, QStringLiteral("tdtt1"));
    AddSearch(&q, QStringLiteral("Duration"), dsoAtMost, true, criteria.DurationTo, dvkFloat, QStringLiteral("tdtt2"));
    RunSearch(q, foundNrs);
}

void TSimpleTimeActivity::AddSummaryQuery(TQuery& q, const TVitrakSettingsRec& settings)
{
    // Settings 0 and 1 sum the Duration column, which matches the seconds modes of
    // TimeSummaryValue; higher settings count the sessions instead.
    if (settings.SummaryTime <= 1)
        AddKindValueQuery(q, QStringLiteral("Duration"));
    else
        AddCountQuery(q);
}

double TSimpleTimeActivity::SummaryValue(const QString& text, const TVitrakSettingsRec& settings) const
{
    return TimeSummaryValue(text, settings.SummaryTime);
}

void TSimpleTimeActivity::FormatSummary(const QString& numberText, const TVitrakSettingsRec& settings,
                                        QString& result) const
{
    result = TimeSummaryText(numberText, settings.SummaryTime);
}

// ---- games ----

void TGame::SetGame(int performance, const QString& gameName)
{
    // Both checks run before any field is set, so a refused value changes nothing; -1 is the value
    // LoadKind passes when no performance is stored.
    if (performance < -1 || performance > 4)
        throw EActivityError(QStringLiteral("Classhie 08"));
    if (TextLength::Characters(gameName) > 100)
        throw EActivityError(TextLength::TooLong(QStringLiteral("Matchen"), 100));
    m_performance = QString::number(performance);
    m_gameName = gameName;
}

// The performance is kept as text and parsed back to a number on every call.
int TGame::GetPerformance() const
{
    return Num::StrToInt(m_performance);
}

// TTimeActivity reads the common fields and the duration first, then performance and game go
// through SetGame, so its range and length checks apply to found rows.
void TGame::ReadFoundRow(TQuery& q, TActivity* found) const
{
    TTimeActivity::ReadFoundRow(q, found);
    static_cast<TGame*>(found)->SetGame(Num::StrToInt(GetFieldText(&q, QStringLiteral("Performance"), dvkInteger)),
                                        GetFieldText(&q, QStringLiteral("Game"), dvkText));
}

void TSimpleGame::BuildInsertKind(TQuery& q)
{
    q.SQL() << QStringLiteral("insert into ") + m_tableName
            << QStringLiteral("(Nr, Duration, Performance, Game, Comment)") << QStringLiteral("values(:sgnr,");
    q.SetParamInteger(QStringLiteral("sgnr"), GetSessionNr());
    AddValueItem(&q, QStringLiteral("sgt"), dvkFloat, QLatin1Char(','), true, GetDuration());
    // The performance is written back as its number text, so -1 is stored when there is none.
    AddValueItem(&q, QStringLiteral("sgp"), dvkInteger, QLatin1Char(','), false, QString::number(GetPerformance()));
    AddValueItem(&q, QStringLiteral("sgg"), dvkText, QLatin1Char(','), false, GetGameName());
    AddValueItem(&q, QStringLiteral("sgc"), dvkText, QLatin1Char(')'), false, GetKindComment());
}

void TSimpleGame::LoadKind(TQuery& q)
{
    q.SQL() << QStringLiteral("select * from ") + m_tableName << QStringLiteral("where Nr = :sgnr");
    q.SetParamInteger(QStringLiteral("sgnr"), GetSessionNr());
    // For example, a stored 45.0 loads as "45", while 45.3 stays "45.3" because it is not a whole
    // number.
    q.Open();
    // Games are timed in whole minutes and load as such; a duration that has seconds keeps them,
    // so saving the session again does not lose them.
    QString duration = GetFieldText(&q, QStringLiteral("Duration"), dvkFloat);
    if (!duration.isEmpty()) {
        const double v = Num::StrToFloat(duration);
        if (v == std::trunc(v))
            duration = Str::FloatToStrDec(v, 0);
    }
    SetDuration(duration);
    const QString performance = GetFieldText(&q, QStringLiteral("Performance"), dvkInteger);
    // An empty performance field loads as -1, the one value in SetGame's range that stands for
    // none.
    SetGame(performance.isEmpty() ? -1 : Num::StrToInt(performance), GetFieldText(&q, QStringLiteral("Game"), dvkText));
    SetKindComment(GetFieldText(&q, QStringLiteral("Comment"), dvkText));
    q.Close();
}

void TSimpleGame::BuildUpdateKind(TQuery& q)
{
    q.SQL() << QStringLiteral("update ") + m_tableName + QStringLiteral(" set");
    AddSetItem(&q, QStringLiteral("Duration"), QStringLiteral("sgt"), Comma, true, GetDuration(), dvkFloat);
    AddSetItem(&q, QStringLiteral("Performance"), QStringLiteral("sgp"), Comma, false,
               QString::number(GetPerformance()), dvkInteger);
    AddSetItem(&q, QStringLiteral("Game"), QStringLiteral("sgg"), Comma, false, GetGameName(), dvkText);
    AddSetItem(&q, QStringLiteral("Comment"), QStringLiteral("sgc"), Last, false, GetKindComment(), dvkText);
    q.SQL() << QStringLiteral("where Nr = :sgnr");
    q.SetParamInteger(QStringLiteral("sgnr"), GetSessionNr());
}

void TSimpleGame::BuildDeleteKind(TQuery& q)
{
    q.SQL() << QStringLiteral("delete from ") + m_tableName << QStringLiteral("where Nr = :sgnr");
    q.SetParamInteger(QStringLiteral("sgnr"), GetSessionNr());
}

// The duration bounds work as in the time kinds, and the game criterion matches names that contain
// the text.
void TSimpleGame::Search(const TSearchParams& criteria, QList<int>& foundNrs)
{
    TQuery q = NewQuery();
    AddSelectList(q);
    q.SQL() << QStringLiteral(", Duration, Performance, Game") << QStringLiteral("from TrainingSession, ") + m_tableName
            << QStringLiteral("where SessionNr = Nr");
    AddCommonConditions(q, criteria);
    AddSearch(&q, QStringLiteral("Duration"), dsoAtLeast, true, criteria.DurationFrom, dvkFloat, QStringLiteral("sgt1"));
    AddSearch(&q, QStringLiteral("Duration"), dsoAtMost, true, criteria.DurationTo, dvkFloat, QStringLiteral("sgt2"));
    AddSearch(&q, QStringLiteral("Game"), dsoContains, false, criteria.Game, dvkText, QStringLiteral("sgg"));
    RunSearch(q, foundNrs);
}

void TSimpleGame::AddSummaryQuery(TQuery& q, const TVitrakSettingsRec& settings)
{
    // The same choice as for time activities, made with the SummaryGame setting instead of
    // SummaryTime.
    if (settings.SummaryGame <= 1)
        AddKindValueQuery(q, QStringLiteral("Duration"));
    else
        AddCountQuery(q);
}

double TSimpleGame::SummaryValue(const QString& text, const TVitrakSettingsRec& settings) const
{
    return TimeSummaryValue(text, settings.SummaryGame);
}

void TSimpleGame::FormatSummary(const QString& numberText, const TVitrakSettingsRec& settings, QString& result) const
{
    result = TimeSummaryText(numberText, settings.SummaryGame);
}

// ---- distance ----

void TDistanceActivity::SetDistance(const QString& text)
{
    // Zero is tested on the kept value, so "0.04" or "0 0" is no distance either, as "0" is.
    const QString distance = NormalizeDecimal(text);
    m_distance = IsZero(distance) ? QString() : distance;
}

// Distances are summed as they are stored, with no unit conversion.
void TDistanceActivity::AddDistanceSeries(const TPeriod& period, TSeries& buckets) const
{
    AddColumnSeries(period, buckets, QStringLiteral("Distance"), [](const QString& text) { return Num::StrToFloat(text); });
}

// The distance goes through SetDistance, so a zero reads as empty for found rows as well.
void TDistanceActivity::ReadFoundRow(TQuery& q, TActivity* found) const
{
    TActivity::ReadFoundRow(q, found);
    static_cast<TDistanceActivity*>(found)->SetDistance(GetFieldText(&q, QStringLiteral("Distance"), dvkFloat));
}

void TSimpleDistanceActivity::BuildInsertKind(TQuery& q)
{
    q.SQL() << QStringLiteral("insert into ") + m_tableName << QStringLiteral("(Nr, Distance, Comment)")
            << QStringLiteral("values(:sdanr,");
    q.SetParamInteger(QStringLiteral("sdanr"), GetSessionNr());
    // GetDistance is already normalised and empty for zero, which is what gets written.
    AddValueItem(&q, QStringLiteral("sdad"), dvkFloat, QLatin1Char(','), true, GetDistance());
    AddValueItem(&q, QStringLiteral("sdac"), dvkText, QLatin1Char(')'), false, GetKindComment());
}

void TSimpleDistanceActivity::LoadKind(TQuery& q)
{
    q.SQL() << QStringLiteral("select * from ") + m_tableName << QStringLiteral("where Nr = :sdanr");
    q.SetParamInteger(QStringLiteral("sdanr"), GetSessionNr());
    q.Open();
    // Loading through the setter normalises the stored decimal and drops a zero.
    SetDistance(GetFieldText(&q, QStringLiteral("Distance"), dvkFloat));
    SetKindComment(GetFieldText(&q, QStringLiteral("Comment"), dvkText));
    q.Close();
}

void TSimpleDistanceActivity::BuildUpdateKind(TQuery& q)
{
    q.SQL() << QStringLiteral("update ") + m_tableName + QStringLiteral(" set");
    AddSetItem(&q, QStringLiteral("Distance"), QStringLiteral("sdad"), Comma, true, GetDistance(), dvkFloat);
    AddSetItem(&q, QStringLiteral("Comment"), QStringLiteral("sdac"), Last, false, GetKindComment(), dvkText);
    q.SQL() << QStringLiteral("where Nr = :sdanr");
    q.SetParamInteger(QStringLiteral("sdanr"), GetSessionNr());
}

void TSimpleDistanceActivity::BuildDeleteKind(TQuery& q)
{
    q.SQL() << QStringLiteral("delete from ") + m_tableName << QStringLiteral("where Nr = :sdanr");
    q.SetParamInteger(QStringLiteral("sdanr"), GetSessionNr());
}

// The distance bounds compare against the stored Distance float of the joined kind table.
void TSimpleDistanceActivity::Search(const TSearchParams& criteria, QList<int>& foundNrs)
{
    TQuery q = NewQuery();
    AddSelectList(q);
    q.SQL() << QStringLiteral(", Distance") << QStringLiteral("from TrainingSession, ") + m_tableName
            << QStringLiteral("where SessionNr = Nr");
    AddCommonConditions(q, criteria);
    AddSearch(&q, QStringLiteral("Distance"), dsoAtLeast, true, criteria.DistanceFrom, dvkFloat, QStringLiteral("tdtd1"));
    AddSearch(&q, QStringLiteral("Distance"), dsoAtMost, true, criteria.DistanceTo, dvkFloat, QStringLiteral("tdtd2"));
    RunSearch(q, foundNrs);
}

void TSimpleDistanceActivity::AddSummaryQuery(TQuery& q, const TVitrakSettingsRec& settings)
{
    // Setting 0 sums the distances and shows one decimal; any other setting counts the sessions
    // and shows whole numbers.
    if (settings.SummaryDist == 0) {
        AddKindValueQuery(q, QStringLiteral("Distance"));
        SetSummaryDecimals(1);
    } else {
        AddCountQuery(q);
        SetSummaryDecimals(0);
    }
}
