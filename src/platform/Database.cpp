#include "Database.h"
#include "FbClient.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
QAtomicInt g_connectionCounter;

QString errorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (text.isEmpty())
        return driver;
    if (!driver.isEmpty() && !text.contains(driver))
        text = driver + QLatin1Char('\n') + text;
    return text;
}
} // namespace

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
    // "host:/path" names a server; a plain path (also "C:\..." on Windows) the embedded engine.
    QString host;
    QString file = m_name;
    const int colon = m_name.indexOf(QLatin1Char(':'));
    if (colon > 1) {
        host = m_name.left(colon);
        file = m_name.mid(colon + 1);
    }
    db.setHostName(host);
    db.setDatabaseName(file);
    db.setUserName(param(QStringLiteral("USER_NAME")));
    db.setPassword(param(QStringLiteral("PASSWORD")));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        const QString message = errorText(db.lastError());
        db.setPassword(QString());
        throw EIBInterBaseError(message);
    }
    // The password is needed only to connect; keep it out of the driver's memory afterwards.
    db.setPassword(QString());
    m_inTransaction = false;
}

void TDatabase::Close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (db.isOpen()) {
        if (m_inTransaction) {
            m_inTransaction = false;
            db.commit();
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

void TDatabase::StartTransaction()
{
    if (!Connected())
        throw EIBInterBaseError(QStringLiteral("Database not connected"));
    if (m_inTransaction)
        throw EIBInterBaseError(QStringLiteral("Transaction is active"));
    QSqlDatabase db = Handle();
    if (!db.transaction())
        throw EIBInterBaseError(errorText(db.lastError()));
    m_inTransaction = true;
}

void TDatabase::Commit()
{
    if (!m_inTransaction)
        throw EIBInterBaseError(QStringLiteral("Transaction is not active"));
    QSqlDatabase db = Handle();
    m_inTransaction = false;
    if (!db.commit())
        throw EIBInterBaseError(errorText(db.lastError()));
}

void TDatabase::Rollback()
{
    if (!m_inTransaction)
        return;
    QSqlDatabase db = Handle();
    m_inTransaction = false;
    if (!db.rollback())
        throw EIBInterBaseError(errorText(db.lastError()));
}

TQuery::TQuery(TDatabase* database) : m_database(database) {}

TQuery::~TQuery() = default;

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

void TQuery::execute(bool reading)
{
    Close();
    if (!m_database || !m_database->Connected())
        throw EIBInterBaseError(QStringLiteral("Database not connected"));
    m_query = std::make_unique<QSqlQuery>(m_database->Handle());
    m_query->setForwardOnly(true);
    if (!m_query->prepare(SqlText()))
        throw EIBInterBaseError(errorText(m_query->lastError()));
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        m_query->bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!m_query->exec()) {
        const QString message = errorText(m_query->lastError());
        m_query.reset();
        throw EIBInterBaseError(message);
    }
    m_rowsAffected = m_query->numRowsAffected();
    if (reading) {
        const QSqlRecord record = m_query->record();
        m_fields.clear();
        for (int i = 0; i < record.count(); ++i)
            m_fields.insert(record.fieldName(i).toLower(), i);
        m_active = true;
        m_eof = !m_query->next();
    } else {
        m_query.reset();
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

void TQuery::Close()
{
    m_query.reset();
    m_fields.clear();
    m_active = false;
    m_eof = true;
}

void TQuery::Next()
{
    if (!m_active)
        throw EIBInterBaseError(QStringLiteral("Dataset not open"));
    if (!m_eof)
        m_eof = !m_query->next();
}

int TQuery::fieldIndex(const QString& name) const
{
    if (!m_active)
        throw EIBInterBaseError(QStringLiteral("Dataset not open"));
    const auto it = m_fields.constFind(name.toLower());
    if (it == m_fields.cend())
        throw EIBInterBaseError(QStringLiteral("Field '%1' not found").arg(name));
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
    return m_query->value(index);
}

QVariant TQuery::Fields(int index) const
{
    if (!m_active)
        throw EIBInterBaseError(QStringLiteral("Dataset not open"));
    if (index < 0 || index >= m_fields.size())
        throw EIBInterBaseError(QStringLiteral("Field index %1 out of range").arg(index));
    return m_eof ? QVariant() : m_query->value(index);
}

bool TQuery::FieldIsNull(const QString& name) const
{
    const int index = fieldIndex(name);
    return m_eof || m_query->isNull(index);
}

QString TQuery::FieldAsString(const QString& name) const
{
    const QVariant v = Field(name);
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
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
