#pragma once

#include "Exception.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// A backup that could not be made or restored; the message is the person's, in Swedish. The
// diary is as it was.
KV_EXCEPTION(EBackup, Exception)
// The file is not a backup of a diary.
KV_EXCEPTION(ENotABackup, EBackup)
// The backup ends early or does not read back as it was written.
KV_EXCEPTION(EBackupDamaged, EBackup)
// The backup was made by a program whose diaries are newer than this one's.
KV_EXCEPTION(EBackupTooNew, EBackup)

// How far a backup or restore has come, 0 to 100.
using TBackupProgress = std::function<void(int percent)>;

// What the head of a backup file says, read before anything is replaced.
struct TBackupHead {
    int Format = 0;
    QString DiaryVersion;
};

// The file name ending of the program's backups.
inline const QString BackupSuffix = QStringLiteral(".kvbak");

// Writes a backup of the local diary at diaryPath into backupFile: the engine's own backup (one
// snapshot, so a diary in use gives a consistent copy) compressed, behind a head naming the
// diary version. The file appears only when it was written whole and reached the disk; an
// existing file of that name is replaced then and not before. Nothing is left behind on failure.
void WriteDiaryBackup(const QString& diaryPath, const QString& backupFile, const QString& diaryVersion,
                      const TBackupProgress& progress = {});

// The head of backupFile; ENotABackup when the file is none, EBackupTooNew when it names a newer
// format or a diary version above supportedVersion (texts compared by character, as the diary
// version check does), EBackup when an older diary version.
TBackupHead ReadBackupHead(const QString& backupFile, const QString& supportedVersion);

// A restored diary beside the one it is to replace, checked but not yet in its place.
struct TRestoredDiary {
    QString Path;
    qint64 Sessions = 0;
};

// Restores backupFile into a new file beside the local diary at diaryPath and checks it (it opens,
// has a diary's tables and every row reads). The diary at diaryPath is not touched. On failure
// whatever was made is removed and EBackup (or a subclass) says why.
TRestoredDiary PrepareRestoredDiary(const QString& backupFile, const QString& diaryPath, const QString& supportedVersion,
                                    const TBackupProgress& progress = {});

// Puts the restored diary in the place of the one at diaryPath in one rename, the replaced diary
// kept beside it under the returned name until the caller has opened the restored one
// (DropReplacedDiary) or could not (PutBackReplacedDiary). The diary must not be open.
QString SwapInRestoredDiary(const TRestoredDiary& restored, const QString& diaryPath);
void DropReplacedDiary(const QString& kept);
void PutBackReplacedDiary(const QString& kept, const QString& diaryPath);

// Backups kept automatically: one file per backup in folder, named after the diary file and the
// moment, newest last by name.
QString AutomaticBackupName(const QString& folder, const QString& diaryPath, const QDateTime& when);
QStringList AutomaticBackups(const QString& folder, const QString& diaryPath);
// Removes the oldest automatic backups of the diary beyond the newest keep.
void RotateAutomaticBackups(const QString& folder, const QString& diaryPath, int keep);
// When the newest automatic backup of the diary was made; invalid when there is none.
QDateTime LatestAutomaticBackup(const QString& folder, const QString& diaryPath);
