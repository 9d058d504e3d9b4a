#pragma once

// The session list of a benchmark on an open diary, set up as the program sets up its own: the
// kinds registered with their classes, the zones loaded; and the table of each generated kind.

#include "ActFactory.h"
#include "Activities.h"
#include "ActivityName.h"
#include "Database.h"
#include "DiaryGenerator.h"
#include "Pulses.h"

struct TBenchSearch {
    explicit TBenchSearch(TDatabase& db)
    {
        names.SetDatabase(&db);
        names.Connect();
        TActivityFactory& factory = TActivityFactory::GetFactory();
        factory.UnregisterAll();
        QStringList kindNames;
        names.GetNames(&kindNames);
        for (const QString& name : kindNames)
            if (TActivityClass cls = ActivityClassOfCode(names.CodeOfName(name))) {
                factory.Register(name, cls);
                searched << name;
            }
        pulses.SetDatabase(&db);
        pulses.Load();
        list.SetDatabase(&db);
        list.SetNames(&names);
        list.SetFactory(&factory);
        list.SetPulses(&pulses);
    }

    // The kind table of a generated kind's code; empty for kinds without one.
    QString TableOf(const QString& code) const
    {
        for (const auto& k : generated)
            if (k.first == code)
                return k.second;
        return QString();
    }

    TActivityNames names;
    TPulses pulses;
    TActivities list;
    QStringList searched; // every kind with a class, by name
    const QList<QPair<QString, QString>> generated = GeneratedKinds();
};
