#pragma once

#include "Exception.h"

KV_EXCEPTION(EDbCreate, Exception)

// The page size of a diary file, in bytes: the size of the memory pages of the systems the program
// runs on. The kernel copies a write into a file one memory page at a time, and a program killed
// between two of them leaves a larger database page half new and half old, which the engine
// cannot detect; a database page of one memory page is written whole or not at all.
inline constexpr int DiaryPageSize = 4096;

// Makes a new, empty diary database at path from a data-definition script (statements separated
// by ";", "--" comments allowed). Refuses an existing file: a diary is never overwritten. A folder
// that has to be made gets owner-only rights, and so does the file, since a diary holds health data.
// On any failure nothing it made is left behind, and nothing it did not make is removed. Diaries
// write through to disk at every commit; only throw-away databases (tests, generated benchmark
// diaries) may turn that off.
void CreateDatabaseFile(const QString& path, const QString& script, bool forcedWrites = true,
                        int pageSize = DiaryPageSize);

// The same on a database server: name is the server's name of the file ("host/port:/folder/file"),
// made by the server with the given login. The server refuses an existing file, so a diary is not
// overwritten there either; the folder must exist on the server's machine.
void CreateServerDatabase(const QString& name, const QString& script, const QString& user, const QString& password,
                          bool forcedWrites = true, int pageSize = DiaryPageSize);

// The script split into its statements, comments removed.
QStringList SplitSqlScript(const QString& script);
