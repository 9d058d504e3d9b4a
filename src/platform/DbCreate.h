#pragma once

#include "Exception.h"

KV_EXCEPTION(EDbCreate, Exception)

// Makes a new, empty diary database at path from a data-definition script (statements separated
// by ";", "--" comments allowed). Refuses an existing file: a diary is never overwritten. A folder
// that has to be made gets owner-only rights, and so does the file, since a diary holds health data.
// On any failure nothing it made is left behind, and nothing it did not make is removed. Diaries
// write through to disk at every commit; only throw-away databases (tests, generated benchmark
// diaries) may turn that off.
void CreateDatabaseFile(const QString& path, const QString& script, bool forcedWrites = true);

// The script split into its statements, comments removed.
QStringList SplitSqlScript(const QString& script);
