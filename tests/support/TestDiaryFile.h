#pragma once

#include "Database.h"
#include "DbCreate.h"
#include "Exception.h"

#include <QCryptographicHash>
#include <QFile>

// Diary files as bytes: made with a given page size and filled with sessions, damaged on
// purpose, and compared before and after something touched them.
namespace TestDiaryFile
{

inline QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray Checksum(const QString& path)
{
    return QCryptographicHash::hash(Bytes(path), QCryptographicHash::Sha256).toHex();
}

inline void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("cannot write ") + path);
}

inline QString SchemaText()
{
    QFile schema(QStringLiteral(KVISTRA_SCHEMA_FILE));
    if (!schema.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("schema missing"));
    return QString::fromUtf8(schema.readAll());
}

// A diary of the given page size holding sessions runs with laps, Swedish text and long comments.
inline void MakeDiary(const QString& path, int pageSize, int sessions)
{
    CreateDatabaseFile(path, SchemaText(), true, pageSize);
    TDatabase db;
    db.SetDatabaseName(path);
    db.Params() << QStringLiteral("USER_NAME=SYSDBA");
    db.Open();
    Transacted(&db, [&] {
        for (int nr = 1; nr <= sessions; ++nr) {
            TQuery q(&db);
            q.SQL() << QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, "
                                      "SessionPlace, SessionWeather, SessionWindDir, SessionSleepQuality, "
                                      "SessionComment) values (:nr, :d, 'RUN', :p, -1, -1, -1, :c)");
            q.SetParamInteger(QStringLiteral("nr"), nr);
            q.SetParamDate(QStringLiteral("d"), QDate(2020, 1, 1).addDays(nr));
            q.SetParamString(QStringLiteral("p"), QStringLiteral("Ålsta %1").arg(nr));
            q.SetParamString(QStringLiteral("c"), QStringLiteral("Löpning i snö, pass %1. ").repeated(1 + nr % 40));
            q.ExecSQL();
            q.Clear();
            q.SQL() << QStringLiteral("insert into Running (Nr, Duration, Distance, Comment) values (:nr, 45.3, 10.2, 'ö')");
            q.SetParamInteger(QStringLiteral("nr"), nr);
            q.ExecSQL();
            for (int lap = 1; lap <= 3; ++lap) {
                q.Clear();
                q.SQL() << QStringLiteral("insert into TrainingSessionLaps (SessionNr, LapNr, LapDistance, LapTime) "
                                          "values (:nr, :lap, :dist, :time)");
                q.SetParamInteger(QStringLiteral("nr"), nr);
                q.SetParamInteger(QStringLiteral("lap"), lap);
                q.SetParamFloat(QStringLiteral("dist"), lap * 2.5);
                q.SetParamFloat(QStringLiteral("time"), lap * 12.0);
                q.ExecSQL();
            }
        }
    });
}

inline int PageSizeOf(const QByteArray& file)
{
    return file.size() < 18 ? 0 : int(uchar(file[16]) | (uchar(file[17]) << 8));
}

// A torn page as a kill in the middle of an 8 KB write leaves it: every session of the table is
// changed, and then one data page of the table gets its second half back from before the change.
// The engine cannot tell; it meets the mix when it reads the table's rows.
inline void TearTablePage(const QString& path, const QString& table)
{
    const QByteArray before = Bytes(path);
    int relation = -1;
    {
        TDatabase db;
        db.SetDatabaseName(path);
        db.Params() << QStringLiteral("USER_NAME=SYSDBA");
        db.Open();
        TQuery q(&db);
        q.SQL() << QStringLiteral("select RDB$RELATION_ID as id from RDB$RELATIONS where RDB$RELATION_NAME = :n");
        q.SetParamString(QStringLiteral("n"), table.toUpper());
        q.Open();
        relation = int(q.FieldAsInteger(QStringLiteral("id")));
        q.Close();
        Transacted(&db, [&] {
            TQuery u(&db);
            u.SQL() << QStringLiteral("update TrainingSession set SessionPlace = SessionPlace || ' och tillbaka', "
                                      "SessionWeight = SessionNr");
            u.ExecSQL();
        });
    }
    QByteArray file = Bytes(path);
    const int pageSize = PageSizeOf(file);
    const int half = pageSize / 2;
    constexpr char DataPage = 5;
    for (qsizetype at = 0; at + pageSize <= qMin(file.size(), before.size()); at += pageSize) {
        const int pageRelation = uchar(file[at + 20]) | (uchar(file[at + 21]) << 8);
        if (file[at] != DataPage || before[at] != DataPage || pageRelation != relation)
            continue;
        if (file.mid(at, half) == before.mid(at, half) || file.mid(at + half, half) == before.mid(at + half, half))
            continue;
        file.replace(at + half, half, before.mid(at + half, half));
        Write(path, file);
        return;
    }
    throw Exception(QStringLiteral("no page of ") + table + QStringLiteral(" changed in both halves"));
}

// True when every page that differs between the two copies is one the engine keeps its own
// books in (the header page and the transaction inventory pages): no row of the file changed.
inline bool OnlyBookkeepingChanged(const QByteArray& before, const QByteArray& after)
{
    if (before == after)
        return true;
    const int pageSize = PageSizeOf(before);
    if (pageSize <= 0 || before.size() != after.size())
        return false;
    constexpr char HeaderPage = 1, TransactionPage = 3;
    for (qsizetype at = 0; at < before.size(); at += pageSize) {
        if (before.mid(at, pageSize) == after.mid(at, pageSize))
            continue;
        if (after[at] != HeaderPage && after[at] != TransactionPage)
            return false;
    }
    return true;
}

} // namespace TestDiaryFile
