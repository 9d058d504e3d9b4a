#pragma once

// A training goal and its follow-up: a week or month goal (a number of sessions, a distance or a
// training time of one kind in every period of a date range) or a weight goal (a body weight to
// reach within a date range). The goal keeps a session object of its kind, which reads the
// diary's period series for the follow-up.

#include "VitrakExceptions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TActivity;
class TActivityFactory;
class TActivityNames;
class TCourses;

// A goal as the windows see it.
struct TGoalItem {
    int GoalNr = 0;
    QString GoalName;
    QString ActivityName;
    quint8 GoalType = 0;
    QString GoalFromDate;
    QString GoalToDate;
    QString GoalAmount;
    quint8 GoalAmountType = 0;
    QString GoalComment;
};

// The follow-up of one goal: one point per period (or per weigh-in).
struct TGoalFollowUpItem {
    int Count = 0;
    QStringList Dates;
    QList<double> Values;
    double MaxValue = 0;
    double MinValue = 0;
    QList<int> Percents;
    int ReachedPercent = 0;
};

enum TGoalType : quint8 { gtWeek = 0, gtMonth = 1, gtWeight = 2 };
enum TGoalAmountType : quint8 { gaCount = 0, gaDistance = 1, gaTime = 2 };
enum TGoalState : quint8 { gsNew = 0, gsStored = 1, gsDeleted = 2 };

class TGoal
{
public:
    static constexpr int MaxNameLength = 60;
    static constexpr int MaxCommentLength = 250;

    virtual ~TGoal();
    TGoal(const TGoal&) = delete;
    TGoal& operator=(const TGoal&) = delete;

    // The kind, range, amount and comment of the goal. A new session object of the kind is made
    // and checked first; only when the check passes does it replace the old one and are the
    // fields stored, so a refused change leaves the goal exactly as it was.
    void SetData(TActivityNames* names, TActivityFactory* factory, const QString& comment, int amountType,
                 const QString& amount, const QString& toDate, const QString& fromDate, const QString& kindName,
                 TCourses* courses);
    void GetItem(TGoalItem& item, const TActivityNames& names) const;

    // The check of SetData; may move toDate forward (never back).
    virtual void Validate(const TActivity& activity, const TCourses* courses, int amountType, const QString& amount,
                          QString& toDate, const QString& fromDate, const QString& kindName) const;
    // The points of the follow-up with their values and percents.
    virtual void FollowUp(TGoalFollowUpItem& item) const = 0;

    TActivity* Activity() const { return m_activity.get(); }
    int GoalNr = 0;
    quint8 State = gsNew;
    QString GoalName;
    QString ActivityShortName = QStringLiteral("BLO");
    quint8 GoalType() const { return m_goalType; }
    QString GoalFromDate;
    QString GoalToDate;
    QString GoalAmount = QStringLiteral("1");
    quint8 GoalAmountType = gaCount;
    QString GoalComment;

protected:
    TGoal(quint8 goalType, int toDateDays);
    // The goal amount as a number; 0 for a text that is none (a hand-edited diary).
    double AmountValue() const;

private:
    quint8 m_goalType;
    std::unique_ptr<TActivity> m_activity;
};

// Week and month goals: the range cut into periods, each period's total against the amount.
class TTimeGoal : public TGoal
{
public:
    void Validate(const TActivity& activity, const TCourses* courses, int amountType, const QString& amount,
                  QString& toDate, const QString& fromDate, const QString& kindName) const override;
    void FollowUp(TGoalFollowUpItem& item) const override;
    virtual void BuildPeriods(TGoalFollowUpItem& item) const = 0;

protected:
    using TGoal::TGoal;
};

class TWeekGoal final : public TTimeGoal
{
public:
    TWeekGoal();
    void Validate(const TActivity& activity, const TCourses* courses, int amountType, const QString& amount,
                  QString& toDate, const QString& fromDate, const QString& kindName) const override;
    void BuildPeriods(TGoalFollowUpItem& item) const override;
};

class TMonthGoal final : public TTimeGoal
{
public:
    TMonthGoal();
    void Validate(const TActivity& activity, const TCourses* courses, int amountType, const QString& amount,
                  QString& toDate, const QString& fromDate, const QString& kindName) const override;
    void BuildPeriods(TGoalFollowUpItem& item) const override;
};

// A body weight to reach: one point per weigh-in, a lower weight scoring higher.
class TWeightGoal final : public TGoal
{
public:
    TWeightGoal();
    void Validate(const TActivity& activity, const TCourses* courses, int amountType, const QString& amount,
                  QString& toDate, const QString& fromDate, const QString& kindName) const override;
    void FollowUp(TGoalFollowUpItem& item) const override;
};
