#pragma once

// One object per training session. TActivity holds the data every session has and runs the save,
// load, delete and search protocol; a family class (simple, time, game, distance, time and
// distance, ...) adds its fields and its kind table's statements; a leaf only names its code and
// table.
//
// How a family adds itself:
// - Kind statements: override the Build*/Load*/Update* hooks. Each hook receives a cleared query
//   on the session's database, appends its statement and leaves it; the protocol executes what is
//   left and, where the hook's comment says so, requires exactly one affected row. A hook may run
//   statements of its own on the query first (ExecSQL, then Clear) and leave only the last one.
// - Search: override Search(). Build the statement with AddSelectList, the family's columns, its
//   from and where lines, AddCommonConditions and the family's conditions, then RunSearch. Override
//   ReadFoundRow to read the family's columns after calling the parent's. What a found row leaves
//   unread (the comment, a family's details such as laps) is read when first asked for: override
//   Defer to join a TFoundOrder source of the search, which reads it for a batch of found sessions.
// - Summary: a kind is summed as a count of its sessions unless it overrides AddSummaryQuery
//   (columns TDate and TValue), SummaryValue and FormatSummary.
// - Leaves: `class TRunning final : public TActivityKind<TRunning, TSimpleTimeDistActivity>` with a
//   constructor that passes code and table; TActivityKind supplies Create, Clone and CopyFrom. Add
//   the leaf's line to the class table in ActivityClasses.cpp.
// - Zones: a family whose sessions carry heart-rate zone values overrides UsesPulses and
//   ZoneExists (the latter asks the TPulses list set through SetPulses).
//
// A session object holds no query of its own: each operation uses a short-lived TQuery, and the
// connection keeps the prepared statements, so a search result of 100,000 sessions costs little
// memory and the same statement is prepared once.

#include "Database.h"
#include "VitrakExceptions.h"
#include "VitrakSettings.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TActivityNames;
class TPulses; // the heart-rate zone list, with the zones
class TExercisePrograms;
struct TSearchParams;

// Which family a session class belongs to; windows choose panels and summary units by it.
enum class TActivityFamily {
    Simple,
    Other,
    Time,
    Game,
    Distance,
    Golf,
    TimeDistance,
    Workout,
    CardioMeasure,
};

// The total of one year in a yearly summary.
struct TSummary {
    QString Year;
    QString Value;
};

// A date and an amount: the weight series lists measurements; the count, duration and distance
// series use one point per bucket, Date being the bucket's first day.
struct TSeriesPoint {
    QString Date;
    double Value = 0;
};
using TSeries = QList<TSeriesPoint>;

// A closed date range ("yyyy-mm-dd").
struct TPeriod {
    QString From;
    QString To;
};

class TActivity;
using TFoundHandler = std::function<void(std::unique_ptr<TActivity>)>;

// The comments of a search's sessions, read when first asked for rather than with every found
// row: a comment is a text blob, and reading one per row is most of the cost of a large search.
// Asked for one session, it reads the comments of the next sessions of the result still waiting
// for theirs in one statement, so a screen of rows or a sort over the column costs few reads.
// The sessions of a search result in the order they were found, for a part of them the search
// leaves unread: the part is read for a batch of sessions from the one first asked for.
class TFoundOrder
{
public:
    using TLookup = std::function<TActivity*(int sessionNr)>;
    using TUnread = std::function<bool(const TActivity&)>;
    TFoundOrder(TDatabase* database, TLookup listed) : m_database(database), m_listed(std::move(listed)) {}
    // Each found session is added as it is read.
    void Add(int sessionNr);

protected:
    // Up to count listed sessions from sessionNr on, in found order, whose part is unread; all of
    // them for a count below 1.
    QList<int> Following(int sessionNr, int count, const TUnread& unread) const;
    TActivity* Listed(int sessionNr) const { return m_listed(sessionNr); }

    TDatabase* m_database;

private:
    TLookup m_listed;
    QList<int> m_order;
    QHash<int, qsizetype> m_position;
};

class TCommentSource : public TFoundOrder
{
public:
    using TFoundOrder::TFoundOrder;
    void Fill(int sessionNr);
    // Those of the listed sessions that have not read their comment.
    QList<int> Unread(const QList<int>& sessionNrs) const;
    // The comments of those of the sessions that have not read theirs, in one statement.
    void FillSessions(const QList<int>& sessionNrs);
};

class TLapSource; // the time-and-distance family's laps

// What a search leaves unread in the sessions it lists, to be read when first asked for.
struct TDeferredParts {
    std::shared_ptr<TCommentSource> Comments;
    std::shared_ptr<TLapSource> Laps;
};

class TActivity
{
public:
    virtual ~TActivity() = default;

    // Virtual constructor: a new object of the same class with the initial values.
    virtual std::unique_ptr<TActivity> Create() const = 0;
    // A copy of this session, and the reverse; used to undo in-memory changes of a failed save.
    virtual std::unique_ptr<TActivity> Clone() const = 0;
    virtual void CopyFrom(const TActivity& other) = 0;
    virtual TActivityFamily Family() const = 0;

    // Setters validate first and change nothing when they fail.
    // The place column's length; a longer place is refused.
    static constexpr int MaxPlaceLength = 100;
    void SetMain(const QString& date, const QString& place, const QString& comment, const QString& weight);
    void SetPulse(const QString& rest, const QString& average, const QString& maximum);
    void SetCalories(const QString& text);
    void SetWeather(int weather, int windDir, const QString& windSpeed);
    void SetTemperature(const QString& text);
    void SetRest(int quality, const QString& hours);
    void SetSessionNr(int nr) { m_sessionNr = nr; }
    int GetSessionNr() const { return m_sessionNr; }
    // The stored row's version as last read or written here (the engine's record version); a
    // save changes the session only while the row still has it. 0: not known.
    qint64 GetVersion() const { return m_version; }
    void SetKindComment(const QString& text);
    void SetNames(TActivityNames* names) { m_names = names; }
    TActivityNames* Names() const { return m_names; }
    void SetDatabase(TDatabase* database) { m_database = database; }
    TDatabase* Database() const { return m_database; }
    void SetPulses(TPulses* pulses) { m_pulses = pulses; }
    TPulses* Pulses() const { return m_pulses; }
    // Keeps, in the given order, the pairs whose zone exists in the zone list.
    void SetZoneValues(const QList<int>* ids, const QList<int>* values);
    void SetOnFound(TFoundHandler handler) { m_onFound = std::move(handler); }
    // While set, Search only starts reading its rows (TQuery::Prefetch) and finds nothing; the
    // search that follows takes them. Lets the kinds of one search read beside each other.
    void SetPrefetchOnly(bool prefetch) { m_prefetchOnly = prefetch; }
    // Rows of the last search whose stored values could not be read into a session; they are
    // not among the sessions found.
    int UnreadableRows() const { return m_unreadableRows; }

    QString GetDate() const { return m_date; }
    QString GetActivityName() const;
    QString GetCode() const { return m_code; }
    QString GetTableName() const { return m_tableName; }
    QString GetPlace() const { return m_place; }
    QString GetWeight() const { return m_weight; }
    QString GetRestPulse() const { return m_restPulse; }
    QString GetAvgPulse() const { return m_avgPulse; }
    QString GetMaxPulse() const { return m_maxPulse; }
    int GetZoneValues(QList<int>& ids, QList<int>& values) const;
    QString GetCalories() const { return m_calories; }
    int GetWeather() const;
    int GetWindDir() const;
    int GetRestQuality() const;
    QString GetTemperature() const { return m_temperature; }
    QString GetWindSpeed() const { return m_windSpeed; }
    QString GetRestHours() const { return m_restHours; }
    // A found session's comment is read from the diary the first time it is asked for.
    QString GetComment() const;
    // A listed session joins the sources of what its search left unread.
    virtual void Defer(const TDeferredParts& parts);
    QString GetKindComment() const { return m_kindComment; }
    quint8 GetState() const { return m_state; }
    void SetState(quint8 state) { m_state = state; }
    int GetSummaryDecimals() const { return m_summaryDecimals; }

    // Each runs in one transaction; any failure rolls the diary back and leaves this object as it
    // was before the call.
    void Insert();
    void Update();
    void Delete();
    void Load();

    // Sessions of this kind matching the criteria, in date and number order. Their numbers go to
    // foundNrs; when a found handler is set it receives a new object per row.
    virtual void Search(const TSearchParams& criteria, QList<int>& foundNrs) = 0;
    // Time-and-distance sessions carry heart-rate zone values and so receive the zone list.
    virtual bool UsesPulses() const { return false; }
    // Workouts follow an exercise program; other sessions ignore the list.
    virtual void SetExercisePrograms(TExercisePrograms* programs) { Q_UNUSED(programs) }

    // Distinct non-empty places used by sessions of this object's code.
    void GetPlaces(QStringList& list) const;
    static void PlacesOfCode(TDatabase* database, const QString& code, QStringList& list);

    void YearlySummary(int fromMonth, int fromDay, int toMonth, int toDay, const TVitrakSettingsRec& settings,
                       QList<TSummary>* kindList, QString& totalText);
    void WeightSeries(const TPeriod& period, TSeries& series) const;
    void CountSeries(const TPeriod& period, TSeries& buckets) const;
    virtual void AddDurationSeries(const TPeriod& period, TSeries& buckets) const;
    virtual void AddDistanceSeries(const TPeriod& period, TSeries& buckets) const;

    // "72." is 72.0, ".5" is 0.5, blanks are dropped; "." alone raises EConvertError.
    static QString NormalizeDecimal(const QString& text);
    // A blank text passes; EConvertError (message: the text) otherwise unless a count 0..maximum
    // (-1: no maximum), or for the amount a number 0..maximum.
    static void CheckCountText(const QString& text, int maximum);
    static void CheckAmountText(const QString& text, double maximum);

protected:
    TActivity(const QString& code, const QString& tableName);
    TActivity(const TActivity&) = default;
    TActivity& operator=(const TActivity&) = default;

    // Kind statements; the ones marked "one row" must affect exactly one row.
    virtual void BuildInsertKind(TQuery& q) { Q_UNUSED(q) }    // one row
    virtual void BuildInsertDetails(TQuery& q) { Q_UNUSED(q) } // one row
    virtual void BeforeSave() {}
    virtual void BuildInsertLinks(TQuery& q) { Q_UNUSED(q) } // one row
    virtual void LoadKind(TQuery& q) { Q_UNUSED(q) }
    virtual void LoadDetails(TQuery& q) { Q_UNUSED(q) }
    virtual void BuildUpdateKind(TQuery& q) { Q_UNUSED(q) } // one row
    virtual void UpdateDetails(TQuery& q) { Q_UNUSED(q) }   // one row
    virtual void UpdateLinks(TQuery& q) { Q_UNUSED(q) }     // one row
    virtual void BuildDeleteKind(TQuery& q) { Q_UNUSED(q) } // one row
    virtual void BuildDeleteDetails(TQuery& q) { Q_UNUSED(q) }
    virtual void BuildDeleteLinks(TQuery& q) { Q_UNUSED(q) }
    // Reads the current search row into found; families read their columns after the parent's.
    virtual void ReadFoundRow(TQuery& q, TActivity* found) const;
    // Appends the statement yielding TDate and TValue per session; may set SummaryDecimals.
    virtual void AddSummaryQuery(TQuery& q, const TVitrakSettingsRec& settings);
    virtual double SummaryValue(const QString& text, const TVitrakSettingsRec& settings) const;
    virtual void FormatSummary(const QString& numberText, const TVitrakSettingsRec& settings, QString& result) const;
    // Whether the zone list holds the zone; only sessions that use the list answer yes.
    virtual bool ZoneExists(int pulseId) const { Q_UNUSED(pulseId) return false; }

    // Search building blocks. nrColumn lets a search that joins a table sharing SessionNr qualify it.
    static void AddSelectList(TQuery& q, const QString& nrColumn = QStringLiteral("SessionNr"));
    static void AddCommonConditions(TQuery& q, const TSearchParams& criteria);
    void RunSearch(TQuery& q, QList<int>& foundNrs,
                   const QString& orderBy = QStringLiteral("order by sessiondate, sessionnr"));
    // Summary statement counting the sessions of this code.
    void AddCountQuery(TQuery& q) const;
    // "from TrainingSession, <table>" joined on the number, with a not-null value column.
    void AddKindValueQuery(TQuery& q, const QString& column) const;
    // Opens q ("select SessionDate, ..." in date order) and adds amount() of each row to the bucket
    // its date falls in; a row whose amount cannot be read is skipped.
    void FillSeries(TQuery& q, TSeries& buckets, const std::function<double()>& amount) const;
    // The series of a kind-table column: amount receives the column's text.
    void AddColumnSeries(const TPeriod& period, TSeries& buckets, const QString& column,
                         const std::function<double(const QString&)>& amount) const;
    // Empty or only spaces and control characters: a value not given.
    static bool IsBlank(const QString& text);
    // The session's query on its database; EActivityError when no database is set.
    TQuery NewQuery() const;
    // Executes what is left in q, if anything, requiring exactly one affected row.
    static void ExecOneRow(TQuery& q);
    static void ExecAny(TQuery& q);

    void SetSummaryDecimals(int decimals) { m_summaryDecimals = decimals; }

    QString m_tableName;
    QString m_code;

private:
    friend class TCommentSource;
    void ReadMainColumns(TQuery& q, TActivity& target, bool found) const;
    void TakeFoundComment(const QString& stored) const;
    void InsertZoneValues(TQuery& q);
    // Takes the version the rows written in the running transaction get.
    void readOwnVersion(TQuery& q);
    // Runs work inside a transaction; on failure the diary and this object return to how they were.
    void Transacted(const std::function<void(TQuery&)>& work, bool restoreOnFailure);

    TActivityNames* m_names = nullptr;
    int m_sessionNr = -1;
    qint64 m_version = 0;
    QString m_date = QStringLiteral("1900-01-01");
    QString m_place;
    QString m_weight;
    QString m_restPulse;
    QString m_avgPulse;
    QString m_maxPulse;
    QList<int> m_zoneIds;
    QList<int> m_zoneValues;
    QString m_calories;
    QString m_weather = QStringLiteral("-1");
    QString m_temperature;
    QString m_windDir = QStringLiteral("-1");
    QString m_windSpeed;
    QString m_restQuality = QStringLiteral("-1");
    QString m_restHours;
    mutable QString m_comment = QStringLiteral("Default");
    mutable bool m_commentPending = false;
    std::shared_ptr<TCommentSource> m_commentSource;
    QString m_kindComment = QStringLiteral("Default");
    quint8 m_state = 0;
    TDatabase* m_database = nullptr;
    TPulses* m_pulses = nullptr;
    TFoundHandler m_onFound;
    bool m_prefetchOnly = false;
    int m_unreadableRows = 0;
    int m_summaryDecimals = 0;
};

// Supplies a leaf's virtual constructor and copies. Base is the family class.
template <class Leaf, class Base>
class TActivityKind : public Base
{
public:
    std::unique_ptr<TActivity> Create() const override { return std::make_unique<Leaf>(); }
    std::unique_ptr<TActivity> Clone() const override
    {
        return std::make_unique<Leaf>(static_cast<const Leaf&>(*this));
    }
    void CopyFrom(const TActivity& other) override
    {
        static_cast<Leaf&>(*this) = static_cast<const Leaf&>(other);
    }

protected:
    TActivityKind(const QString& code, const QString& table) : Base(code, table) {}
};

// Sessions without data of their own (downhill skiing, weight checks); summed as a count.
class TSimpleActivity : public TActivity
{
public:
    TActivityFamily Family() const override { return TActivityFamily::Simple; }
    void Search(const TSearchParams& criteria, QList<int>& foundNrs) override;

protected:
    using TActivity::TActivity;
};

class TDownhill final : public TActivityKind<TDownhill, TSimpleActivity>
{
public:
    TDownhill() : TActivityKind(QStringLiteral("DOW"), QString()) {}
};

class TWeight final : public TActivityKind<TWeight, TSimpleActivity>
{
public:
    TWeight() : TActivityKind(QStringLiteral("BLO"), QString()) {}
};

// Sessions with a duration (minutes.seconds).
class TTimeActivity : public TActivity
{
public:
    // Blank or zero means not given; ETimeError for seconds of 60 or more or a non-number.
    void SetDuration(const QString& text);
    QString GetDuration() const { return m_duration; }
    void AddDurationSeries(const TPeriod& period, TSeries& buckets) const override;

    // kcal per hour of a session; the time is minutes.seconds. Empty when it cannot be computed.
    static QString CaloriesPerHour(const QString& calories, const QString& time);

protected:
    using TActivity::TActivity;
    void ReadFoundRow(TQuery& q, TActivity* found) const override;

    // The hours, minutes or count summary shared by time, game and time-and-distance families;
    // mode 0 hours, 1 minutes, anything else counts. The two time modes add whole seconds and
    // the text turns the sum into hours.minutes or minutes.
    double TimeSummaryValue(const QString& text, int mode) const;
    static QString TimeSummaryText(const QString& numberText, int mode);

private:
    // Not given until set: a stored -1 could not be read back as a duration.
    QString m_duration;
};

class TSimpleTimeActivity : public TTimeActivity
{
public:
    TActivityFamily Family() const override { return TActivityFamily::Time; }
    void Search(const TSearchParams& criteria, QList<int>& foundNrs) override;

protected:
    using TTimeActivity::TTimeActivity;
    void BuildInsertKind(TQuery& q) override;
    void LoadKind(TQuery& q) override;
    void BuildUpdateKind(TQuery& q) override;
    void BuildDeleteKind(TQuery& q) override;
    void AddSummaryQuery(TQuery& q, const TVitrakSettingsRec& settings) override;
    double SummaryValue(const QString& text, const TVitrakSettingsRec& settings) const override;
    void FormatSummary(const QString& numberText, const TVitrakSettingsRec& settings, QString& result) const override;
};

#define KV_SIMPLE_TIME_KIND(Name, Code, Table)                                                                       \
    class Name final : public TActivityKind<Name, TSimpleTimeActivity>                                               \
    {                                                                                                                \
    public:                                                                                                          \
        Name() : TActivityKind(QStringLiteral(Code), QStringLiteral(Table)) {}                                       \
    };
KV_SIMPLE_TIME_KIND(TTennis, "TEN", "Tennis")
KV_SIMPLE_TIME_KIND(TSkating, "SKA", "Skating")
KV_SIMPLE_TIME_KIND(TSpinning, "SPI", "Spinning")
KV_SIMPLE_TIME_KIND(TAerobics, "AER", "Aerobics")
KV_SIMPLE_TIME_KIND(TDance, "DAN", "Dance")
KV_SIMPLE_TIME_KIND(TCardio, "CAR", "Cardio")
#undef KV_SIMPLE_TIME_KIND

// Ball games: a duration, how well it went (-1 not given .. 4) and the game or opponent.
class TGame : public TTimeActivity
{
public:
    void SetGame(int performance, const QString& gameName);
    QString GetGameName() const { return m_gameName; }
    int GetPerformance() const;

protected:
    using TTimeActivity::TTimeActivity;
    void ReadFoundRow(TQuery& q, TActivity* found) const override;

private:
    QString m_performance = QStringLiteral("-1");
    QString m_gameName = QStringLiteral("Default");
};

class TSimpleGame : public TGame
{
public:
    TActivityFamily Family() const override { return TActivityFamily::Game; }
    void Search(const TSearchParams& criteria, QList<int>& foundNrs) override;

protected:
    using TGame::TGame;
    void BuildInsertKind(TQuery& q) override;
    void LoadKind(TQuery& q) override;
    void BuildUpdateKind(TQuery& q) override;
    void BuildDeleteKind(TQuery& q) override;
    void AddSummaryQuery(TQuery& q, const TVitrakSettingsRec& settings) override;
    double SummaryValue(const QString& text, const TVitrakSettingsRec& settings) const override;
    void FormatSummary(const QString& numberText, const TVitrakSettingsRec& settings, QString& result) const override;
};

#define KV_SIMPLE_GAME_KIND(Name, Code, Table)                                                                       \
    class Name final : public TActivityKind<Name, TSimpleGame>                                                       \
    {                                                                                                                \
    public:                                                                                                          \
        Name() : TActivityKind(QStringLiteral(Code), QStringLiteral(Table)) {}                                       \
    };
KV_SIMPLE_GAME_KIND(TFloorball, "FLO", "Floorball")
KV_SIMPLE_GAME_KIND(TSoccer, "SOC", "Soccer")
KV_SIMPLE_GAME_KIND(TIceHockey, "HOC", "IceHockey")
#undef KV_SIMPLE_GAME_KIND

// Sessions with a distance in km.
class TDistanceActivity : public TActivity
{
public:
    // Blank or zero means not given; one decimal.
    void SetDistance(const QString& text);
    QString GetDistance() const { return m_distance; }
    void AddDistanceSeries(const TPeriod& period, TSeries& buckets) const override;

protected:
    using TActivity::TActivity;
    void ReadFoundRow(TQuery& q, TActivity* found) const override;

private:
    QString m_distance; // not given until set
};

class TSimpleDistanceActivity : public TDistanceActivity
{
public:
    TActivityFamily Family() const override { return TActivityFamily::Distance; }
    void Search(const TSearchParams& criteria, QList<int>& foundNrs) override;

protected:
    using TDistanceActivity::TDistanceActivity;
    void BuildInsertKind(TQuery& q) override;
    void LoadKind(TQuery& q) override;
    void BuildUpdateKind(TQuery& q) override;
    void BuildDeleteKind(TQuery& q) override;
    void AddSummaryQuery(TQuery& q, const TVitrakSettingsRec& settings) override;
};

class TTrekking final : public TActivityKind<TTrekking, TSimpleDistanceActivity>
{
public:
    TTrekking() : TActivityKind(QStringLiteral("TRE"), QStringLiteral("Trekking")) {}
};

class TCanoeing final : public TActivityKind<TCanoeing, TSimpleDistanceActivity>
{
public:
    TCanoeing() : TActivityKind(QStringLiteral("CAN"), QStringLiteral("Canoeing")) {}
};
