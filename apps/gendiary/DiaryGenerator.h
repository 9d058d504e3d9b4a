#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

class TDatabase;

struct TGenDiaryOptions {
    int Sessions = 1000;
    quint32 Seed = 1;
    // Sessions are spread over this many years ending with LastYear, so a seed always gives the
    // same diary whatever the date the tool runs.
    int Years = 15;
    int LastYear = 2025;
    // Sessions written per transaction.
    int BatchSize = 2000;
};

struct TGenDiaryResult {
    int Sessions = 0;
    int FirstSessionNr = 0;
    int LastSessionNr = 0;
    int Courses = 0;
    int Laps = 0;
    int Zones = 0;      // zone value rows
    int CourseLinks = 0;
    QHash<QString, int> PerKind; // activity code -> sessions
};

// The activity codes the generator writes sessions of, each with its kind table (empty for kinds
// without one).
QList<QPair<QString, QString>> GeneratedKinds();

// Appends a realistic diary of options.Sessions sessions after the highest stored session number:
// every kind the program knows, places, comments, weights, heart rates, weather, laps, zone values
// and course bindings. Courses and zones are made on the first run into a diary and reused after.
// Deterministic for a seed. Raises the database's error and leaves the failing batch unwritten.
TGenDiaryResult GenerateDiary(TDatabase* database, const TGenDiaryOptions& options);

// The same into the diary file at path, made from the schema first when it does not exist.
TGenDiaryResult GenerateDiaryFile(const QString& path, const TGenDiaryOptions& options);
