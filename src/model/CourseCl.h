#pragma once

#include "Database.h"
#include "VitrakExceptions.h"

#include <QStringList>
#include <memory>

class TTimeDistanceActivity;

// A measured course for one kind of time-and-distance training: a place, a difficulty and a free
// description. Sessions bound to a course take their place, distance and laps from it.
class TCourse
{
public:
    virtual ~TCourse() = default;
    virtual std::unique_ptr<TCourse> Create() const = 0;
    virtual void Validate() const;

    int GetCourseNr() const { return m_courseNr; }
    void SetCourseNr(int number);
    QString GetKindCode() const { return m_kindCode; }
    // The description; a single empty line is no description.
    void SetDescription(const QStringList* lines);
    void GetDescription(QStringList* lines) const;
    QString DescriptionText() const;
    virtual void SetDatabase(TDatabase* database);
    TDatabase* Database() const { return m_database; }

protected:
    int m_courseNr = -1;
    QString m_kindCode = QStringLiteral("Default");
    QString m_place = QStringLiteral("Default");
    QString m_difficulty = QStringLiteral("-1");
    QStringList m_description;
    TDatabase* m_database = nullptr;
};

// The course of a time-and-distance kind: a length and optional lap markers (cumulative km).
class TTimeDistTempCourse : public TCourse
{
public:
    std::unique_ptr<TCourse> Create() const override { return std::make_unique<TTimeDistTempCourse>(); }
    void Validate() const override;

    // The next free course number; EIntOverflow past the largest integer.
    int NextCourseNr() const;
    void SetData(const QString& kindCode, const QString& place, int difficulty, double distance);
    void GetData(QString& kindCode, QString& place, QString& description, QString& difficulty,
                 QString& distance) const;
    QString GetPlace() const { return m_place; }
    QString GetDistance() const { return m_distance; }
    QString GetDifficulty() const { return m_difficulty; }
    // New markers are checked; a refused list leaves the old markers.
    void SetLaps(const QStringList* distances);
    void GetLaps(QStringList* distances) const;
    bool GetStored() const { return m_stored != 0; }
    void SetStored(bool stored) { m_stored = stored ? 1 : 0; }

    // Whether replacing the markers of a used course would lose or move sessions' laps:
    // ECourseDataLoss for fewer markers, ECourseDataDiff when a current marker is not kept.
    void CheckLapChange(const QStringList& newDistances) const;

    void Load(int number);
    void Insert();
    // Saves the change and carries it into every bound session through template, a session of the
    // course's kind; the number of sessions brought up to date.
    int Update(TTimeDistanceActivity* sessionTemplate);
    void Delete();

private:
    void insertDetails(TQuery& q, bool nullDistance);
    static void execOneRow(TQuery& q);

    quint8 m_stored = 0;
    QString m_distance = QStringLiteral("-1");
    QStringList m_lapDistances;
    QStringList m_prevLapDistances;
};
