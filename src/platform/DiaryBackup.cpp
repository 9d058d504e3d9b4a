/*
 * Writes and restores backups of a local diary. A backup is the engine's own backup file, made by
 * BackupDiaryWithEngine, wrapped in this file's format. The format is a header with format number
 * and diary version, then big-endian length-prefixed pieces of at most one mebibyte, each
 * compressed with qCompress, then a zero length, the uncompressed total and its SHA-256. Restoring
 * takes three calls: PrepareRestoredDiary unpacks, checks and restores into a new file beside the
 * diary, SwapInRestoredDiary renames that file into place while keeping the old diary under a
 * second name, and the caller then drops the old file or puts it back. Automatic backups are named
 * by diary and time, listed oldest first and thinned to a count.
 */
#include "DiaryBackup.h"
#include "Database.h"
#include "DbCreate.h"
#include "DiaryFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Magic = QByteArrayLiteral("KVISTRA-BACKUP\n\x1a");
// The header's format number; readHead refuses any larger number as a newer backup.
constexpr quint16 Format = 1;
// Compressed one piece at a time, so neither side holds a whole diary in memory.
constexpr qint64 PieceSize = 1 << 20;
// The length of a SHA-256 digest, read back after the total at the end of the file.
constexpr int HashSize = 32;
constexpr int CompressionLevel = 6;
// The largest compressed piece a reader accepts: a damaged length must not make it allocate
// gigabytes.
constexpr quint32 MaxPiece = 2 * PieceSize;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What the system said about a failed write, in the person's words where we have them.
QString writeFailure(int error)
{
    // Out-of-space, no-rights and missing-folder errors get a fixed message; any other error uses
    // the system's own text.
    if (error == ENOSPC || error == EFBIG || error == EDQUOT)
        return QStringLiteral("disken är full");
    if (error == EACCES || error == EPERM || error == EROFS)
        return QStringLiteral("skrivskyddad");
    if (error == ENOENT || error == ENOTDIR)
        return QStringLiteral("mappen finns inte");
    return QString::fromLocal8Bit(std::strerror(error));
}

// A new owner-only file written whole or not at all: the bytes go to a name of our own beside the
// target, reach the disk, and only then take the target's name.
class TWholeFile
{
public:
    explicit TWholeFile(const QString& target) : m_target(target)
    {
        // QTemporaryFile only reserves a unique name beside the target, in the same folder so the
        // final rename stays within one file system. The file is then kept and reopened with
        // open(), because Finish needs a raw descriptor for fsync.
        QTemporaryFile reserve(target + QStringLiteral(".XXXXXX"));
        if (!reserve.open())
            fail(errno);
        m_part = reserve.fileName();
        reserve.setAutoRemove(false);
        reserve.close();
        m_fd = ::open(QFile::encodeName(m_part).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (m_fd < 0) {
            const int error = errno;
            // The reserved file is removed before throwing, because a throwing constructor runs no
            // destructor.
            QFile::remove(m_part);
            fail(error);
        }
        ::fchmod(m_fd, 0600);
    }
    ~TWholeFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Until Finish has renamed it, the part file is removed, so a failed or abandoned write
        // leaves nothing behind.
        if (!m_done)
            QFile::remove(m_part);
    }
    TWholeFile(const TWholeFile&) = delete;
    TWholeFile& operator=(const TWholeFile&) = delete;

    void Write(const QByteArray& bytes)
    {
        const char* p = bytes.constData();
        qint64 left = bytes.size();
        while (left > 0) {
            // write may take fewer bytes than asked, so the loop advances by what was taken. An
            // interrupted call is retried, and a write of zero bytes is reported as a full disk.
            const ssize_t n = ::write(m_fd, p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail(n < 0 ? errno : ENOSPC);
            p += n;
            left -= n;
        }
    }

    void Finish()
    {
        // The data reaches the disk before the rename, so a crash at any point leaves either the
        // old target or the complete new one.
        if (::fsync(m_fd) != 0)
            fail(errno);
        const int fd = m_fd;
        // m_fd is cleared before close, so the destructor never closes the descriptor a second
        // time, even when close fails.
        m_fd = -1;
        if (::close(fd) != 0)
            fail(errno);
        if (::rename(QFile::encodeName(m_part).constData(), QFile::encodeName(m_target).constData()) != 0)
            fail(errno);
        // Marked done right after the rename, since the part name no longer exists. A failure to
        // sync the folder afterwards is not reported.
        m_done = true;
        const int folder = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }

private:
    [[noreturn]] void fail(int error) const
    {
        throw EBackup(QStringLiteral("Filen %1 kunde inte skrivas: %2.").arg(native(m_target), writeFailure(error)));
    }

    QString m_target;
    QString m_part;
    int m_fd = -1;
    bool m_done = false;
};

// A name of our own for a file the engine makes, beside near; the caller removes it.
QString scratchName(const QString& near, const QString& ending)
{
    QTemporaryFile reserve(near + QStringLiteral(".XXXXXX") + ending);
    if (!reserve.open())
        throw EBackup(QStringLiteral("En arbetsfil bredvid %1 kunde inte skapas: %2.").arg(native(near), writeFailure(errno)));
    const QString name = reserve.fileName();
    reserve.close();
    // The reserved file is removed again and only its unique name is returned, because the engine
    // makes the file itself.
    QFile::remove(name);
    return name;
}

struct TScratch {
    QString Path;
    ~TScratch()
    {
        // An empty Path means the file has been handed on and must stay.
        if (!Path.isEmpty())
            QFile::remove(Path);
    }
};

QByteArray bigEndian16(quint16 v)
{
    QByteArray b(2, '\0');
    qToBigEndian(v, b.data());
    return b;
}
QByteArray bigEndian32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}
QByteArray bigEndian64(quint64 v)
{
    QByteArray b(8, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QString damaged(const QString& file)
{
    return QStringLiteral("Säkerhetskopian %1 är ofullständig eller skadad och kan inte återställas. "
                          "Dagboken har inte ändrats.")
        .arg(native(file));
}

// Reads exactly size bytes or raises the damaged backup.
QByteArray readExactly(QFile& in, qint64 size)
{
    const QByteArray bytes = in.read(size);
    if (bytes.size() != size)
        throw EBackupDamaged(damaged(in.fileName()));
    return bytes;
}

TBackupHead readHead(QFile& in, const QString& supportedVersion)
{
    const QString file = in.fileName();
    const QByteArray magic = in.read(Magic.size());
    if (magic != Magic)
        throw ENotABackup(QStringLiteral("Filen %1 är ingen säkerhetskopia av en dagbok. Dagboken har inte ändrats.")
                              .arg(native(file)));
    TBackupHead head;
    head.Format = qFromBigEndian<quint16>(readExactly(in, 2).constData());
    const quint16 length = qFromBigEndian<quint16>(readExactly(in, 2).constData());
    head.DiaryVersion = QString::fromUtf8(readExactly(in, length));
    // A backup counts as newer when its format number is above Format, or when its version text
    // compares greater than supportedVersion, character by character.
    if (head.Format > Format || QString::compare(head.DiaryVersion, supportedVersion, Qt::CaseSensitive) > 0)
        throw EBackupTooNew(QStringLiteral("Säkerhetskopian %1 är gjord av en nyare version av Kvistra (dagboksversion "
                                           "%2). Den här versionen kan bara återställa dagboksversion %3. Dagboken har "
                                           "inte ändrats.")
                                .arg(native(file), head.DiaryVersion, supportedVersion));
    // Any other mismatch, including a format below 1, is reported as a backup from an older
    // version.
    if (head.Format < 1 || head.DiaryVersion != supportedVersion)
        throw EBackup(QStringLiteral("Säkerhetskopian %1 är gjord av en äldre version av Kvistra (dagboksversion %2) "
                                     "och kan inte återställas av den här versionen. Dagboken har inte ändrats.")
                          .arg(native(file), head.DiaryVersion));
    return head;
}

void report(const TBackupProgress& progress, int percent)
{
    if (progress)
        progress(percent);
}

QString canonicalDiary(const QString& diaryPath)
{
    if (IsServerName(diaryPath))
        throw EBackup(QStringLiteral("Dagboken %1 ligger på en databasserver. Säkerhetskopiera den på servern.")
                          .arg(diaryPath));
    // Resolving links means comparisons and renames act on the real diary file; the result is
    // empty when the diary does not exist.
    const QString target = QFileInfo(diaryPath).canonicalFilePath();
    if (target.isEmpty())
        throw EBackup(QStringLiteral("Dagboken %1 finns inte.").arg(native(diaryPath)));
    return target;
}

QString engineFailure(const QString& what, const Exception& e)
{
    // The engine reports a write that found no room in its own words or in the system's.
    bool full = e.Message().contains(QLatin1String("disk space exhausted"), Qt::CaseInsensitive);
    // A full disk is recognised by the engine's own words or by the system's text for any of the
    // three out-of-space errors.
    for (int error : {ENOSPC, EFBIG, EDQUOT})
        full = full || e.Message().contains(QString::fromLocal8Bit(std::strerror(error)), Qt::CaseInsensitive);
    if (full)
        return what + QStringLiteral(" Disken är full. Info: ") + e.Message();
    return what + QStringLiteral(" Info: ") + e.Message();
}

} // namespace

void WriteDiaryBackup(const QString& diaryPath, const QString& backupFile, const QString& diaryVersion,
                      const TBackupProgress& progress)
{
    const QString diary = canonicalDiary(diaryPath);
    const QString target = QFileInfo(backupFile).absoluteFilePath();
    // The canonical path of a target that does not exist yet is empty, so only an existing file
    // that is the diary itself, also through a link, is refused.
    if (QFileInfo(target).canonicalFilePath() == diary)
        throw EBackup(QStringLiteral("Säkerhetskopian kan inte skrivas över själva dagboken."));
    report(progress, 0);
    // The engine's copy is made beside the target, so it needs room where the backup goes, and it
    // is removed when this function leaves.
    TScratch engineCopy{scratchName(target, QStringLiteral(".fbk"))};
    try {
        BackupDiaryWithEngine(diary, engineCopy.Path);
    } catch (const EDiaryConvert& e) {
        throw EBackup(engineFailure(QStringLiteral("Databasmotorn kunde inte säkerhetskopiera dagboken %1 till %2.")
                                        .arg(native(diary), native(QFileInfo(target).absolutePath())),
                                    e));
    }
    report(progress, 50);

    QFile in(engineCopy.Path);
    if (!in.open(QIODevice::ReadOnly))
        throw EBackup(QStringLiteral("Arbetsfilen %1 kunde inte läsas.").arg(native(engineCopy.Path)));
    const qint64 total = in.size();
    TWholeFile out(target);
    const QByteArray version = diaryVersion.toUtf8();
    out.Write(Magic + bigEndian16(Format) + bigEndian16(quint16(version.size())) + version);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 done = 0;
    for (;;) {
        const QByteArray piece = in.read(PieceSize);
        if (piece.isEmpty())
            break;
        hash.addData(piece);
        const QByteArray packed = qCompress(piece, CompressionLevel);
        out.Write(bigEndian32(quint32(packed.size())) + packed);
        done += piece.size();
        // Packing moves the progress from 50 to 95: with 8 MiB in total and 2 MiB done it reports
        // 50 + 45·2/8 = 61. The qMax keeps an empty file from dividing by zero.
        report(progress, 50 + int(45 * done / qMax<qint64>(total, 1)));
    }
    // A read that stopped early leaves done below the file's size, and such a backup is refused.
    if (done != total)
        throw EBackup(QStringLiteral("Arbetsfilen %1 kunde inte läsas.").arg(native(engineCopy.Path)));
    // The zero length tells a reader the pieces are over; the total and digest that follow let it
    // check the whole content.
    out.Write(bigEndian32(0) + bigEndian64(quint64(total)) + hash.result());
    out.Finish();
    report(progress, 100);
}

TBackupHead ReadBackupHead(const QString& backupFile, const QString& supportedVersion)
{
    QFile in(backupFile);
    if (!in.open(QIODevice::ReadOnly))
        throw EBackup(QStringLiteral("Filen %1 kunde inte läsas.").arg(native(backupFile)));
    return readHead(in, supportedVersion);
}

TRestoredDiary PrepareRestoredDiary(const QString& backupFile, const QString& diaryPath, const QString& supportedVersion,
                                    const TBackupProgress& progress)
{
    const QString diary = canonicalDiary(diaryPath);
    QFile in(backupFile);
    if (!in.open(QIODevice::ReadOnly))
        throw EBackup(QStringLiteral("Filen %1 kunde inte läsas.").arg(native(backupFile)));
    readHead(in, supportedVersion);
    report(progress, 0);

    // Unpacked beside the diary, so a restore needs room where the diary is, not elsewhere.
    TScratch unpacked{scratchName(diary, QStringLiteral(".fbk"))};
    {
        // The inner block ends out before the engine reads the unpacked file. On an error, out's
        // destructor removes its part file.
        TWholeFile out(unpacked.Path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const qint64 size = qMax<qint64>(in.size(), 1);
        qint64 length = 0;
        for (;;) {
            const quint32 packedSize = qFromBigEndian<quint32>(readExactly(in, 4).constData());
            if (packedSize == 0)
                break;
            // A length above MaxPiece, or a piece that does not uncompress, marks the file damaged
            // before any large allocation is made.
            if (packedSize > MaxPiece)
                throw EBackupDamaged(damaged(backupFile));
            const QByteArray piece = qUncompress(readExactly(in, packedSize));
            if (piece.isEmpty())
                throw EBackupDamaged(damaged(backupFile));
            hash.addData(piece);
            length += piece.size();
            out.Write(piece);
            // Unpacking moves the progress from 0 to 40, by how far the reader has got through the
            // compressed file.
            report(progress, int(40 * in.pos() / size));
        }
        const quint64 written = qFromBigEndian<quint64>(readExactly(in, 8).constData());
        // Length, digest and the absence of trailing bytes must all check out before the unpacked
        // file is used, so a damaged backup never reaches the engine.
        if (written != quint64(length) || readExactly(in, HashSize) != hash.result() || !in.atEnd())
            throw EBackupDamaged(damaged(backupFile));
        out.Finish();
    }
    report(progress, 40);

    TScratch fresh{scratchName(diary, QStringLiteral(".restored"))};
    TRestoredDiary restored;
    try {
        // The restore goes to a second scratch name beside the diary, with the diary page size,
        // and the new file is then set to write through and made owner-only.
        RestoreDiaryWithEngine(unpacked.Path, fresh.Path, DiaryPageSize);
        report(progress, 80);
        MakeDiaryWriteThrough(fresh.Path);
        QFile::setPermissions(fresh.Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Opening the result and finding both tables shows the backup held a diary; the restored
        // session count is returned together with the path.
        TDatabase check;
        check.SetDatabaseName(fresh.Path);
        check.Params() << QStringLiteral("USER_NAME=SYSDBA");
        check.Open();
        const QStringList names = DiaryTables(&check);
        if (!names.contains(QStringLiteral("ACTIVITYNAMES")) || !names.contains(QStringLiteral("TRAININGSESSION")))
            throw EBackup(QStringLiteral("Säkerhetskopian %1 innehåller ingen dagbok. Dagboken har inte ändrats.")
                              .arg(native(backupFile)));
        restored.Sessions = ReadThroughDiary(&check).value(QStringLiteral("TRAININGSESSION"));
        check.Close();
    } catch (const EBackup&) {
        throw;
    } catch (const Exception& e) {
        throw EBackup(engineFailure(QStringLiteral("Dagboken kunde inte återställas från %1. Dagboken har inte ändrats.")
                                        .arg(native(backupFile)),
                                    e));
    }
    report(progress, 100);
    restored.Path = fresh.Path;
    // Clearing Path keeps TScratch from removing the restored file, which the caller must then
    // swap in or remove.
    fresh.Path.clear(); // the caller's now
    return restored;
}

QString SwapInRestoredDiary(const TRestoredDiary& restored, const QString& diaryPath)
{
    const QString diary = canonicalDiary(diaryPath);
    // The reserved name receives a hard link to the old diary, or a copy of it when linking fails,
    // so the old contents stay reachable after the swap.
    const QString kept = scratchName(diary, QStringLiteral(".replaced"));
    // A second name for the old diary first, so the rename below is the one moment that swaps.
    if (::link(QFile::encodeName(diary).constData(), QFile::encodeName(kept).constData()) != 0 &&
        !QFile::copy(diary, kept))
        throw EBackup(QStringLiteral("Dagboken %1 kunde inte sparas undan: %2. Dagboken har inte ändrats.")
                          .arg(native(diary), writeFailure(errno)));
    // The rename replaces the diary's name in one step. If it fails, the extra name is removed and
    // the diary stays as it was.
    if (::rename(QFile::encodeName(restored.Path).constData(), QFile::encodeName(diary).constData()) != 0) {
        const int error = errno;
        QFile::remove(kept);
        throw EBackup(QStringLiteral("Den återställda dagboken kunde inte ta den gamlas plats: %1. Dagboken har inte ändrats.")
                          .arg(writeFailure(error)));
    }
    // The caller then calls DropReplacedDiary once the restored diary is accepted, or
    // PutBackReplacedDiary to undo the swap.
    return kept;
}

void DropReplacedDiary(const QString& kept)
{
    QFile::remove(kept);
}

void PutBackReplacedDiary(const QString& kept, const QString& diaryPath)
{
    // When the diary's name no longer resolves, the given path is used as it stands.
    const QString diary = QFileInfo(diaryPath).canonicalFilePath().isEmpty() ? diaryPath : QFileInfo(diaryPath).canonicalFilePath();
    if (::rename(QFile::encodeName(kept).constData(), QFile::encodeName(diary).constData()) != 0)
        throw EBackup(QStringLiteral("Den gamla dagboken ligger kvar som %1: %2.").arg(native(kept), writeFailure(errno)));
}

namespace {
QString automaticPrefix(const QString& diaryPath)
{
    // "/x/log.fdb" gives "log-", because completeBaseName keeps everything before the last dot.
    return QFileInfo(diaryPath).completeBaseName() + QLatin1Char('-');
}

const QRegularExpression& stamp()
{
    // A whole middle part is a 15-character time stamp, optionally followed by "-n" for a further
    // backup made in the same second.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{8}-\\d{6})(-\\d+)?$"));
    return pattern;
}
} // namespace

QString AutomaticBackupName(const QString& folder, const QString& diaryPath, const QDateTime& when)
{
    const QString base = QDir(folder).filePath(automaticPrefix(diaryPath) + when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString name = base + BackupSuffix;
    // Two in the same second get a number, which sorts after the first.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n) + BackupSuffix;
    return name;
}

QStringList AutomaticBackups(const QString& folder, const QString& diaryPath)
{
    const QString prefix = automaticPrefix(diaryPath);
    QStringList found;
    const QStringList names = QDir(folder).entryList({prefix + QLatin1Char('*') + BackupSuffix}, QDir::Files);
    for (const QString& name : names) {
        const QString middle = name.mid(prefix.size(), name.size() - prefix.size() - BackupSuffix.size());
        // The stamp must match the whole middle part, so another diary whose name merely starts
        // with this prefix, such as "log-old" beside "log", has its backups left out.
        if (stamp().match(middle).hasMatch())
            found << QDir(folder).filePath(name);
    }
    // The stamp sorts by time; a numbered one after its first.
    const auto key = [&prefix](const QString& path) {
        const QString middle = QFileInfo(path).completeBaseName().mid(prefix.size());
        // The key is the stamp text and the number, with 1 for the plain name: "-2" sorts after
        // the plain one, and "-10" after "-9", because numbers compare as integers.
        return std::pair(middle.left(15), middle.size() > 16 ? middle.mid(16).toInt() : 1);
    };
    std::sort(found.begin(), found.end(), [&key](const QString& a, const QString& b) { return key(a) < key(b); });
    return found;
}

void RotateAutomaticBackups(const QString& folder, const QString& diaryPath, int keep)
{
    const QStringList all = AutomaticBackups(folder, diaryPath);
    // The list is oldest first, so the first size − keep entries are removed: 7 found with keep 5
    // removes two, and a negative keep counts as 0 and removes all.
    for (qsizetype i = 0; i < all.size() - qMax(keep, 0); ++i)
        QFile::remove(all[i]);
}

QDateTime LatestAutomaticBackup(const QString& folder, const QString& diaryPath)
{
    const QStringList all = AutomaticBackups(folder, diaryPath);
    if (all.isEmpty())
        return {};
    // The newest backup's stamp is read back as a time; with no backups the returned QDateTime is
    // invalid.
    const QString middle = QFileInfo(all.last()).completeBaseName().mid(automaticPrefix(diaryPath).size(), 15);
    return QDateTime::fromString(middle, QStringLiteral("yyyyMMdd-HHmmss"));
}
