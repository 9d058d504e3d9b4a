#include "Database.h"
#include "FbClient.h"
#include "ReadAhead.h"
#include "StatementCount.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <cstdio>
#include <unordered_map>
#include <vector>

// Idle prepared statements of one connection, by statement text.
class TStatementCache
{
public:
    // Statement texts differ by which values are null, so a generous bound is still small.
    static constexpr int MaxIdle = 96;

    std::unique_ptr<QSqlQuery> Take(const QString& text)
    {
        const auto it = m_idle.find(text);
        if (it == m_idle.end() || it->second.empty())
            return nullptr;
        std::unique_ptr<QSqlQuery> statement = std::move(it->second.back());
        it->second.pop_back();
        --m_count;
        return statement;
    }

    void Give(const QString& text, std::unique_ptr<QSqlQuery> statement)
    {
        statement->finish();
        if (m_count >= MaxIdle) {
            m_idle.clear();
            m_count = 0;
        }
        m_idle[text].push_back(std::move(statement));
        ++m_count;
    }

    int Count() const { return m_count; }

private:
    std::unordered_map<QString, std::vector<std::unique_ptr<QSqlQuery>>> m_idle;
    int m_count = 0;
};

QString DriverErrorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (text.isEmpty())
        return driver;
    if (!driver.isEmpty() && !text.contains(driver))
        text = driver + QLatin1Char('\n') + text;
    return text;
}

namespace {
QAtomicInt g_connectionCounter;

void addDpbString(QByteArray& dpb, char tag, const QByteArray& value)
{
    dpb.append(tag);
    dpb.append(char(qMin<qsizetype>(value.size(), 255)));
    dpb.append(value.left(255));
}

enum class TAttachFailure { None, Refused, Missing, Unreachable, Other };

// The driver reports every failed connection with one general error code; the client library's
// own status vector tells a refused login, a database that is not there and a server that does
// not answer apart. Asked only after the driver's attempt failed.
TAttachFailure attachFailure(const QString& name, const QString& user, const QString& password)
{
    const FbClient* fb = FbClient::Instance();
    if (!fb)
        return TAttachFailure::Other;
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_utf8_filename));
    dpb.append(char(0));
    addDpbString(dpb, char(isc_dpb_user_name), user.toUtf8());
    QByteArray secret = password.toUtf8();
    addDpbString(dpb, char(isc_dpb_password), secret);
    secret.fill('\0');
    const QByteArray path = name.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    const ISC_STATUS result =
        fb->attach_database(status, short(path.size()), path.constData(), &handle, short(dpb.size()), dpb.constData());
    dpb.fill('\0');
    if (result == 0) {
        ISC_STATUS_ARRAY ignored{};
        fb->detach_database(ignored, &handle);
        return TAttachFailure::None;
    }
    if (status[0] != 1)
        return TAttachFailure::Other;
    switch (status[1]) {
    case isc_login:
        return TAttachFailure::Refused;
    case isc_io_error:
        return TAttachFailure::Missing;
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
        return TAttachFailure::Unreachable;
    default:
        return TAttachFailure::Other;
    }
}

// Codes with which the client library reports that a server connection is gone.
bool connectionGoneCode(ISC_STATUS code)
{
    switch (code) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_bad_db_handle:
        return true;
    default:
        return false;
    }
}

bool hostChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-') ||
           c == QLatin1Char('_');
}
} // namespace

bool IsServerName(const QString& name)
{
    for (const char* protocol : {"inet://", "inet4://", "inet6://", "wnet://", "xnet://"})
        if (name.startsWith(QLatin1String(protocol), Qt::CaseInsensitive))
            return name.size() > int(qstrlen(protocol));
    qsizetype at = 0;
    if (name.startsWith(QLatin1Char('['))) {
        const qsizetype close = name.indexOf(QLatin1Char(']'));
        if (close < 2)
            return false;
        for (qsizetype i = 1; i < close; ++i) {
            const QChar c = name.at(i);
            if (!c.isLetterOrNumber() && c != QLatin1Char(':') && c != QLatin1Char('.') && c != QLatin1Char('%'))
                return false;
        }
        at = close + 1;
    } else {
        while (at < name.size() && hostChar(name.at(at)))
            ++at;
        // One letter before ":" is a Windows drive.
        if (at < 2)
            return false;
    }
    if (at < name.size() && name.at(at) == QLatin1Char('/')) {
        const qsizetype port = ++at;
        while (at < name.size() && hostChar(name.at(at)) && name.at(at) != QLatin1Char('.'))
            ++at;
        if (at == port)
            return false;
    }
    return at + 1 < name.size() && name.at(at) == QLatin1Char(':');
}

TDatabase::TDatabase()
    : m_connection(QStringLiteral("kvistra-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

TDatabase::~TDatabase()
{
    try {
        Close();
    } catch (...) {
        // Closing at destruction has nobody left to tell.
    }
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
}

QString TDatabase::param(const QString& name) const
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString& line : m_params)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return QString();
}

void TDatabase::Open()
{
    if (Connected())
        return;
    EnsureFirebirdEnvironment();
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connection);
    if (!db.isValid())
        throw EIBInterBaseError(QStringLiteral("Databasdrivrutinen QIBASE saknas"));
    const bool server = IsServerName(m_name);
    // The client library reads any ":" after the first character as the end of a host name, even
    // in a local path, and the engine does the same after following links: such a file cannot be
    // opened by its name, and asking would send the folder's name to the name service.
    if (!server && m_name.indexOf(QLatin1Char(':')) > 1)
        throw EUnopenableName(QStringLiteral("Firebird kan inte öppna en dagbok i en mapp vars namn innehåller "
                                               "\":\" (%1). Flytta dagboken till en mapp utan \":\" i namnet.")
                                    .arg(m_name));
    // The whole name goes to the client library, which reads host, port and protocol from it.
    db.setHostName(QString());
    db.setDatabaseName(m_name);
    db.setUserName(param(QStringLiteral("USER_NAME")));
    db.setPassword(param(QStringLiteral("PASSWORD")));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        const QString message = DriverErrorText(db.lastError());
        db.setPassword(QString());
        if (server) {
            switch (attachFailure(m_name, param(QStringLiteral("USER_NAME")), param(QStringLiteral("PASSWORD")))) {
            case TAttachFailure::Refused:
                throw ELoginRefused(message);
            case TAttachFailure::Missing:
                throw EDatabaseMissing(message);
            case TAttachFailure::Unreachable:
                throw EServerUnreachable(message);
            default:
                break;
            }
        }
        throw EIBInterBaseError(message);
    }
    // The password is needed only to connect; keep it out of the driver's memory afterwards.
    db.setPassword(QString());
    m_inTransaction = false;
    m_lost = false;
    if (server && !m_params.isEmpty())
        m_relogin = m_params;
}

void TDatabase::EnsureConnected()
{
    if (Connected())
        return;
    if (!m_lost)
        throw EIBInterBaseError(QStringLiteral("Database not connected"));
    const QStringList given = m_params;
    m_params = m_relogin;
    try {
        Open();
    } catch (...) {
        m_params = given;
        throw;
    }
    m_params = given;
}

void TDatabase::CheckConnection(const QString& message)
{
    if (!IsServerName(m_name) || !Connected())
        return;
    // A failed statement says little about the connection; asking the server a question that
    // cannot fail otherwise does.
    bool gone = false;
    const FbClient* fb = FbClient::Instance();
    const QVariant handle = Handle().driver()->handle();
    if (fb && handle.isValid() && handle.metaType().sizeOf() == int(sizeof(isc_db_handle))) {
        isc_db_handle db = *static_cast<const isc_db_handle*>(handle.constData());
        const char items[] = {isc_info_ods_version, isc_info_end};
        char answer[32];
        ISC_STATUS_ARRAY status{};
        if (fb->database_info(status, &db, short(sizeof items), items, short(sizeof answer), answer))
            gone = status[0] == 1 && connectionGoneCode(status[1]);
    }
    if (!gone)
        return;
    m_cache.reset();
    m_inTransaction = false;
    {
        QSqlDatabase db = Handle();
        db.rollback();
        db.close();
    }
    m_lost = !m_relogin.isEmpty();
    throw EConnectionLost(QStringLiteral("Förbindelsen med databasservern bröts, och det som pågick blev inte "
                                         "gjort. Det du skrivit finns kvar; nästa gång du söker eller sparar "
                                         "ansluter Kvistra på nytt. Info: ") +
                          message);
}

void TDatabase::Close()
{
    m_lost = false;
    m_relogin.fill(QString());
    m_relogin.clear();
    // Statements belong to the connection: they go before it closes, and any still lent out are
    // dropped when given back. The reading lane's connection closes with it, so nothing holds the
    // diary open after it (a restore replaces the file).
    m_cache.reset();
    dropPrefetched();
    m_lane.reset();
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (db.isOpen()) {
        // Work the caller never committed is not kept: a save cut short by closing is undone.
        if (m_inTransaction) {
            m_inTransaction = false;
            db.rollback();
        }
        db.close();
    }
}

bool TDatabase::Connected() const
{
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

QSqlDatabase TDatabase::Handle() const
{
    return QSqlDatabase::database(m_connection, false);
}

std::unique_ptr<QSqlQuery> TDatabase::TakeStatement(const QString& text, std::weak_ptr<TStatementCache>& home)
{
    EnsureConnected();
    home.reset();
    if (m_inTransaction) {
        if (!m_cache)
            m_cache = std::make_shared<TStatementCache>();
        home = m_cache;
        if (std::unique_ptr<QSqlQuery> statement = m_cache->Take(text))
            return statement;
    }
    auto statement = std::make_unique<QSqlQuery>(Handle());
    statement->setForwardOnly(true);
    if (!statement->prepare(text)) {
        const QString message = DriverErrorText(statement->lastError());
        statement.reset();
        CheckConnection(message);
        throw EIBInterBaseError(message);
    }
    return statement;
}

int TDatabase::CachedStatementCount() const
{
    return m_cache ? m_cache->Count() : 0;
}

void TDatabase::StartTransaction()
{
    EnsureConnected();
    if (m_inTransaction)
        throw EIBInterBaseError(QStringLiteral("Transaction is active"));
    m_cache.reset();
    m_wroteInTransaction = false;
    QSqlDatabase db = Handle();
    if (!db.transaction()) {
        const QString message = DriverErrorText(db.lastError());
        CheckConnection(message);
        throw EIBInterBaseError(message);
    }
    m_inTransaction = true;
}

void TDatabase::Commit()
{
    if (!m_inTransaction)
        throw EIBInterBaseError(QStringLiteral("Transaction is not active"));
    QSqlDatabase db = Handle();
    m_inTransaction = false;
    m_wroteInTransaction = false;
    m_cache.reset();
    if (!db.commit()) {
        const QString message = DriverErrorText(db.lastError());
        CheckConnection(message);
        throw EIBInterBaseError(message);
    }
}

void TDatabase::Rollback()
{
    if (!m_inTransaction)
        return;
    QSqlDatabase db = Handle();
    m_inTransaction = false;
    if (m_wroteInTransaction)
        dropPrefetched();
    m_wroteInTransaction = false;
    m_cache.reset();
    if (!db.rollback())
        throw EIBInterBaseError(DriverErrorText(db.lastError()));
}

bool TDatabase::Prefetch(const QString& text, const QHash<QString, QVariant>& params)
{
    if (IsServerName(m_name) || !Connected() || (m_inTransaction && m_wroteInTransaction))
        return false;
    if (!m_lane) {
        // One lane: the embedded engine works on one statement at a time however many
        // connections ask (measured: two lanes read no faster than one), and what a lane gains is
        // the engine's reading beside the program's work on the rows.
        m_lane = std::make_unique<TReadLane>(m_name, param(QStringLiteral("USER_NAME")));
    }
    // Rows nobody came for are not kept waiting for ever.
    constexpr size_t MaxWaiting = 64;
    if (m_prefetched.size() >= MaxWaiting) {
        m_prefetched.front()->Cancel();
        m_prefetched.erase(m_prefetched.begin());
    }
    m_prefetched.push_back(m_lane->Queue(text, params));
    return true;
}

std::shared_ptr<TAheadRows> TDatabase::TakePrefetched(const QString& text, const QHash<QString, QVariant>& params)
{
    for (auto it = m_prefetched.begin(); it != m_prefetched.end(); ++it) {
        if ((*it)->Text() == text && (*it)->Params() == params) {
            std::shared_ptr<TAheadRows> rows = std::move(*it);
            m_prefetched.erase(it);
            return rows;
        }
    }
    return nullptr;
}

void TDatabase::NoteWrite()
{
    if (m_inTransaction)
        m_wroteInTransaction = true;
    dropPrefetched();
}

void TDatabase::dropPrefetched()
{
    for (const std::shared_ptr<TAheadRows>& rows : m_prefetched)
        rows->Cancel();
    m_prefetched.clear();
}

TQuery::TQuery(TDatabase* database) : m_database(database) {}

TQuery::~TQuery()
{
    Close();
}

void TQuery::Clear()
{
    Close();
    m_sql.clear();
    m_params.clear();
    m_rowsAffected = -1;
}

void TQuery::SetParamString(const QString& name, const QString& value)
{
    m_params.insert(name, value);
}

void TQuery::SetParamFloat(const QString& name, double value)
{
    m_params.insert(name, value);
}

void TQuery::SetParamInteger(const QString& name, qint64 value)
{
    m_params.insert(name, value);
}

void TQuery::SetParamDate(const QString& name, const QDate& value)
{
    m_params.insert(name, value);
}

void TQuery::SetParamNull(const QString& name)
{
    m_params.insert(name, QVariant());
}

namespace {
std::atomic<qint64> statementsRun{0};
} // namespace

qint64 StatementsRun()
{
    return statementsRun.load();
}

void TQuery::execute(bool reading)
{
    Close();
    if (!m_database)
        throw EIBInterBaseError(QStringLiteral("Database not connected"));
    m_database->EnsureConnected();
    const QString text = SqlText();
    if (reading) {
        if (std::shared_ptr<TAheadRows> ahead = m_database->TakePrefetched(text, m_params)) {
            QStringList fields;
            if (ahead->WaitStarted(&fields)) {
                m_ahead = std::move(ahead);
                m_statementText = text;
                m_rowsAffected = -1;
                m_fields.clear();
                m_spelled.clear();
                for (int i = 0; i < fields.size(); ++i)
                    m_fields.insert(fields[i], i);
                m_active = true;
                m_eof = !fetch();
                return;
            }
        }
    } else {
        m_database->NoteWrite();
    }
    m_query = m_database->TakeStatement(text, m_cache);
    ++statementsRun;
    m_statementText = text;
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        m_query->bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!m_query->exec()) {
        const QString message = DriverErrorText(m_query->lastError());
        m_query.reset(); // a statement that failed is not lent again
        m_database->CheckConnection(message);
        throw EIBInterBaseError(message);
    }
    // The client library has no row count for a savepoint statement, and the driver says so on
    // the console at every save that runs inside a batch.
    static const QRegularExpression savepoint(QStringLiteral("^\\s*(savepoint|release\\s+savepoint|rollback\\s+to)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    m_rowsAffected = savepoint.match(text).hasMatch() ? 0 : m_query->numRowsAffected();
    if (reading) {
        const QSqlRecord record = m_query->record();
        m_fields.clear();
        m_spelled.clear();
        for (int i = 0; i < record.count(); ++i)
            m_fields.insert(record.fieldName(i).toLower(), i);
        m_active = true;
        m_eof = !fetch();
    } else {
        Close();
    }
}

void TQuery::ExecSQL()
{
    execute(false);
}

void TQuery::Open()
{
    execute(true);
}

void TQuery::Prefetch()
{
    if (!m_database)
        throw EIBInterBaseError(QStringLiteral("Database not connected"));
    m_database->EnsureConnected();
    // Counted where it runs: a statement not started here runs, and is counted, at its Open.
    if (m_database->Prefetch(SqlText(), m_params))
        ++statementsRun;
}

void TQuery::Close()
{
    if (m_ahead) {
        m_ahead->Cancel();
        m_ahead.reset();
        m_row = nullptr;
    }
    if (m_query) {
        if (const std::shared_ptr<TStatementCache> cache = m_cache.lock())
            cache->Give(m_statementText, std::move(m_query));
        m_query.reset();
    }
    m_cache.reset();
    m_fields.clear();
    m_spelled.clear();
    m_active = false;
    m_eof = true;
}

void TQuery::Next()
{
    if (!m_active)
        throw EIBInterBaseError(QStringLiteral("Dataset not open"));
    if (!m_eof)
        m_eof = !fetch();
}

bool TQuery::fetch()
{
    if (m_ahead) {
        try {
            m_row = m_ahead->NextRow();
        } catch (const EIBInterBaseError& e) {
            const QString message = e.Message();
            Close();
            m_database->CheckConnection(message);
            throw;
        }
        return m_row != nullptr;
    }
    if (m_query->next())
        return true;
    // The driver reports the end of the rows and a failed fetch alike; only the error tells them
    // apart. A read cut short must never pass for all the rows there are.
    const QSqlError error = m_query->lastError();
    if (!error.isValid())
        return false;
    const QString message = DriverErrorText(error);
    m_query.reset(); // a statement that failed is not lent again
    Close();
    m_database->CheckConnection(message);
    throw EIBInterBaseError(message);
}

int TQuery::fieldIndex(const QString& name) const
{
    if (!m_active)
        throw EIBInterBaseError(QStringLiteral("Dataset not open"));
    const auto spelled = m_spelled.constFind(name);
    if (spelled != m_spelled.cend())
        return spelled.value();
    const auto it = m_fields.constFind(name.toLower());
    if (it == m_fields.cend())
        throw EIBInterBaseError(QStringLiteral("Field '%1' not found").arg(name));
    m_spelled.insert(name, it.value());
    return it.value();
}

bool TQuery::HasField(const QString& name) const
{
    return m_fields.contains(name.toLower());
}

QVariant TQuery::Field(const QString& name) const
{
    const int index = fieldIndex(name);
    if (m_eof)
        return QVariant();
    return m_ahead ? m_row[index] : m_query->value(index);
}

QVariant TQuery::Fields(int index) const
{
    if (!m_active)
        throw EIBInterBaseError(QStringLiteral("Dataset not open"));
    if (index < 0 || index >= m_fields.size())
        throw EIBInterBaseError(QStringLiteral("Field index %1 out of range").arg(index));
    if (m_eof)
        return QVariant();
    return m_ahead ? m_row[index] : m_query->value(index);
}

bool TQuery::FieldIsNull(const QString& name) const
{
    const int index = fieldIndex(name);
    return m_eof || (m_ahead ? m_row[index].isNull() : m_query->isNull(index));
}

QString TQuery::FieldAsString(const QString& name) const
{
    return ValueText(Field(name));
}

QString TQuery::ValueText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate: {
        // Written out here: the locale-aware formatter cost a tenth of reading a found row.
        const QDate date = v.toDate();
        int year = 0;
        int month = 0;
        int day = 0;
        date.getDate(&year, &month, &day);
        if (year < 1 || year > 9999)
            return date.toString(QStringLiteral("yyyy-MM-dd"));
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
        return QString::fromLatin1(text, 10);
    }
    case QMetaType::QDateTime:
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest text that reads back as the same double; never an exponent for diary values.
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    default:
        return v.toString();
    }
}

double TQuery::FieldAsFloat(const QString& name) const
{
    return Field(name).toDouble();
}

qint64 TQuery::FieldAsInteger(const QString& name) const
{
    return Field(name).toLongLong();
}

QDate TQuery::FieldAsDate(const QString& name) const
{
    const QVariant v = Field(name);
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}
