#pragma once

#include <QString>
#include <QStringList>

// What a diary user needs before the program can run: the four diary files and the machine
// settings that name them. The program's run script and the installer both use it.
struct TSetupReport {
    bool AlreadySetUp = false;  // an earlier setup's diary version is present; nothing was touched
    QStringList CreatedDiaries; // files made by this run
    QStringList KeptDiaries;    // files that were there already and were left as they were
    QString Folder;             // the diary folder, ending in a separator
};

// The login a first-time setup makes a server's diaries with; empty for local diaries.
struct TServerLogin {
    QString UserName;
    QString Password;
};

// The data-definition script every diary file is made from.
QString DiarySchema();

// Makes the setup when none exists. A relative folder lies below the user's data folder; the empty
// text is the default folder. Never overwrites a diary file; safe to run again after an
// interruption, because the diary version that marks a finished setup is written last.
// Raises EDbCreate or ERegistry on failure.
// A folder on a database server ("host/port:/folder/") gets its diaries made by that server with
// login; without a login they are left to the server.
TSetupReport EnsureFirstTimeSetup(const QString& folder = QString(), const TServerLogin& login = {});

// The same for an installation run again: when a finished setup exists, makes only what is missing
// of it (diary files in the recorded folder, machine values) and changes nothing that is present,
// so the diaries and every recorded choice stay as they are. A diary folder on a database server
// is left to that server. Raises as EnsureFirstTimeSetup does.
TSetupReport RepairFirstTimeSetup(const QString& folder = QString(), const TServerLogin& login = {});
