#include "CDialog.h"
#include "Main.h"
#include "Startup.h"
#include "TestSettings.h"
#include "VitrakApp.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

// A machine where the engine's client library is installed but Qt's database driver for it is
// not: this program looks for plugins only in an empty folder.
class TstNoDriver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"))); }
    void cleanup()
    {
        SetModalRunner({});
        DestroyVitrakApp();
    }

    void theServerCheckFails()
    {
        QVERIFY_THROWS_EXCEPTION(EInterbaseNotInstalled, TStartup().CheckServer());
    }

    void theProgramSaysTheServerIsNotInstalledAndEnds()
    {
        TestSettings settings;
        CreateVitrakApp(); // asks the real engine
        QStringList messages;
        SetModalRunner([&messages](QDialog& d) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d))
                messages << msg->MessageMemo()->toPlainText();
            return int(mrOk);
        });
        TfrmMain main;
        QVERIFY(!main.SetUpOk());
        QCOMPARE(messages, QStringList({QStringLiteral(
                               "Interbase databas version 6 är inte installerad. Applikationen kommer nu att avslutas.")}));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir noPlugins;
    QCoreApplication::setLibraryPaths({noPlugins.path()});
    TstNoDriver test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_nodriver.moc"
