/*
 * Checks TStartup's two start checks, each run against a FakeProbe that reports a chosen engine
 * version string or nothing. serverCheck passes version strings to CheckServer. diaryVersion first
 * writes a stored diary version into TestSettings and then calls CheckDiaryVersion. Each row names
 * the message of the exception it expects, or an empty string when the check must pass, so a row
 * that expects a failure but gets none fails on the QVERIFY2 after the call.
 */
#include "RegistryKeys.h"
#include "Startup.h"
#include "TestSettings.h"

#include <QTest>

// Returns whatever version it was built with; nullopt means no client or engine answered.
class FakeProbe : public IServerProbe
{
public:
    explicit FakeProbe(std::optional<QString> v) : version(std::move(v)) {}
    std::optional<QString> EngineVersion() override { return version; }
    std::optional<QString> version;
};

class TstStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void serverCheck_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("error");
        QTest::newRow("this engine") << true << "LI-V6.3.11.33637 Firebird 3.0" << QString();
        QTest::newRow("V6 anywhere passes") << true << "WI-V6.0.1.6" << QString();
        QTest::newRow("no client or engine") << false << QString() << "VitrakApp 02";
        // This row (a V7 string with no V6) and the next (a V6 string with a different engine
        // release after it) both expect code 03, so a V6 part alone does not make a version pass.
        QTest::newRow("V7 without V6") << true << "LI-V7.0.0 Other" << "VitrakApp 03";
        QTest::newRow("another major release of the engine") << true << "LI-V6.3.5.1 Firebird 5.0" << "VitrakApp 03";
    }
    void serverCheck()
    {
        QFETCH(bool, installed);
        QFETCH(QString, version);
        QFETCH(QString, error);
        // When installed is false the probe is built with nullopt, so the version column of that
        // row is never seen.
        TStartup startup(std::make_shared<FakeProbe>(installed ? std::optional<QString>(version) : std::nullopt));
        try {
            startup.CheckServer();
            QVERIFY2(error.isEmpty(), "expected a failure");
        } catch (const EInterbaseNotInstalled& e) {
            QCOMPARE(e.Message(), error);
            // The second compare ties each exception type to its own code, so the right message
            // carried by the wrong exception type still fails.
            QCOMPARE(error, QStringLiteral("VitrakApp 02"));
        } catch (const EInterbaseInvalidVersion& e) {
            QCOMPARE(e.Message(), error);
            QCOMPARE(error, QStringLiteral("VitrakApp 03"));
        }
    }

    void diaryVersion_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("error");
        QTest::newRow("2.3.0 passes") << "2.3.0" << QString();
        QTest::newRow("2.2.9 is older") << "2.2.9" << "VitrakApp 04";
        // An empty value and an absent value, in the next row, are both treated as older than the
        // required version.
        QTest::newRow("empty is older") << "" << "VitrakApp 04";
        QTest::newRow("missing is older") << "<missing>" << "VitrakApp 04";
        // The strings are compared character by character: '1' sorts before '2', so "10.0" counts
        // as older than "2.3.0".
        QTest::newRow("10.0 compares by characters") << "10.0" << "VitrakApp 04";
        QTest::newRow("2.3.1 is not this version") << "2.3.1" << "VitrakApp 05";
    }
    void diaryVersion()
    {
        QFETCH(QString, stored);
        QFETCH(QString, error);
        TestSettings settings;
        // "<missing>" is a marker meaning the Version value is not written at all.
        if (stored != QLatin1String("<missing>"))
            TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::Base, QStringLiteral("Version"), stored);
        // The constructor needs a probe; this check does not look at its version.
        TStartup startup(std::make_shared<FakeProbe>(QStringLiteral("V6")));
        try {
            startup.CheckDiaryVersion();
            QVERIFY2(error.isEmpty(), "expected a failure");
        } catch (const EVersionNotUpgraded& e) {
            QCOMPARE(e.Message(), error);
        } catch (const EVersionNotValid& e) {
            QCOMPARE(e.Message(), error);
            QCOMPARE(error, QStringLiteral("VitrakApp 05"));
        }
    }
};

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
