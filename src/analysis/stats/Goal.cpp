/*
 * Holds a training goal and scores it against the diary. SetData checks null inputs, makes a
 * session object of the named kind, then runs the Validate chain. The base checks the dates and
 * amount, the time goal matches the activity family to the amount type, week and month goals
 * stretch the end date, and the weight goal needs a weight object and a count amount. Fields are
 * stored only after the chain passes. For a week or month goal, FollowUp cuts the range into
 * periods and asks the session object for one total per period. For a weight goal it takes one
 * point per weigh-in and scores the goal amount against each weight.
 */
#include "Goal.h"

#include "ActFactory.h"
#include "ActivityName.h"
#include "Classhie.h"
#include "Courses.h"
#include "OrvelUtilNumeric.h"
#include "OrvelUtilTimeDate.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace {
// The prefix followed by a two-digit number, so 3 gives "Goal 03".
QString Message(const char* prefix, int number)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(number, 2, 10, QLatin1Char('0'));
}
EGoals GoalError(int number) { return EGoals(Message("Goal", number)); }

// The return value of TryStrToDate is not checked; callers test isValid on the result.
QDate DateOf(const QString& text)
{
    QDate date;
    TOrvelUtilTimeDate::TryStrToDate(text, date);
    return date;
}

QString Text(const QDate& date)
{
    return TOrvelUtilTimeDate::DateToStr(date);
}

// The whole percent of part in whole, at most 100. A tiny allowance keeps a total that reaches the
// goal exactly from falling one short through binary fractions (0.1 + 0.2 km against 0.3 km).
int Percent(double part, double whole)
{
    // 4.5 of 6 gives floor(75.0000000001) = 75; 8 of 6 gives 133, clamped to 100.
    const double percent = std::floor(part / whole * 100.0 + 1e-9);
    return int(std::clamp(percent, 0.0, 100.0));
}

// The minutes.seconds reading of a number of seconds: 90 seconds are 1.30.
double MinutesSeconds(double seconds)
{
    // 3725 seconds give 62 minutes and 5 seconds left, read as 62.05.
    const double minutes = std::floor(seconds / 60.0);
    return minutes + (seconds - minutes * 60.0) / 100.0;
}
} // namespace

// The range starts today and ends toDateDays later, or one month later when toDateDays is 0 or
// less.
TGoal::TGoal(quint8 goalType, int toDateDays) : m_goalType(goalType)
{
    const QDate today = QDate::currentDate();
    GoalFromDate = Text(today);
    GoalToDate = Text(toDateDays > 0 ? today.addDays(toDateDays) : today.addMonths(1));
}

TGoal::~TGoal() = default;

double TGoal::AmountValue() const
{
    double value = 0;
    return TOrvelUtilNumeric::TryStrToFloat(GoalAmount, value) ? value : 0.0;
}

void TGoal::SetData(TActivityNames* names, TActivityFactory* factory, const QString& comment, int amountType,
                    const QString& amount, const QString& toDate, const QString& fromDate, const QString& kindName,
                    TCourses* courses)
{
    // Null inputs are refused before any session object is made.
    if (!names)
        throw GoalError(3);
    if (!factory)
        throw GoalError(11);
    if (!courses)
        throw GoalError(20);
    // The new session object and every check come before anything of the goal changes.
    std::unique_ptr<TActivity> activity = factory->CreateActivity(kindName);
    activity->SetNames(names);
    // A copy, because Validate may move the end date forward.
    QString validTo = toDate;
    Validate(*activity, courses, amountType, amount, validTo, fromDate, kindName);
    const QString code = names->CodeOfName(kindName);
    m_activity = std::move(activity);
    ActivityShortName = code;
    // Stored through DateOf and Text, so the fields hold dates in DateToStr's form whatever form
    // the input used.
    GoalFromDate = Text(DateOf(fromDate));
    GoalToDate = Text(DateOf(validTo));
    GoalAmount = amount.trimmed();
    GoalAmountType = quint8(amountType);
    // Cut to MaxCommentLength characters.
    GoalComment = comment.left(MaxCommentLength);
}

void TGoal::GetItem(TGoalItem& item, const TActivityNames& names) const
{
    item.GoalNr = GoalNr;
    item.GoalName = GoalName;
    // The stored code is turned back into the kind's name.
    item.ActivityName = names.NameOfCode(ActivityShortName);
    item.GoalType = m_goalType;
    item.GoalFromDate = GoalFromDate;
    item.GoalToDate = GoalToDate;
    item.GoalAmount = GoalAmount;
    item.GoalAmountType = GoalAmountType;
    item.GoalComment = GoalComment;
}

void TGoal::Validate(const TActivity& activity, const TCourses* courses, int amountType, const QString& amount,
                     QString& toDate, const QString& fromDate, const QString& kindName) const
{
    // The base check uses only the dates and the amount; the subclasses use the other parameters.
    Q_UNUSED(activity)
    Q_UNUSED(courses)
    Q_UNUSED(amountType)
    Q_UNUSED(kindName)
    const QDate from = DateOf(fromDate);
    if (!from.isValid())
        throw EGoalsDate(Message("Goal", 1));
    QDate to = DateOf(toDate);
    if (!to.isValid())
        throw EGoalsDate(Message("Goal", 2));
    // An end on or before the start is moved to the day after the start instead of being refused.
    if (from >= to) {
        to = from.addDays(1);
        toDate = Text(to);
    }
    double value = 0;
    // The amount must parse and lie in 1..9999: "0.5" raises the message with number 25 and
    // "10000" the one with number 26.
    if (!TOrvelUtilNumeric::TryStrToFloat(amount, value))
        throw EGoalTime(Message("Goal", 14));
    if (value < 1)
        throw EGoalAmount(Message("Goal", 25));
    if (value > 9999)
        throw EGoalAmount(Message("Goal", 26));
}

// ---------------------------------------------------------------- week and month goals

void TTimeGoal::Validate(const TActivity& activity, const TCourses* courses, int amountType, const QString& amount,
                         QString& toDate, const QString& fromDate, const QString& kindName) const
{
    TGoal::Validate(activity, courses, amountType, amount, toDate, fromDate, kindName);
    // A distance family refuses a time amount, and the time and game families refuse a distance;
    // any other family takes every amount type.
    switch (activity.Family()) {
    case TActivityFamily::Distance:
        if (amountType == gaTime)
            throw EGoalTime(Message("Goal", 15));
        break;
    case TActivityFamily::Time:
        if (amountType == gaDistance)
            throw EGoalTime(Message("Goal", 16));
        break;
    case TActivityFamily::Game:
        if (amountType == gaDistance)
            throw EGoalTime(Message("Goal", 17));
        break;
    default:
        break;
    }
}

void TTimeGoal::FollowUp(TGoalFollowUpItem& item) const
{
    const TActivity* activity = Activity();
    if (!activity)
        throw GoalError(23);
    // BuildPeriods sets Dates to the period starts, with Count and zero-filled Values and Percents
    // of the same length.
    BuildPeriods(item);
    TSeries buckets;
    buckets.reserve(item.Count);
    for (const QString& date : std::as_const(item.Dates))
        buckets << TSeriesPoint{date, 0};
    const TPeriod period{GoalFromDate, GoalToDate};
    // The amount type picks the series; an unknown type leaves every bucket at 0.
    switch (GoalAmountType) {
    case gaCount:
        activity->CountSeries(period, buckets);
        break;
    case gaDistance:
        activity->AddDistanceSeries(period, buckets);
        break;
    case gaTime:
        activity->AddDurationSeries(period, buckets);
        for (TSeriesPoint& point : buckets)
            point.Value = MinutesSeconds(point.Value);
        break;
    default:
        break;
    }
    const double amount = AmountValue();
    for (qsizetype i = 0; i < buckets.size(); ++i) {
        item.Values[i] = buckets[i].Value;
        // A goal of nothing (only a hand-edited diary holds one) is met by every period.
        item.Percents[i] = amount > 0 ? Percent(buckets[i].Value, amount) : 100;
    }
}

namespace {
void AppendPeriods(TGoalFollowUpItem& item, const QString& fromText, const QString& toText, bool months)
{
    // Reset first, so nothing from an earlier follow-up remains.
    item = TGoalFollowUpItem{};
    QDate start = DateOf(fromText);
    const QDate to = DateOf(toText);
    // A period is started only before the end date: a range from day 1 to day 15 gives weeks
    // starting on day 1 and day 8, and an unreadable date gives no periods.
    while (start.isValid() && to.isValid() && start < to) {
        item.Dates << Text(start);
        // The month step goes from the last start, so 31 January, the last of February and then
        // that day of March follow each other.
        start = months ? start.addMonths(1) : start.addDays(7);
    }
    item.Count = int(item.Dates.size());
    item.Values = QList<double>(item.Count, 0.0);
    item.Percents = QList<int>(item.Count, 0);
}
} // namespace

// A new week goal ends seven days after today.
TWeekGoal::TWeekGoal() : TTimeGoal(gtWeek, 7) {}

void TWeekGoal::Validate(const TActivity& activity, const TCourses* courses, int amountType, const QString& amount,
                         QString& toDate, const QString& fromDate, const QString& kindName) const
{
    TTimeGoal::Validate(activity, courses, amountType, amount, toDate, fromDate, kindName);
    const QDate from = DateOf(fromDate);
    // A range under seven days is stretched to seven: a start with an end three days later gets an
    // end seven days after the start.
    if (from.daysTo(DateOf(toDate)) < 7)
        toDate = Text(from.addDays(7));
}

void TWeekGoal::BuildPeriods(TGoalFollowUpItem& item) const
{
    AppendPeriods(item, GoalFromDate, GoalToDate, false);
}

// The 0 gives a new month goal an end one month after today.
TMonthGoal::TMonthGoal() : TTimeGoal(gtMonth, 0) {}

void TMonthGoal::Validate(const TActivity& activity, const TCourses* courses, int amountType, const QString& amount,
                          QString& toDate, const QString& fromDate, const QString& kindName) const
{
    TTimeGoal::Validate(activity, courses, amountType, amount, toDate, fromDate, kindName);
    // The end must lie at least one calendar month after the start.
    const QDate month = DateOf(fromDate).addMonths(1);
    if (DateOf(toDate) < month)
        toDate = Text(month);
}

void TMonthGoal::BuildPeriods(TGoalFollowUpItem& item) const
{
    AppendPeriods(item, GoalFromDate, GoalToDate, true);
}

// ---------------------------------------------------------------- weight goals

TWeightGoal::TWeightGoal() : TGoal(gtWeight, 0) {}

void TWeightGoal::Validate(const TActivity& activity, const TCourses* courses, int amountType, const QString& amount,
                           QString& toDate, const QString& fromDate, const QString& kindName) const
{
    TGoal::Validate(activity, courses, amountType, amount, toDate, fromDate, kindName);
    // Only a weight session object can hold a weight goal.
    if (!dynamic_cast<const TWeight*>(&activity))
        throw EGoalWeight(Message("Goal", 4));
    if (amountType != gaCount)
        throw EGoalWeight(Message("Goal", 8));
}

void TWeightGoal::FollowUp(TGoalFollowUpItem& item) const
{
    const TActivity* activity = Activity();
    if (!activity)
        throw GoalError(23);
    TSeries series;
    // The session object gives the weigh-ins within the goal's range.
    activity->WeightSeries(TPeriod{GoalFromDate, GoalToDate}, series);
    item = TGoalFollowUpItem{};
    const double amount = AmountValue();
    // The goal amount over the weight, so a lower weight scores higher: goal 70 at weight 80 gives
    // 87, and at weight 65 gives 107, clamped to 100.
    for (const TSeriesPoint& point : std::as_const(series)) {
        item.Dates << point.Date;
        item.Values << point.Value;
        // A weigh-in of nothing is kept as a point that reaches nothing.
        item.Percents << (point.Value > 0 ? Percent(amount, point.Value) : 0);
    }
    item.Count = int(item.Dates.size());
}
