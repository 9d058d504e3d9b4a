/*
 * Runs the main window against a fake server probe and checks the commands that open the
 * exercise-program, heart-rate zone, course and current-course windows. Each test builds a new
 * main window through openMain and waits for its diary to open. Modal windows never block, because
 * initTestCase installs a modal runner that records each dialog's class in m_shown and answers it
 * at once. The current-course test destroys one main window so its layout is saved. It then reads
 * the setting back from the registry and opens a second main window to see the setting take
 * effect.
 */
#include "CDialog.h"
#include "Course.h"
#include "CurrentCourse.h"
#include "Exercise.h"
#include "FirstTimeSetup.h"
#include "Main.h"
#include "Pulse.h"
#include "RegistryKeys.h"
#include "TestSettings.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

namespace
{
// Answers every version query with one fixed string, so the main window can finish its setup with
// no real server to ask.
class FakeProbe : public IServerProbe
{
public:
    std::optional<QString> EngineVersion() override
    {
        return QStringLiteral("LI-V6.3.11.33637 Firebird 3.0");
    }
};
} // namespace

// The main window's commands for the course, exercise-program and heart-rate zone windows.
class TstMainCourses : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSettings> m_settings;
    QStringList m_shown; // the class of every modal window run

    // Returns the main window only once DiaryOpened has fired; after 20 seconds without it, it
    // returns an empty pointer, which the caller's QVERIFY(main) turns into a failure. The spy is
    // made before show() so a signal sent while showing is not missed.
    std::unique_ptr<TfrmMain> openMain()
    {
        CreateVitrakApp(std::make_shared<FakeProbe>());
        auto main = std::make_unique<TfrmMain>();
        QSignalSpy opened(main.get(), &TfrmMain::DiaryOpened);
        main->show();
        if (!opened.wait(20000))
            return {};
        return main;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_settings = std::make_unique<TestSettings>();
        EnsureFirstTimeSetup(m_settings->Folder() + QStringLiteral("/Databases/"));
        // Message dialogs get mrYes and every other dialog is rejected at once, so a command that
        // runs a window modally returns straight away with the class name recorded.
        SetModalRunner([this](QDialog& d) {
            m_shown << QString::fromLatin1(d.metaObject()->className());
            return qobject_cast<TMsgDialog*>(&d) ? int(mrYes) : int(QDialog::Rejected);
        });
    }
    void cleanupTestCase()
    {
        // Removed before teardown, since the lambda captures this test object.
        SetModalRunner({});
        DestroyVitrakApp();
        DestroyVitrakForms();
        m_settings.reset();
    }

    void theModalWindowsOpenFromTheirCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("exercise programs") << "mnuiExercises"
                                           << "TfrmExercise";
        QTest::newRow("heart-rate zones") << "mnuiPulse"
                                          << "TfrmPulse";
    }
    void theModalWindowsOpenFromTheirCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        auto main = openMain();
        QVERIFY(main);
        QAction* item = main->Command(command);
        QVERIFY(item->isEnabled());
        // Drops classes recorded while the main window opened or in an earlier data row, so only
        // the two triggers below are compared.
        m_shown.clear();
        item->trigger();
        item->trigger();
        QCOMPARE(m_shown, QStringList({window, window}));
        // made on first use and kept
        int kept = 0;
        for (QDialog* d : main->findChildren<QDialog*>())
            kept += QString::fromLatin1(d->metaObject()->className()) == window;
        QCOMPARE(kept, 1);
    }

    void theCourseWindowOpensWithoutBlocking()
    {
        auto main = openMain();
        QVERIFY(main);
        QAction* item = main->Command(QStringLiteral("mnuiShowCourse"));
        QVERIFY(item->isEnabled());
        // No course window exists before the command is first used.
        QVERIFY(!main->CourseWindow());
        item->trigger();
        TfrmCourse* window = main->CourseWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Banbeskrivningar"));
        // Closing only hides the window: the second trigger shows the same object again rather
        // than making a new one.
        window->close();
        item->trigger();
        QCOMPARE(main->CourseWindow(), window);
        QVERIFY(window->isVisible());
    }

    void theCurrentCourseWindowFollowsItsItemAndTheSetting()
    {
        {
            auto main = openMain();
            QVERIFY(main);
            QAction* item = main->Command(QStringLiteral("mnuiCurrentCourse"));
            // "Visible" defaults to true: the window opens with the main window
            QVERIFY(item->isChecked());
            QVERIFY(main->CurrentCourseWindow() && main->CurrentCourseWindow()->isVisible());
            QCOMPARE(main->CurrentCourseWindow()->moDescription->toPlainText(),
                     QStringLiteral("< Ingen banbeskrivning passar >"));
            item->trigger();
            QVERIFY(!item->isChecked());
            QVERIFY(main->CurrentCourseWindow()->isHidden());
            item->trigger();
            QVERIFY(main->CurrentCourseWindow()->isVisible());
            // closing the window itself unchecks the item
            main->CurrentCourseWindow()->close();
            QVERIFY(!item->isChecked());
            // Stores the hidden state, which the registry check below reads back as Visible false.
            main->SaveLayout();
        }
        TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
        reg.OpenKey(RegKeys::CurrentCourseWindowKey, false);
        QCOMPARE(reg.ReadBool(RegKeys::Visible), false);
        auto again = openMain();
        QVERIFY(again);
        QVERIFY(!again->Command(QStringLiteral("mnuiCurrentCourse"))->isChecked());
        // With the setting off, the second main window does not create the current-course window
        // at all.
        QVERIFY(!again->CurrentCourseWindow());
    }
};

QTEST_MAIN(TstMainCourses)
#include "tst_maincourses.moc"
