/*
 * Makes new, empty diary databases through the Firebird client library, either as a local file or
 * on a server. Both entry points build a login block, split the data-definition script with
 * SplitSqlScript and pass both to createDatabase. createDatabase builds the database parameter
 * block, creates the database, runs each statement in a transaction of its own and drops the
 * database again when any step fails. The local entry point first makes any missing folders
 * owner-only, and narrows the finished file to owner-only.
 */
#include "DbCreate.h"
#include "Database.h"
#include "FbClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
void addString(QByteArray& dpb, char tag, const QByteArray& value)
{
    // Each parameter is the tag, a single length byte, then the bytes, so value must be at most
    // 255 bytes to fit its length byte.
    dpb.append(tag);
    dpb.append(char(value.size()));
    dpb.append(value);
}

void addInt(QByteArray& dpb, char tag, quint32 value)
{
    // A four-byte integer parameter is stored low byte first: 4096 becomes tag, 4, then 0x00 0x10
    // 0x00 0x00.
    dpb.append(tag);
    dpb.append(char(4));
    for (int i = 0; i < 4; ++i)
        dpb.append(char((value >> (8 * i)) & 0xff));
}

// The transaction-existence block isc_start_multiple expects; the header leaves it to callers.
struct TransactionBlock {
    // The one database this transaction runs on; a zero tpbLength with a null tpb leaves the
    // transaction parameters to the engine's defaults.
    isc_db_handle* database;
    int tpbLength;
    const char* tpb;
};

constexpr QFileDevice::Permissions ownerOnlyDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void makeFolder(const QString& folder)
{
    // A folder that already exists keeps the rights it has.
    if (QFileInfo(folder).isDir())
        return;
    // Create level by level so every folder made here is owner-only.
    QStringList missing;
    QString path = QDir(folder).absolutePath();
    // Collects each missing level from the deepest up, prepending so the outermost comes first;
    // the loop stops at the root, whose parent is itself.
    while (!QFileInfo::exists(path)) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    for (const QString& made : missing) {
        // A mkdir that fails because the folder appeared meanwhile is accepted as long as a folder
        // now stands there.
        if (!QDir().mkdir(made) && !QFileInfo(made).isDir())
            throw EDbCreate(QStringLiteral("Mappen %1 kunde inte skapas").arg(QDir::toNativeSeparators(made)));
        QFile::setPermissions(made, ownerOnlyDir);
    }
}
} // namespace

QStringList SplitSqlScript(const QString& script)
{
    QString cleaned;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Everything from "--" to the end of the line is dropped before splitting, so a ";" inside
        // a comment does not end a statement.
        const int comment = line.indexOf(QStringLiteral("--"));
        cleaned += (comment >= 0 ? line.left(comment) : line) + QLatin1Char('\n');
    }
    QStringList statements;
    // Pieces left empty after trimming are skipped: "a;\n-- x\n;b" gives "a" and "b".
    for (const QString& part : cleaned.split(QLatin1Char(';'))) {
        const QString s = part.trimmed();
        if (!s.isEmpty())
            statements << s;
    }
    return statements;
}

namespace {
// Makes the database at name (a local absolute path or a server's name) and runs the statements in
// it; on any failure drops what it made.
void createDatabase(const QString& name, const QStringList& statements, const QByteArray& login, bool forcedWrites,
                    int pageSize)
{
    const FbClient* fb = FbClient::Instance();
    if (!fb)
        throw EDbCreate(QStringLiteral("Firebirds klientbibliotek saknas"));

    QByteArray dpb;
    // The block is the version byte, the caller's login, dialect 3, the page size, UTF8 as the
    // database character set, forced writes as 1 or 0, and the UTF-8 file-name flag with an empty
    // value.
    dpb.append(char(isc_dpb_version1));
    dpb.append(login);
    addInt(dpb, isc_dpb_sql_dialect, 3);
    addInt(dpb, isc_dpb_page_size, quint32(pageSize));
    addString(dpb, isc_dpb_set_db_charset, "UTF8");
    addInt(dpb, isc_dpb_force_write, forcedWrites ? 1 : 0);
    dpb.append(char(isc_dpb_utf8_filename));
    dpb.append(char(0));

    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    const QByteArray path = name.toUtf8();
    // The engine makes the file only where nothing stands, so a refusal here leaves whatever is at
    // the path (a file that appeared since a check, a dangling link) as it was.
    const ISC_STATUS created =
        fb->create_database(status, short(path.size()), path.constData(), &db, short(dpb.size()), dpb.constData(), 0);
    // The block holds the login, including any password, so it is zeroed as soon as the create
    // call has used it.
    dpb.fill('\0');
    if (created)
        throw EDbCreate(fb->ErrorText(status));

    QString failure;
    for (const QString& statement : statements) {
        // Each statement runs in its own transaction and is committed before the next one starts,
        // so a failure points at exactly one statement.
        isc_tr_handle tr = 0;
        TransactionBlock teb{&db, 0, nullptr};
        const QByteArray sql = statement.toUtf8();
        if (fb->start_multiple(status, &tr, 1, &teb)) {
            failure = fb->ErrorText(status);
            break;
        }
        // Dialect 3 matches the dialect the database was created with; on failure the statement's
        // text is added to the engine's message.
        if (fb->dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr)) {
            failure = fb->ErrorText(status) + QStringLiteral("\n") + statement;
            ISC_STATUS_ARRAY ignored{};
            // The rollback reports into a status of its own, so the statement's error stays the
            // one reported.
            fb->rollback_transaction(ignored, &tr);
            break;
        }
        if (fb->commit_transaction(status, &tr)) {
            failure = fb->ErrorText(status);
            break;
        }
    }
    if (!failure.isEmpty()) {
        // From here on the file is this routine's own; dropping it removes it.
        ISC_STATUS_ARRAY ignored{};
        // If dropping fails, the handle is detached and the file is removed by name, but only for
        // a local path; a server's file cannot be reached from here.
        if (fb->drop_database(ignored, &db)) {
            fb->detach_database(ignored, &db);
            if (!IsServerName(name))
                QFile::remove(name);
        }
        throw EDbCreate(failure);
    }
    fb->detach_database(status, &db);
}
} // namespace

void CreateDatabaseFile(const QString& path, const QString& script, bool forcedWrites, int pageSize)
{
    const QFileInfo info(path);
    // An existing file is refused before any folder is made or the engine is called.
    if (info.exists())
        throw EDbCreate(QStringLiteral("Databasen %1 finns redan").arg(QDir::toNativeSeparators(path)));
    // The client library is checked here as well, so its absence leaves no new folders behind.
    if (!FbClient::Instance())
        throw EDbCreate(QStringLiteral("Firebirds klientbibliotek saknas"));
    const QStringList statements = SplitSqlScript(script);
    makeFolder(info.absolutePath());
    QByteArray login;
    addString(login, isc_dpb_user_name, "SYSDBA");
    createDatabase(info.absoluteFilePath(), statements, login, forcedWrites, pageSize);
    // The engine makes the file with rights of its own choosing, so they are narrowed only after
    // it exists.
    QFile::setPermissions(info.absoluteFilePath(), ownerOnlyFile);
}

void CreateServerDatabase(const QString& name, const QString& script, const QString& user, const QString& password,
                          bool forcedWrites, int pageSize)
{
    if (!IsServerName(name))
        throw EDbCreate(QStringLiteral("%1 är inte en databas på en server").arg(name));
    QByteArray login;
    // User name and password are each cut to 255 bytes, the most that addString's one-byte length
    // can carry.
    addString(login, isc_dpb_user_name, user.toUtf8().left(255));
    QByteArray secret = password.toUtf8().left(255);
    addString(login, isc_dpb_password, secret);
    // Both copies of the password are zeroed once they are no longer needed: the plain copy here,
    // the login block after the create call.
    secret.fill('\0');
    createDatabase(name, SplitSqlScript(script), login, forcedWrites, pageSize);
    login.fill('\0');
}
