#include "DiaryFile.h"
#include "Database.h"
#include "FbClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The header page starts with the page type (1) and holds the page size at byte 16 and the
// on-disk structure version at byte 18, both little-endian on the platforms Firebird 3 runs on.
constexpr int HeaderPageType = 1;
constexpr int PageSizeOffset = 16;

void addSpbString(QByteArray& spb, char tag, const QByteArray& value)
{
    spb.append(tag);
    spb.append(char(value.size() & 0xff));
    spb.append(char((value.size() >> 8) & 0xff));
    spb.append(value);
}

void addSpbInt(QByteArray& spb, char tag, quint32 value)
{
    spb.append(tag);
    for (int i = 0; i < 4; ++i)
        spb.append(char((value >> (8 * i)) & 0xff));
}

// One service of the engine run to its end in this process; the engine's error when it fails.
class TService
{
public:
    TService() : m_fb(FbClient::Instance())
    {
        if (!m_fb)
            throw EDiaryConvert(QStringLiteral("Firebirds klientbibliotek saknas"));
        QByteArray spb;
        spb.append(char(isc_spb_version));
        spb.append(char(isc_spb_current_version));
        spb.append(char(isc_spb_user_name));
        spb.append(char(6));
        spb.append("SYSDBA");
        spb.append(char(isc_spb_utf8_filename));
        spb.append(char(0));
        ISC_STATUS_ARRAY status{};
        char name[] = "service_mgr";
        if (m_fb->service_attach(status, 0, name, &m_handle, ushort(spb.size()), spb.constData()))
            throw EDiaryConvert(m_fb->ErrorText(status));
    }
    ~TService()
    {
        ISC_STATUS_ARRAY status{};
        if (m_handle)
            m_fb->service_detach(status, &m_handle);
    }
    TService(const TService&) = delete;
    TService& operator=(const TService&) = delete;

    void Run(const QByteArray& request)
    {
        ISC_STATUS_ARRAY status{};
        if (m_fb->service_start(status, &m_handle, nullptr, ushort(request.size()), request.constData()))
            throw EDiaryConvert(m_fb->ErrorText(status));
        // Each query waits for the next line of output; an empty line means the service has
        // ended, and a failed service reports its error on that last query.
        const char items[] = {char(isc_info_svc_line)};
        QByteArray buffer(16384, '\0');
        for (;;) {
            if (m_fb->service_query(status, &m_handle, nullptr, 0, nullptr, sizeof items, items,
                                    ushort(buffer.size()), buffer.data()))
                throw EDiaryConvert(m_fb->ErrorText(status));
            const auto* p = reinterpret_cast<const uchar*>(buffer.constData());
            if (p[0] != isc_info_svc_line)
                throw EDiaryConvert(QStringLiteral("Oväntat svar från databasmotorns tjänst"));
            const int length = p[1] | (p[2] << 8);
            if (length == 0)
                return;
        }
    }

private:
    const FbClient* m_fb;
    isc_svc_handle m_handle = 0;
};

QStringList tables(TDatabase* db)
{
    TQuery q(db);
    q.SQL() << QStringLiteral("select trim(RDB$RELATION_NAME) as name from RDB$RELATIONS")
            << QStringLiteral("where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null")
            << QStringLiteral("order by 1");
    QStringList names;
    for (q.Open(); !q.Eof(); q.Next())
        names << q.FieldAsString(QStringLiteral("name"));
    return names;
}

// Row counts per table; counting reads every record, back versions where needed.
QList<qint64> rowCounts(TDatabase* db, const QStringList& names)
{
    return InOneTransaction(db, [&] {
        QList<qint64> counts;
        for (const QString& name : names) {
            TQuery q(db);
            // The names come from the engine's own catalogue, quoted as identifiers.
            q.SQL() << QStringLiteral("select count(*) from \"%1\"").arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
            q.Open();
            counts << q.Fields(0).toLongLong();
        }
        return counts;
    });
}

void openDiary(TDatabase& db, const QString& path)
{
    db.SetDatabaseName(path);
    db.Params() << QStringLiteral("USER_NAME=SYSDBA");
    db.Open();
}

bool syncPath(const QString& path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

int DiaryFilePageSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(PageSizeOffset + 4);
    if (head.size() < PageSizeOffset + 4 || uchar(head[0]) != HeaderPageType)
        return 0;
    const int size = uchar(head[PageSizeOffset]) | (uchar(head[PageSizeOffset + 1]) << 8);
    const int ods = (uchar(head[PageSizeOffset + 2]) | (uchar(head[PageSizeOffset + 3]) << 8)) & 0x7fff;
    // Firebird 3 writes on-disk structure 12 and pages of 4 to 32 KB (older engines allowed 1 and 2 KB).
    if (ods < 8 || ods > 13)
        return 0;
    for (int valid = 1024; valid <= 32768; valid *= 2)
        if (size == valid)
            return size;
    return 0;
}

bool DiaryNeedsConversion(const QString& path, int pageSize)
{
    if (IsServerName(path))
        return false;
    const int current = DiaryFilePageSize(path);
    return current != 0 && current != pageSize;
}

void ConvertDiaryFile(const QString& path, int pageSize)
{
    const QFileInfo link(path);
    const QString target = link.canonicalFilePath();
    if (target.isEmpty())
        throw EDiaryConvert(QStringLiteral("Filen %1 finns inte").arg(QDir::toNativeSeparators(path)));
    const QFileInfo file(target);
    const QFileInfo folder(file.absolutePath());
    // The owner's write bit is the folder's read-only mark, as for the diary file itself.
    if (!folder.isWritable() || !(folder.permissions() & QFileDevice::WriteOwner))
        throw EDiaryConvert(QStringLiteral("Mappen %1 är skrivskyddad").arg(QDir::toNativeSeparators(folder.filePath())));

    // Names of our own beside the diary; what an interrupted conversion left there is ours to remove.
    const QString backup = target + QStringLiteral(".konvertering.fbk");
    const QString fresh = target + QStringLiteral(".konvertering");
    const auto removeOwn = [&] {
        QFile::remove(fresh);
        QFile::remove(backup);
    };
    removeOwn();
    if (QFileInfo(fresh).exists() || QFileInfo(fresh).isSymLink() || QFileInfo(backup).exists() ||
        QFileInfo(backup).isSymLink())
        throw EDiaryConvert(QStringLiteral("Filerna från en tidigare omskrivning av %1 kan inte tas bort")
                                .arg(QDir::toNativeSeparators(target)));

    TDatabase hold;
    try {
        openDiary(hold, target);
        const QStringList names = tables(&hold);
        if (!names.contains(QStringLiteral("ACTIVITYNAMES")) || !names.contains(QStringLiteral("TRAININGSESSION")))
            throw EDiaryConvert(QStringLiteral("Databasen %1 är ingen dagbok").arg(QDir::toNativeSeparators(target)));
        // Another program working on the diary would write into the old file after the new one
        // has taken its place.
        if (OtherDiaryConnections(&hold) > 0)
            throw EDiaryConvert(QStringLiteral("Dagboken %1 används av ett annat program").arg(QDir::toNativeSeparators(target)));
        QList<qint64> before;
        try {
            before = rowCounts(&hold, names);
        } catch (const EIBInterBaseError& e) {
            if (IsDiaryDamage(e.Message()))
                throw EDiaryDamaged(e.Message());
            throw;
        }
        try {
            BackupDiaryWithEngine(target, backup);
        } catch (const EDiaryConvert& e) {
            // The backup reads every record; a failure that is not about writing the backup
            // file is the diary that cannot be read.
            if (!e.Message().contains(backup))
                throw EDiaryDamaged(e.Message());
            throw;
        }
        RestoreDiaryWithEngine(backup, fresh, pageSize);
        // A diary writes through to disk at every commit, whatever the old file did.
        MakeDiaryWriteThrough(fresh);
        QFile::setPermissions(fresh, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (DiaryFilePageSize(fresh) != pageSize)
            throw EDiaryConvert(QStringLiteral("Den omskrivna dagboken fick fel sidstorlek"));
        {
            TDatabase check;
            openDiary(check, fresh);
            if (tables(&check) != names || rowCounts(&check, names) != before)
                throw EDiaryConvert(QStringLiteral("Den omskrivna dagboken har inte samma innehåll som den gamla"));
            check.Close();
        }
        if (!syncPath(fresh, false))
            throw EDiaryConvert(QStringLiteral("Den omskrivna dagboken kunde inte skrivas till disken"));
        if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()) != 0)
            throw EDiaryConvert(QStringLiteral("Den omskrivna dagboken kunde inte ersätta den gamla: %1")
                                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
        syncPath(file.absolutePath(), true);
    } catch (const EIBInterBaseError& e) {
        hold.Close();
        removeOwn();
        throw EDiaryConvert(e.Message());
    } catch (...) {
        hold.Close();
        removeOwn();
        throw;
    }
    hold.Close();
    QFile::remove(backup);
}

void BackupDiaryWithEngine(const QString& diary, const QString& backupFile)
{
    // The backup holds the diary's data too: it is made owner-only before the engine fills it.
    {
        QFile made(backupFile);
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw EDiaryConvert(QStringLiteral("Filen %1 kunde inte skapas").arg(QDir::toNativeSeparators(backupFile)));
        made.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QByteArray request;
    request.append(char(isc_action_svc_backup));
    addSpbString(request, isc_spb_dbname, diary.toUtf8());
    addSpbString(request, isc_spb_bkp_file, backupFile.toUtf8());
    TService().Run(request);
}

void RestoreDiaryWithEngine(const QString& backupFile, const QString& diary, int pageSize)
{
    QByteArray request;
    request.append(char(isc_action_svc_restore));
    addSpbString(request, isc_spb_bkp_file, backupFile.toUtf8());
    addSpbString(request, isc_spb_dbname, diary.toUtf8());
    addSpbInt(request, isc_spb_res_page_size, quint32(pageSize));
    addSpbInt(request, isc_spb_options, isc_spb_res_create);
    TService().Run(request);
}

int OtherDiaryConnections(TDatabase* db)
{
    TQuery others(db);
    others.SQL() << QStringLiteral("select count(*) from MON$ATTACHMENTS")
                 << QStringLiteral("where MON$ATTACHMENT_ID <> current_connection and MON$SYSTEM_FLAG = 0");
    others.Open();
    return others.Fields(0).toInt();
}

QStringList DiaryTables(TDatabase* db)
{
    return tables(db);
}

void MakeDiaryWriteThrough(const QString& path)
{
    QByteArray properties;
    properties.append(char(isc_action_svc_properties));
    addSpbString(properties, isc_spb_dbname, path.toUtf8());
    properties.append(char(isc_spb_prp_write_mode));
    properties.append(char(isc_spb_prp_wm_sync));
    TService().Run(properties);
}

QHash<QString, qint64> ReadThroughDiary(TDatabase* db)
{
    return InOneTransaction(db, [db] {
        const QStringList names = tables(db);
        const QList<qint64> counts = rowCounts(db, names);
        QHash<QString, qint64> rows;
        for (qsizetype i = 0; i < names.size(); ++i)
            rows.insert(names[i], counts[i]);
        return rows;
    });
}

bool IsDiaryDamage(const QString& engineMessage)
{
    static const char* const signs[] = {"consistency check", "appears corrupt", "wrong page type", "is of wrong type",
                                        "checksum error", "corrupt"};
    for (const char* sign : signs)
        if (engineMessage.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    return false;
}
