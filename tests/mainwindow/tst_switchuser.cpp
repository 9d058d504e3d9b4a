/*
 * Runs the main window against a test settings folder, with every modal dialog handed to a
 * scripted runner instead of blocking. The scripted runner answers the settings and diary-select
 * dialogs with real key and mouse events. initTestCase does the first-time setup, creates the app
 * with a fixed server probe and waits until the first diary has opened. The test slots share that
 * one window and app in declared order: the session added in the first test and its kind's rename
 * to "Padel" are what the later diary switches expect to find again. Message dialogs never reach a
 * script; their text is collected and they are answered yes.
 */
#include "CDialog.h"
#include "CompGrid.h"
#include "DbSelect.h"
#include "FirstTimeSetup.h"
#include "Main.h"
#include "SearchPage.h"
#include "Settings.h"
#include "Summary.h"
#include "TestSettings.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <functional>

namespace {
// Server probe handed to CreateVitrakApp, whose EngineVersion always returns the same fixed text.
class FakeProbe : public IServerProbe
{
public:
    std::optional<QString> EngineVersion() override { return QStringLiteral("LI-V6.3.11.33637 Firebird 3.0"); }
};

// Focuses and selects all first, so the typed text replaces whatever the edit held. The closing
// Tab moves focus away, so anything tied to leaving the field runs before the script clicks OK.
void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Item texts in list order; an empty list gives an empty QStringList.
QStringList ListTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}
} // namespace

// The main window's settings command and its change of diary user.
class TstSwitchUser : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<TfrmMain> m_main;
    // Text of every message dialog seen; only the unusable-diary test clears it before counting.
    QStringList m_messages;
    // Script for the next non-message dialogs; it stays in force until answerDialogs is called
    // again, so it also answers later dialogs.
    std::function<void(QDialog&)> m_script;

    // Installs the modal runner that decides each dialog's result through the script stored in
    // m_script.
    void answerDialogs(std::function<void(QDialog&)> script)
    {
        m_script = std::move(script);
        SetModalRunner([this](QDialog& d) -> int {
            // Message dialogs are recorded and answered mrYes without showing them, so the tests
            // can count them.
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                m_messages << msg->MessageMemo()->toPlainText();
                return mrYes;
            }
            // A result of -1 set before the script runs shows up as the modal result if the script
            // neither accepts, rejects nor presses a button that sets one.
            d.setResult(-1);
            // Shown so that focus changes and mouse clicks sent by the script reach real widgets;
            // hidden again before the result is returned.
            d.show();
            m_script(d);
            d.hide();
            return d.result();
        });
    }

    // Looks the kind's name up from its code each time, so it still finds the kind after a rename.
    // Only the date is set before the session is saved.
    int addTennis(const QString& date)
    {
        TVitrakApp* app = GetVitrakApp();
        const int nr = app->NewActivity(app->NameOfCode(QStringLiteral("TEN")));
        app->GetActivity(nr)->SetMain(date, QString(), QString(), QString());
        app->SaveActivity(nr);
        return nr;
    }

    // With a name, types it into that user's edit; without one, clicks that user's radio button.
    // Both arrays are zero-based while users count from 1, so user 2 uses index 1.
    void switchTo(int user, const QString& name)
    {
        answerDialogs([user, name](QDialog& d) {
            auto* select = qobject_cast<TfrmDbSelect*>(&d);
            QVERIFY(select);
            if (!name.isEmpty())
                Type(select->edtDbName[user - 1], name);
            else
                QTest::mouseClick(select->rgbDb[user - 1], Qt::LeftButton, {},
                                  QPoint(8, select->rgbDb[user - 1]->height() / 2));
            // The dialog is driven while mnuiDb's trigger runs it through the runner, so the
            // switch has finished when trigger returns.
            QTest::mouseClick(select->btnOk, Qt::LeftButton);
        });
        m_main->Command(QStringLiteral("mnuiDb"))->trigger();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_settings = std::make_unique<TestSettings>();
        EnsureFirstTimeSetup(m_settings->Folder() + QStringLiteral("/Databases/"));
        // Any dialog shown during startup is rejected, so the window opens the default diary
        // without input.
        answerDialogs([](QDialog& d) { d.reject(); });
        CreateVitrakApp(std::make_shared<FakeProbe>());
        m_main = std::make_unique<TfrmMain>();
        // The spy is made before show so a DiaryOpened emitted during show is not missed; the wait
        // allows up to 20 seconds.
        QSignalSpy opened(m_main.get(), &TfrmMain::DiaryOpened);
        m_main->show();
        QVERIFY(opened.wait(20000));
    }
    void cleanupTestCase()
    {
        // The window goes before the runner is cleared and before the app and forms are destroyed;
        // the settings folder is released last.
        m_main.reset();
        SetModalRunner({});
        DestroyVitrakApp();
        DestroyVitrakForms();
        m_settings.reset();
    }

    // A kind renamed in the settings window is known by its new name at once: in the search
    // page's kind list, in the summary's column titles, and for new sessions.
    void renamedKindReachesTheWindows()
    {
        TVitrakApp* app = GetVitrakApp();
        addTennis(QStringLiteral("2020-05-01"));
        m_main->SearchPage()->Clear();
        m_main->RunSearch();
        QCOMPARE(m_main->ResultCount(), 1);
        const QStringList codes{"TEN"};
        app->ActivityNames()->SetSummaryCodes(&codes);
        m_main->SummaryClick();
        QVERIFY(m_main->SummaryWindow()->cplxgrdSummary->Rows(0).join(QLatin1Char('|')).contains(QStringLiteral("Tennis")));

        // Polls until the settings command is enabled.
        QTRY_VERIFY(m_main->Command(QStringLiteral("mnuiSettings"))->isEnabled());
        answerDialogs([](QDialog& d) {
            auto* w = qobject_cast<TfrmSettings*>(&d);
            QVERIFY(w);
            // The check below on code TEN shows that this edit holds the name of the kind added as
            // Tennis.
            Type(w->findChild<QLineEdit*>(QStringLiteral("edtTimeName3")), QStringLiteral("Padel"));
            QTest::mouseClick(w->btnOk, Qt::LeftButton);
        });
        m_main->Command(QStringLiteral("mnuiSettings"))->trigger();
        // The rename is seen at once through the app, the search page's kind list and the
        // summary's column titles.
        QCOMPARE(app->NameOfCode(QStringLiteral("TEN")), QStringLiteral("Padel"));
        const QStringList kinds = ListTexts(m_main->SearchPage()->chklstbxSearchActivity);
        QVERIFY(kinds.contains(QStringLiteral("Padel")) && !kinds.contains(QStringLiteral("Tennis")));
        const QString titles = m_main->SummaryWindow()->cplxgrdSummary->Rows(0).join(QLatin1Char('|'));
        QVERIFY2(titles.contains(QStringLiteral("Padel")) && !titles.contains(QStringLiteral("Tennis")), qPrintable(titles));
        // The result listed sessions under the old name; it is emptied, and a search finds them.
        QCOMPARE(m_main->ResultCount(), 0);
        m_main->RunSearch();
        QCOMPARE(m_main->ResultCount(), 1);
    }

    // Another user's diary replaces the open one: the result empties, the title names the user,
    // and going back finds the first diary as it was.
    void switchesDiaries()
    {
        TVitrakApp* app = GetVitrakApp();
        m_main->RunSearch();
        QVERIFY(m_main->ResultCount() > 0);
        // User 2 is chosen by typing a name, which then also appears in the window title.
        switchTo(2, QStringLiteral("Bo"));
        QCOMPARE(app->UserNumber(), 2);
        QVERIFY(app->DiaryOpen());
        QVERIFY(app->Database()->DatabaseName().endsWith(QStringLiteral("Vitrak2.gdb")));
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Kvistra - Bo"));
        QCOMPARE(m_main->ResultCount(), 0);
        QVERIFY(m_main->SummaryWindow()->isHidden());
        // The other diary has its own kind names and sessions.
        QCOMPARE(app->NameOfCode(QStringLiteral("TEN")), QStringLiteral("Tennis"));
        m_main->SearchPage()->Clear();
        m_main->RunSearch();
        QCOMPARE(m_main->ResultCount(), 0);
        QVERIFY(m_main->Command(QStringLiteral("mnuiDb"))->isEnabled());

        // Back to user 1 by its radio button; with no name typed, the title uses the default text
        // for user 1.
        switchTo(1, QString());
        QCOMPARE(app->UserNumber(), 1);
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Kvistra - Användare 1"));
        QCOMPARE(app->NameOfCode(QStringLiteral("TEN")), QStringLiteral("Padel"));
        m_main->SearchPage()->Clear();
        m_main->RunSearch();
        QCOMPARE(m_main->ResultCount(), 1);
    }

    // A diary that cannot be opened is named, and the one that was open opens again.
    void unusableDiaryKeepsTheOpenOne()
    {
        TVitrakApp* app = GetVitrakApp();
        // Eight kilobytes of 'x' written over user 3's database file make it fail to open.
        QFile damaged(app->UserPathFor(3));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(8192, 'x'));
        damaged.close();
        m_messages.clear();
        switchTo(3, QString());
        // Exactly one message: the one naming the diary that could not be opened and saying the
        // open one opens again.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(QStringLiteral("Dagboken som var öppen öppnas igen.")), qPrintable(m_messages[0]));
        // It must not carry the other wording, the one containing "avslutas".
        QVERIFY(!m_messages[0].contains(QStringLiteral("avslutas")));
        QCOMPARE(app->UserNumber(), 1);
        QVERIFY(app->DiaryOpen());
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Kvistra - Användare 1"));
        m_main->RunSearch();
        QCOMPARE(m_main->ResultCount(), 1);
    }

    // Neither the user names nor a login leave a password in any settings file.
    void noPasswordInTheSettingsFiles()
    {
        // Writes the settings first, so the files hold the user names set by the earlier tests.
        GetVitrakApp()->WriteRegistrySettings();
        QDirIterator it(m_settings->Folder(), {QStringLiteral("*.ini")}, QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            QVERIFY2(!text.contains(QStringLiteral("PassWd"), Qt::CaseInsensitive), qPrintable(f.fileName()));
            QVERIFY2(!text.contains(QStringLiteral("PASSWORD"), Qt::CaseInsensitive), qPrintable(f.fileName()));
            ++files;
        }
        // At least two ini files must exist, so a pass cannot come from finding no files.
        QVERIFY(files >= 2);
    }
};

QTEST_MAIN(TstSwitchUser)
#include "tst_switchuser.moc"
