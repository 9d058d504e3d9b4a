/*
 * Adapts TVitrakApp to TReplaySource. Each override forwards to the application object, some of
 * them adding fixed extra arguments. Only a reference is held, so the application object must
 * outlive this source.
 */
#pragma once

#include "Replay.h"
#include "VitrakApp.h"

// The replay's view of the application object: the open diary, its courses and the result list.
class TAppReplaySource final : public TReplaySource
{
public:
    explicit TAppReplaySource(TVitrakApp& app) : m_app(app) {}
    TDatabase* Database() override { return m_app.Database(); }
    void ListCourses(QStringList* texts, TIntegerList* numbers) override
    {
        m_app.ListCourses(nullptr, QString(), texts, numbers, QString(), QString());
    }
    TActivity* ListedActivity(int sessionNr) override { return m_app.ListedActivity(sessionNr); }
    void ReadListedLaps(const QList<int>& sessionNrs) override
    {
        m_app.ReadListedParts(sessionNrs, false, true, true);
    }
    void LookupCourse(int nr, QString& kindName, QString& description, QString& difficulty, QString& distance,
                      QString& place) override
    {
        m_app.LookupCourse(nr, kindName, description, difficulty, distance, place);
    }
    void LookupLaps(int nr, QStringList* distances) override { m_app.LookupLaps(nr, distances); }

private:
    // Not owned, and never reseated.
    TVitrakApp& m_app;
};
