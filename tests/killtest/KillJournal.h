#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The record the kill driver keeps of what it has done to a diary, one line per event, each line
// on disk (fsync) before the driver goes on. An operation is written as begun before it starts and
// as committed once the application object has returned from it; a kill in between leaves it open,
// and the checker decides from the diary whether it happened and writes that down, so every later
// check starts from a journal without open operations.
//
// Lines (fields separated by tabs, texts percent-encoded):
//   S nr code token            a session present when the diary was prepared ("*": any comment)
//   B op new nr code token     a new session is being saved
//   B op chg nr token          a stored session is being changed
//   B op del nr                a stored session is being removed
//   B op crs cnr place dist laps   a course is being changed (laps as "1.00,2.00" or "-")
//   K op                       the operation was committed
//   X op message               the operation failed and was rolled back
//   R op 1|0                   the checker found an open operation done (1) or not done (0)
class TKillJournal
{
public:
    explicit TKillJournal(const QString& path);
    ~TKillJournal();
    TKillJournal(const TKillJournal&) = delete;
    TKillJournal& operator=(const TKillJournal&) = delete;

    void Write(const QStringList& fields) { WriteAll({fields}); }
    // Several lines with one trip to the disk.
    void WriteAll(const QList<QStringList>& lines);
    int NextOp() const { return m_nextOp; }

    // Every complete line of the file as fields; a last line cut by a kill is left out.
    static QList<QStringList> Read(const QString& path);
    static QString Encode(const QString& text);
    static QString Decode(const QString& text);

private:
    int m_fd = -1;
    int m_nextOp = 1;
};

struct TCourseState {
    QString Place;
    double Distance = 0;
    QStringList Laps; // two decimals each
    bool operator==(const TCourseState&) const = default;
};

struct TSessionExpect {
    QString Code;
    QString Token; // "*" for any comment
};

// An operation that the journal leaves open: either outcome is accepted.
struct TOpenOp {
    int Op = 0;
    QStringList Fields; // the "B" line
};

// What the diary must hold according to the journal.
struct TKillExpectation {
    QHash<int, TSessionExpect> Sessions;
    QHash<int, TCourseState> Courses; // courses the driver has changed
    QList<TOpenOp> Open;
    int Committed = 0;
    int Failed = 0;
};

TKillExpectation ReadExpectation(const QString& journalPath);
