#pragma once

#include "Exception.h"

#include <QHash>
#include <QStringList>
#include <QString>

class TDatabase;

// A diary file that could not be rewritten; the old file is untouched.
KV_EXCEPTION(EDiaryConvert, Exception)
// The engine could not read the whole diary: the file is damaged.
KV_EXCEPTION(EDiaryDamaged, EDiaryConvert)

// The page size written in the header of a Firebird database file, or 0 when the file is missing,
// unreadable or does not start with a Firebird header page. Reads the file only.
int DiaryFilePageSize(const QString& path);

// A local diary file whose pages are larger than the system's memory pages. The kernel copies a
// write into the file one memory page at a time, so a process killed in the middle of writing an
// 8 KB database page leaves its first half new and its second half old, which the engine cannot
// detect; a page no larger than a memory page is written whole or not at all.
bool DiaryNeedsConversion(const QString& path, int pageSize);

// Rewrites the diary at path (a symbolic link is followed to the file it names) with pages of
// pageSize bytes through the engine's own backup and restore; a database that is not a diary is
// left alone. The rewrite also leaves behind what a killed program left in the file (records of
// its unfinished transaction, space it had taken, index pages it had not yet linked). The new file is made beside the old
// one, checked (page size, and every table holding as many rows as before) and only then put in
// the old one's place in one rename, so a kill at any moment leaves either the old diary or the
// new one. The diary is held open meanwhile, which keeps other programs away from it. On failure
// the old file stays as it was, whatever was made beside it is removed, and EDiaryConvert carries
// the reason (the engine's words when the engine refused); EDiaryDamaged when the engine could
// not read the old diary.
void ConvertDiaryFile(const QString& path, int pageSize);

// The engine's own backup of the diary at diary into backupFile, which must not exist and is made
// owner-only; the engine reads the diary in one snapshot, so a diary in use gives a consistent
// backup. EDiaryConvert with the engine's words when it fails.
void BackupDiaryWithEngine(const QString& diary, const QString& backupFile);
// A new diary file at diary (which must not exist) from the engine's backup in backupFile, with
// pages of pageSize bytes; EDiaryConvert with the engine's words when it fails.
void RestoreDiaryWithEngine(const QString& backupFile, const QString& diary, int pageSize);

// Connections to the open diary other than db's own (another program, or this one's other ones).
int OtherDiaryConnections(TDatabase* db);

// The names of the open diary's own tables (upper case, sorted).
QStringList DiaryTables(TDatabase* db);

// Sets the diary file, not open elsewhere, to write through to disk at every commit (forced
// writes), as every diary the program makes does; EDiaryConvert with the engine's words when refused.
void MakeDiaryWriteThrough(const QString& path);

// Reads every row of every table of the open diary, so that a damaged page shows now as the
// engine's error (EIBInterBaseError) instead of later as an empty search. The rows per table, by
// the table's name in the catalogue (upper case).
QHash<QString, qint64> ReadThroughDiary(TDatabase* db);

// Whether the engine's message says that the database file itself is damaged.
bool IsDiaryDamage(const QString& engineMessage);
