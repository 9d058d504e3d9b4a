#pragma once

#include "VitrakExceptions.h"

#include <QFlags>

struct TVitrakSettingsRec {
    qint32 RecordNum = 1;
    qint32 RecordSets = 0;
    qint32 RecordReps = 0;
    qint32 RecordWNum = 1;
    quint8 SummaryTDT = 0;  // 0 km, 1 hours, 2 minutes, 3 count
    quint8 SummaryTime = 0; // 0 hours, 1 minutes, 2 count
    quint8 SummaryGame = 0; // 0 hours, 1 minutes, 2 count
    quint8 SummaryDist = 0; // 0 km, 1 count
    bool SummaryKindsChanged = false;
    qint32 CurrentCourse = -1;
    quint8 LapCalc = 1; // 1 lap by lap, 0 total up to the lap
    quint8 SearchSort = 0; // 0 by date, 1 by kind name
    bool SearchAtStart = false;
    qint32 BackupsKept = 5; // automatic backups kept per diary

    bool operator==(const TVitrakSettingsRec&) const = default;
};

enum TSettingsFlag {
    sfUnchanged = 0x01,
    sfRecords = 0x02,
    sfSummary = 0x04,
    sfLapCalc = 0x08,
    sfSearch = 0x10,
};
Q_DECLARE_FLAGS(TSettingsFlags, TSettingsFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSettingsFlags)

class TVitrakSettings
{
public:
    TVitrakSettingsRec Get() const { return m_rec; }
    void Set(const TVitrakSettingsRec& rec);
    TSettingsFlags Changes() const { return m_changes; }

    // The texts the enumerations are stored as, and their readings (unknown texts read as the
    // value the settings have always fallen back to).
    static QString SummaryTDTText(quint8 v);
    static QString SummaryTimeText(quint8 v); // also for ball games
    static QString SummaryDistText(quint8 v);
    static QString LapCalcText(quint8 v);
    static QString SearchSortText(quint8 v);
    static quint8 SummaryTDTFromText(const QString& t);
    static quint8 SummaryTimeFromText(const QString& t);
    static quint8 SummaryDistFromText(const QString& t);
    static quint8 LapCalcFromText(const QString& t);
    static quint8 SearchSortFromText(const QString& t);

private:
    TVitrakSettingsRec m_rec;
    TSettingsFlags m_changes = sfUnchanged;
};
