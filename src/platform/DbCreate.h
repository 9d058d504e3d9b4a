#pragma once

#include "Exception.h"

KV_EXCEPTION(EDbCreate, Exception)

// The page size of a new diary file, in bytes.
inline constexpr int DiaryPageSize = 8192;

// Makes a new, empty diary database at path from a data-definition script (statements separated
// by ";", "--" comments allowed). Refuses an existing file: a diary is never overwritten. A folder
// that has to be made gets owner-only rights, and so does the file, since a diary holds health data.
// On any failure nothing it made is left behind, and nothing it did not make is removed. Diaries
// write through to disk at every commit; only throw-away databases (tests, generated benchmark
// diaries) may turn that off.
void CreateDatabaseFile(const QString& path, const QString& script, bool forcedWrites = true,
                        int pageSize = DiaryPageSize);

// The script split into its statements, comments removed.
QStringList SplitSqlScript(const QString& script);
