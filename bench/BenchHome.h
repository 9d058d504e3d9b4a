#pragma once

// The program's settings and diary 1 in a home of their own for a benchmark run inside this
// process: a copy of the kept diary, so what the run changes stays out of it.

#include "DiaryFile.h"
#include "FirstTimeSetup.h"

#include <QDir>
#include <QFile>
#include <QString>

inline void PrepareProgramHome(const QString& home, const QString& diary)
{
    const QString databases = home + QStringLiteral("/Databases/");
    QDir().mkpath(databases);
    QFile::copy(diary, databases + QStringLiteral("Vitrak1.gdb"));
    QFile::setPermissions(databases + QStringLiteral("Vitrak1.gdb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Generated diaries skip forced writes to be made quickly; the diary a user has writes through
    // at every commit, and the program is timed on that.
    MakeDiaryWriteThrough(databases + QStringLiteral("Vitrak1.gdb"));
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
    EnsureFirstTimeSetup(databases);
}
