#pragma once

#include "ClasshieTimeDist.h"
#include "RegistryKeys.h"
#include "TestDiary.h"
#include "TestSecretStore.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "VitrakApp.h"

#include <QTemporaryDir>

// The process's application object on an open diary of its own, for the windows that reach data
// through it. Settings live in a temporary folder; the application object goes with the fixture.
class TestAppDiary
{
public:
    // server: the address of the server to reach the diary through ("127.0.0.1/PORT"); by default
    // the test server when one is named, else the embedded engine.
    explicit TestAppDiary(const QString& server = TestServer::Address())
    {
        class Probe : public IServerProbe
        {
        public:
            std::optional<QString> EngineVersion() override
            {
                return QStringLiteral("LI-V6.3.11.33637 Firebird 3.0");
            }
        };
        m_path = m_dir.path() + QStringLiteral("/Vitrak1.gdb");
        QFile::copy(TestDiary::TemplatePath(), m_path);
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::Base, RegKeys::DiaryVersion, "2.3.0");
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::DatabaseKey, RegKeys::Location,
                            server.isEmpty() ? QString(m_dir.path() + QLatin1Char('/'))
                                             : QString(server + QLatin1Char(':') + m_dir.path() + QLatin1Char('/')));
        app = CreateVitrakApp(std::make_shared<Probe>());
        if (!server.isEmpty()) {
            // The server's password reaches the program as a remembered one does.
            auto store = std::make_shared<TestSecretStore>();
            store->secrets.insert(app->SecretKey(), TestServer::Password());
            app->SetSecretStore(store);
        }
        app->OpenDiary();
    }
    ~TestAppDiary() { DestroyVitrakApp(); }
    TestAppDiary(const TestAppDiary&) = delete;
    TestAppDiary& operator=(const TestAppDiary&) = delete;

    TDatabase* Db() { return app->Database(); }
    QString Path() const { return m_path; }

    // A stored course; laps and description may be empty.
    int AddCourse(const QString& kind, const QString& place, double distance, int difficulty = 2,
                  const QStringList& laps = {}, const QStringList& description = {})
    {
        const int nr = app->NewCourse();
        app->SetCourseData(nr, kind, difficulty, distance, place);
        app->SetCourseDescription(nr, &description);
        app->SetCourseLaps(nr, &laps);
        app->SaveCourse(nr);
        return nr;
    }

    // A stored time-and-distance session, bound to course when it is not empty, with lap times for
    // the course's markers.
    int AddSession(const QString& kind, const QString& date, const QString& duration, const QString& distance,
                   const QString& course = QString(), const QStringList& lapTimes = {},
                   const QString& place = QStringLiteral("Hemma"))
    {
        const int nr = app->NewActivity(kind);
        auto* session = dynamic_cast<TTimeDistanceActivity*>(app->GetActivity(nr));
        session->SetMain(date, place, QString(), QString());
        session->SetDuration(duration);
        session->SetDistance(distance);
        session->SetCourseNr(course);
        if (!lapTimes.isEmpty()) {
            // The course gives the lap distances.
            const QStringList distances(lapTimes.size(), QString());
            session->SetLaps(&lapTimes, &distances);
        }
        return app->SaveActivity(nr);
    }

    // A saved zone.
    qint32 AddZone(int low, int high)
    {
        const qint32 id = app->NewPulse();
        app->ChangePulse(id, low, high);
        app->SavePulses();
        return id;
    }

    void Exec(const QString& sql)
    {
        TQuery q(Db());
        q.SQL() << sql;
        q.ExecSQL();
    }

    TestSettings settings;
    TVitrakApp* app = nullptr;

private:
    QTemporaryDir m_dir;
    QString m_path;
};
