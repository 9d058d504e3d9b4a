#pragma once

#include <type_traits>

#include "Exception.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class QSqlError;
class QSqlQuery;
class TAheadRows;
class TReadLane;
class TStatementCache;

// An error reported by the database server or its client library; the message is the server's.
KV_EXCEPTION(EIBInterBaseError, Exception)
// The server refused the user name and password; the message is the server's.
KV_EXCEPTION(ELoginRefused, EIBInterBaseError)
// The server answered that the database it was asked for is not there.
KV_EXCEPTION(EDatabaseMissing, EIBInterBaseError)
// No server answered at the address: it is not running, or the address or port is wrong.
KV_EXCEPTION(EServerUnreachable, EIBInterBaseError)
// The connection to the server broke during work; the work in hand was not done. The next
// operation connects again.
KV_EXCEPTION(EConnectionLost, EIBInterBaseError)

// The engine's and the driver's words for a failed call, as one text.
QString DriverErrorText(const QSqlError& error);

// A local diary in a folder whose name holds ":", which the engine reads as a server's name.
KV_EXCEPTION(EUnopenableName, Exception)

// Whether a database name or a diary folder names a server, in the forms the Firebird client reads
// as one: "host:/path", "host/port:/path" (a port number or service name), "[IPv6 address]:/path"
// with an optional "/port", and the "inet://", "inet4://", "inet6://", "wnet://" and "xnet://"
// names. A host is two or more letters, digits, dots, hyphens or underscores, so "C:\..." on
// Windows and any path that starts with "/" stay local, also when a folder's name holds ":".
bool IsServerName(const QString& name);

// One connection to a diary database with its default transaction. The name is a full path for
// the embedded engine or "host:/path" for a server. Statements outside an explicit transaction
// commit on their own; an explicit transaction still open at disconnection is rolled back.
class TDatabase
{
public:
    TDatabase();
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    void SetDatabaseName(const QString& name) { m_name = name; }
    const QString& DatabaseName() const { return m_name; }
    // Connection parameters as "NAME=value" lines; USER_NAME and PASSWORD are understood.
    QStringList& Params() { return m_params; }
    void SetSQLDialect(int dialect) { m_dialect = dialect; }
    int SQLDialect() const { return m_dialect; }

    void Open();
    void Close();
    bool Connected() const;
    // Connected, or connected again after a server connection broke; a database closed on purpose
    // stays closed (EIBInterBaseError).
    void EnsureConnected();
    // Whether the connection to the server broke and has not been made again yet.
    bool ConnectionLost() const { return m_lost; }
    // After a failed operation: when the server connection is gone, drops it (its open work is
    // lost with it) and throws EConnectionLost carrying message; otherwise returns.
    void CheckConnection(const QString& message);

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_inTransaction; }

    QSqlDatabase Handle() const;

    // A prepared statement for the text. Inside an explicit transaction statements are kept per
    // text until it ends, so a batch of saves prepares each statement once; the client library
    // ties a statement to the transaction it first ran in, so none outlives it. home receives
    // where to give the statement back (nowhere outside a transaction).
    std::unique_ptr<QSqlQuery> TakeStatement(const QString& text, std::weak_ptr<TStatementCache>& home);
    int CachedStatementCount() const;

    // Starts a read statement on a reading lane beside this connection, for a later
    // TQuery::Open of the same text with the same values to take its rows as they come. Reads that
    // follow each other (every kind's rows) then overlap with the work on the rows. Only for a
    // local diary, and not after this connection wrote in its open transaction (the lane would not
    // see what was written); otherwise nothing is started and the Open reads as usual. Whether it
    // was started.
    bool Prefetch(const QString& text, const QHash<QString, QVariant>& params);
    // The rows started for the text and values, taken out of the waiting ones; null when none.
    std::shared_ptr<TAheadRows> TakePrefetched(const QString& text, const QHash<QString, QVariant>& params);
    // A statement that may write is about to run: rows read ahead of it could be out of date.
    void NoteWrite();

private:
    QString param(const QString& name) const;
    void dropPrefetched();

    QString m_connection;
    std::shared_ptr<TStatementCache> m_cache;
    QString m_name;
    QStringList m_params;
    // The login a server connection was made with, kept while it is open so a broken connection
    // can be made again without asking; never written anywhere. Empty for the embedded engine.
    QStringList m_relogin;
    bool m_lost = false;
    int m_dialect = 3;
    bool m_inTransaction = false;
    bool m_wroteInTransaction = false;
    std::unique_ptr<TReadLane> m_lane;
    std::vector<std::shared_ptr<TAheadRows>> m_prefetched;
};

// Runs work in one transaction on the database's default transaction; any failure undoes it all
// and the first error is the one that propagates.
template <typename Work> auto Transacted(TDatabase* db, Work work)
{
    db->StartTransaction();
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            db->Commit();
        } else {
            auto result = work();
            db->Commit();
            return result;
        }
    } catch (...) {
        try {
            db->Rollback();
        } catch (...) {
        }
        throw;
    }
}

// Runs reads in the open transaction, or in one of their own when none is open. On a diary with
// forced writes every transaction start is a synchronous write of the header page, so reads that
// belong together (a search of every kind, a count of every table) share one.
template <typename Work> auto InOneTransaction(TDatabase* db, Work work)
{
    if (db->InTransaction())
        return work();
    return Transacted(db, work);
}

// Anything that yields rows; only TQuery is a query, which the query helpers check.
class TDataSet
{
public:
    virtual ~TDataSet() = default;
};

// A statement composed as lines of SQL with named parameters (":name") bound from typed values,
// executed with a count of affected rows or opened for forward-only reading by field name.
class TQuery : public TDataSet
{
public:
    explicit TQuery(TDatabase* database = nullptr);
    ~TQuery() override;

    void SetDatabase(TDatabase* database) { m_database = database; }
    TDatabase* Database() const { return m_database; }

    QStringList& SQL() { return m_sql; }
    const QStringList& SQL() const { return m_sql; }
    QString SqlText() const { return m_sql.join(QLatin1Char('\n')); }
    // Removes the statement, its parameters and any open result.
    void Clear();

    void SetParamString(const QString& name, const QString& value);
    void SetParamFloat(const QString& name, double value);
    void SetParamInteger(const QString& name, qint64 value);
    void SetParamDate(const QString& name, const QDate& value);
    void SetParamNull(const QString& name);
    bool HasParam(const QString& name) const { return m_params.contains(name); }
    QVariant Param(const QString& name) const { return m_params.value(name); }
    const QHash<QString, QVariant>& Params() const { return m_params; }

    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }

    // Starts reading the statement's rows beside the caller (TDatabase::Prefetch); the Open of
    // the same statement with the same values takes them. For reads that follow each other.
    void Prefetch();
    void Open();
    void Close();
    bool Active() const { return m_active; }
    bool Eof() const { return m_eof; }
    void Next();

    bool HasField(const QString& name) const;
    int FieldCount() const { return int(m_fields.size()); }
    // A field by its position in the select list, for results whose columns have no useful name.
    QVariant Fields(int index) const;
    bool FieldIsNull(const QString& name) const;
    QVariant Field(const QString& name) const;
    // The field's value as the program writes it: dates "yyyy-mm-dd", numbers with "." and no
    // exponent, text as stored; null is the empty text.
    QString FieldAsString(const QString& name) const;
    // The text FieldAsString gives for a value already read with Field.
    static QString ValueText(const QVariant& value);
    double FieldAsFloat(const QString& name) const;
    qint64 FieldAsInteger(const QString& name) const;
    QDate FieldAsDate(const QString& name) const;

private:
    void execute(bool reading);
    // The next row; false at the end of the rows, EIBInterBaseError when the server fails it.
    bool fetch();
    int fieldIndex(const QString& name) const;

    TDatabase* m_database;
    QStringList m_sql;
    QHash<QString, QVariant> m_params;
    std::unique_ptr<QSqlQuery> m_query;
    // Rows read ahead on a lane, used instead of m_query; m_row is the current row's values.
    std::shared_ptr<TAheadRows> m_ahead;
    const QVariant* m_row = nullptr;
    QString m_statementText;
    std::weak_ptr<TStatementCache> m_cache;
    QHash<QString, int> m_fields;
    // Field names as callers spell them, so a row read by name lowers each name only once.
    mutable QHash<QString, int> m_spelled;
    bool m_active = false;
    bool m_eof = true;
    int m_rowsAffected = -1;
};
