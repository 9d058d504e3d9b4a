/*
 * Qt Test cases for the settings window and the user selection dialog, driven by mouse and keys as
 * a person would. Session hands RunSettingsDialog a modal runner that answers message boxes from a
 * queue and runs a script in the settings window. Watch records the change codes the application
 * announces. TestAppDiary supplies an application with a diary and its own settings folder. After
 * each script the tests read back the stored record, the kind names, the registry and the messages
 * shown.
 */
#include "CDialog.h"
#include "DbSelect.h"
#include "NumericalEdit.h"
#include "Settings.h"
#include "TestAppDiary.h"
#include "TestOpening.h"
#include "VitrakForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTest>
#include <functional>

namespace {
// A check mark or radio mark clicked where a person clicks it.
void ClickMark(QAbstractButton* button)
{
    // 8 pixels from the left, halfway down, lands on the mark rather than the label.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Clicks the middle of the page's tab, as a person does, so a disabled tab is not reached;
// pagesOfTheMask relies on this.
void ClickTab(TfrmSettings& w, QWidget* page)
{
    QTabBar* bar = w.pgctrlSettings->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w.pgctrlSettings->indexOf(page)).center());
}

// Text typed over the old, then Tab to leave.
void Type(QLineEdit* edit, const QString& text)
{
    // Selecting all and deleting clears the old text first. The closing Tab leaves the field,
    // which runs the checks made on leaving it: a typed "0" becomes 1.
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Runs the settings window with the pages of mask; script acts in it as a person does. Messages
// are kept in messages and answered from answers (then "&Ja").
struct Session {
    QStringList messages;
    QList<int> answers;
    // Stays -1 until Run returns with the settings window's result.
    int result = -1;
    bool visibleAfter = false;

    void Run(int mask, const std::function<void(TfrmSettings&)>& script)
    {
        // Every dialog shown modally goes through here: message boxes are recorded and answered,
        // the settings window runs the script, and any other dialog is rejected.
        SetModalRunner([this, &script](QDialog& d) -> int {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                messages << msg->MessageMemo()->toPlainText();
                // Answers come from the queue in order; once it is empty every message is answered
                // "Yes".
                return answers.isEmpty() ? int(mrYes) : answers.takeFirst();
            }
            auto* w = qobject_cast<TfrmSettings*>(&d);
            if (!w)
                return int(QDialog::Rejected);
            // The result is set to -1 first, so a script can tell that its click left the window
            // open: still visible with result -1.
            d.setResult(-1);
            d.show();
            (void)QTest::qWaitForWindowExposed(&d);
            script(*w);
            visibleAfter = d.isVisible();
            // Hidden after the script, whether or not the script closed it, so the next Run starts
            // from a hidden window.
            d.hide();
            return d.result();
        });
        // The mask picks the usable pages: 15 gives all four, 2 the summary page only and 4 the
        // records page only.
        result = RunSettingsDialog(mask);
        // Clears the runner, whose lambda refers to this session and to the script.
        SetModalRunner({});
    }
};

// Notes every change code the application announces except ocIdle, from construction to
// destruction. The destructor detaches through GetVitrakApp, so app must be the global
// application.
struct Watch {
    QList<int> codes;
    TSubjectObserver observer;
    explicit Watch(TVitrakApp* app)
    {
        observer.Enabled = true;
        observer.OnChange = [this](const TObservation& o) {
            if (o.Code != ocIdle)
                codes << o.Code;
        };
        app->Attach(&observer);
    }
    ~Watch() { GetVitrakApp()->Detach(&observer); }
};

// Every file below folder, read whole.
QString AllSettingsText(const QString& folder)
{
    // Walks every subfolder; a file that cannot be opened is skipped. Used to check that a word
    // appears nowhere in the stored settings.
    QString all;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(f.readAll());
    }
    return all;
}
} // namespace

class TstSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        SetModalRunner({});
        // Also destroys the forms, so the next test's window is built afresh.
        DestroyVitrakForms();
    }

    // What a fresh installation shows, and the rules of the check boxes in front of the set and
    // repetition counts.
    void showsTheStoredRecord()
    {
        TestAppDiary diary;
        Session s;
        s.Run(15, [](TfrmSettings& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Inställningar"));
            // A fresh window opens on the main page.
            QCOMPARE(w.pgctrlSettings->currentWidget(), w.tshMain);
            QCOMPARE(w.cmbbxLapCalc->currentText(), QStringLiteral("Beräkning sker från föregående mellantid"));
            QCOMPARE(w.cmbbxSearchSort->currentText(), QStringLiteral("Datum"));
            QVERIFY(!w.chkbxSearchAtStart->isChecked());
            QCOMPARE(w.cmbbxTDTSummary->currentText(), QStringLiteral("Distans  (km)"));
            QCOMPARE(w.cmbbxTSummary->currentText(), QStringLiteral("Timmar"));
            QCOMPARE(w.cmbbxDistSummary->count(), 2);
            QCOMPARE(w.numedtRecordTDTNum->text(), QStringLiteral("1"));
            QCOMPARE(w.numedtRecordWorkNum->text(), QStringLiteral("1"));
            QVERIFY(!w.chkbxWorkSet->isChecked());
            QVERIFY(!w.numedtRecordWorkSet->isEnabled() && !w.lblRecordWorkSet->isEnabled());
            // The names page: each kind in the edit of its class, with its place in the kind list.
            QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("edtTDTName1"))->text(), QStringLiteral("Löpning"));
            QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("edtFixedName2"))->text(), QStringLiteral("Golf"));
            QCOMPARE(w.NameEditByTag(1)->objectName(), QStringLiteral("edtTDTName1"));
            QCOMPARE(w.NameEditByTag(22)->objectName(), QStringLiteral("edtTDTName5")); // Inlines
            // Edits that hold no kind are disabled.
            for (const char* unused : {"edtTDTName6", "edtDistName3", "edtSimpleName3"})
                QVERIFY2(!w.findChild<QLineEdit*>(QString::fromLatin1(unused))->isEnabled(), unused);
            QCOMPARE(w.chklstbxSummaryActivity->count(), 22);

            // Checking the set box gives an empty edit that can be typed in; unchecking empties it.
            ClickMark(w.chkbxWorkSet);
            QVERIFY(w.numedtRecordWorkSet->isEnabled() && w.lblRecordWorkSet->isEnabled());
            QCOMPARE(w.numedtRecordWorkSet->text(), QString());
            Type(w.numedtRecordWorkSet, QStringLiteral("4"));
            ClickMark(w.chkbxWorkSet);
            QCOMPARE(w.numedtRecordWorkSet->text(), QString());
            QVERIFY(!w.numedtRecordWorkSet->isEnabled());
            // A name of 19 characters stays whole; a 20th is not taken.
            auto* name = w.findChild<QLineEdit*>(QStringLiteral("edtTDTName2"));
            Type(name, QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
            QCOMPARE(name->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
            w.btnCancel->click();
        });
        QCOMPARE(s.result, int(QDialog::Rejected));
    }

    // Each row names the control or controls to use (joined by '+'), the input, the record field
    // that changes, its expected value and the text stored for it. A combo stores the position of
    // the chosen item: the distance summary combo has 2 items, so End picks index 1, stored as
    // "Number".
    void storesWhatIsTyped_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("input"); // "click", "key:<name>" or a text to type
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("stored"); // the settings file's text for the field

        QTest::newRow("course record count") << "numedtRecordTDTNum" << "12" << "RecordNum" << 12 << "12";
        // Counts are held to 1000 at most and 1 at least.
        QTest::newRow("count above 1000 is 1000") << "numedtRecordWorkNum" << "5000" << "RecordWNum" << 1000 << "1000";
        QTest::newRow("count 0 is 1 when left") << "numedtRecordTDTNum" << "0" << "RecordNum" << 1 << "1";
        // The box is clicked first, then "3" is typed into the edit it enables.
        QTest::newRow("sets checked and typed") << "chkbxWorkSet+numedtRecordWorkSet" << "3" << "RecordSets" << 3 << "3";
        QTest::newRow("reps checked, nothing typed") << "chkbxWorkReps" << "click" << "RecordReps" << 0 << "0";
        QTest::newRow("summary count for time and distance") << "cmbbxTDTSummary" << "key:End" << "SummaryTDT" << 3 << "Number";
        QTest::newRow("summary minutes for time kinds") << "cmbbxTSummary" << "key:Down" << "SummaryTime" << 1 << "Minute";
        QTest::newRow("summary count for games") << "cmbbxGameSummary" << "key:End" << "SummaryGame" << 2 << "Number";
        QTest::newRow("summary count for distance") << "cmbbxDistSummary" << "key:End" << "SummaryDist" << 1 << "Number";
        QTest::newRow("laps counted in total") << "cmbbxLapCalc" << "key:Home" << "LapCalc" << 0 << "LapTotal";
        QTest::newRow("result sorted by kind") << "cmbbxSearchSort" << "key:End" << "SearchSort" << 1 << "Activity";
        QTest::newRow("search at start") << "chkbxSearchAtStart" << "click" << "SearchAtStart" << 1 << "true";
    }
    void storesWhatIsTyped()
    {
        QFETCH(QString, control);
        QFETCH(QString, input);
        QFETCH(QString, field);
        QFETCH(int, value);
        QFETCH(QString, stored);
        TestAppDiary diary;
        Watch watch(diary.app);
        Session s;
        s.Run(15, [&](TfrmSettings& w) {
            const QStringList controls = control.split(QLatin1Char('+'));
            for (const QString& name : controls) {
                QWidget* c = w.findChild<QWidget*>(name);
                QVERIFY2(c, qPrintable(name));
                // Opens the page that holds the control before using it.
                for (QWidget* page : {w.tshMain, w.tshSummary, w.tshRecords})
                    if (page->isAncestorOf(c))
                        ClickTab(w, page);
                // A check box is clicked when the input is "click" or when it is part of a '+'
                // pair; a key input goes to the focused combo; otherwise the text is typed into
                // the edit.
                if (auto* box = qobject_cast<QCheckBox*>(c); box && (input == QStringLiteral("click") || controls.size() > 1))
                    ClickMark(box);
                else if (input.startsWith(QStringLiteral("key:"))) {
                    c->setFocus();
                    // "key:End" and "key:Home" jump to the last and first item; any other key name
                    // steps one item down.
                    QTest::keyClick(c, input.endsWith(QStringLiteral("End"))    ? Qt::Key_End
                                       : input.endsWith(QStringLiteral("Home")) ? Qt::Key_Home
                                                                                : Qt::Key_Down);
                } else if (auto* edit = qobject_cast<QLineEdit*>(c))
                    Type(edit, input);
            }
            QTest::mouseClick(w.btnOk, Qt::LeftButton);
        });
        QCOMPARE(s.result, int(QDialog::Accepted));
        QVERIFY(s.messages.isEmpty());
        const TVitrakSettingsRec rec = diary.app->GetSettings();
        const QHash<QString, int> fields = {
            {"RecordNum", rec.RecordNum},     {"RecordSets", rec.RecordSets},     {"RecordReps", rec.RecordReps},
            {"RecordWNum", rec.RecordWNum},   {"SummaryTDT", rec.SummaryTDT},     {"SummaryTime", rec.SummaryTime},
            {"SummaryGame", rec.SummaryGame}, {"SummaryDist", rec.SummaryDist},   {"LapCalc", rec.LapCalc},
            {"SearchSort", rec.SearchSort},   {"SearchAtStart", rec.SearchAtStart},
        };
        // The changed field must hold the expected value.
        QCOMPARE(fields.value(field), value);
        // Only what was changed: every other field keeps its default.
        const TVitrakSettingsRec defaults;
        // Counts the fields that differ from a default-built record. When a row's result equals
        // the default, differing is 0 and no ocSettings may be announced.
        int differing = 0;
        for (const auto& [a, b] : {std::pair{rec.RecordNum, defaults.RecordNum}, {rec.RecordSets, defaults.RecordSets},
                                   {rec.RecordReps, defaults.RecordReps}, {rec.RecordWNum, defaults.RecordWNum},
                                   {int(rec.SummaryTDT), int(defaults.SummaryTDT)},
                                   {int(rec.SummaryTime), int(defaults.SummaryTime)},
                                   {int(rec.SummaryGame), int(defaults.SummaryGame)},
                                   {int(rec.SummaryDist), int(defaults.SummaryDist)},
                                   {int(rec.LapCalc), int(defaults.LapCalc)}, {int(rec.SearchSort), int(defaults.SearchSort)},
                                   {int(rec.SearchAtStart), int(defaults.SearchAtStart)}})
            differing += a != b;
        QVERIFY(differing <= 1);
        // Announced exactly when something changed, and kept when the program ends.
        QCOMPARE(watch.codes.contains(ocSettings), differing > 0);
        QVERIFY(!watch.codes.contains(ocNames));
        // The record is written to the current user's registry only here, and combo fields are
        // stored as names: "Number", "Minute", "Activity".
        diary.app->WriteRegistrySettings();
        TDefRegistry user(TRegistryRoot::HKEY_CURRENT_USER);
        QVERIFY(user.OpenKey(RegKeys::SettingsKey, false));
        QCOMPARE(user.ReadStringDef(field, QString()), stored);
    }

    // "Avbryt" asks first; "Nej" keeps the window with what was typed, "Ja" stores nothing.
    void cancelStoresNothing()
    {
        TestAppDiary diary;
        const TVitrakSettingsRec before = diary.app->GetSettings();
        Watch watch(diary.app);
        Session s;
        // The first question (Escape) is answered "No" and the second (Cancel) "Yes".
        s.answers = {mrNo, mrYes};
        bool keptOpen = false;
        QString keptText;
        s.Run(15, [&](TfrmSettings& w) {
            ClickTab(w, w.tshRecords);
            Type(w.numedtRecordTDTNum, QStringLiteral("7"));
            ClickTab(w, w.tshActivities);
            Type(w.findChild<QLineEdit*>(QStringLiteral("edtTDTName1")), QStringLiteral("Joggning"));
            QTest::keyClick(&w, Qt::Key_Escape);
            // After "No" the window must still be open and unclosed, with the typed count kept.
            keptOpen = w.isVisible() && w.result() == -1;
            keptText = w.numedtRecordTDTNum->text();
            QTest::mouseClick(w.btnCancel, Qt::LeftButton);
        });
        QVERIFY(keptOpen);
        QCOMPARE(keptText, QStringLiteral("7"));
        // Both closing attempts ask the same question, once each.
        QCOMPARE(s.messages, QStringList(2, QStringLiteral("Vill du verkligen avbryta dina ändringar?")));
        QCOMPARE(s.result, int(QDialog::Rejected));
        QVERIFY(diary.app->GetSettings() == before);
        QCOMPARE(diary.app->NameOfCode(QStringLiteral("RUN")), QStringLiteral("Löpning"));
        // A cancel must announce nothing at all.
        QVERIFY(watch.codes.isEmpty());

        // The next showing is refilled from what is stored.
        s.Run(15, [&](TfrmSettings& w) {
            keptText = w.numedtRecordTDTNum->text() + QLatin1Char('|') + w.NameEditByTag(1)->text();
            w.btnOk->click();
        });
        QCOMPARE(keptText, QStringLiteral("1|Löpning"));
        // "OK" without a change announces nothing.
        QVERIFY(watch.codes.isEmpty());
    }

    // A renamed kind is listed under its new name on the summary page before it is stored, and
    // the summaries take the kinds checked there.
    void renamesKindsAndChoosesSummaryKinds()
    {
        TestAppDiary diary;
        Watch watch(diary.app);
        // No summary kinds beforehand, so only the two rows clicked below end up chosen.
        const QStringList none;
        diary.app->ActivityNames()->SetSummaryCodes(&none);
        Session s;
        QString listed;
        s.Run(15, [&](TfrmSettings& w) {
            ClickTab(w, w.tshActivities);
            Type(w.findChild<QLineEdit*>(QStringLiteral("edtTDTName1")), QStringLiteral("Joggning"));
            ClickTab(w, w.tshSummary);
            // Read before OK: the list already shows the typed name.
            listed = w.chklstbxSummaryActivity->item(0)->text();
            QListWidget* list = w.chklstbxSummaryActivity;
            for (int row : {0, 10}) { // running, tennis
                const QRect r = list->visualItemRect(list->item(row));
                // Clicks the item's check mark, 8 pixels in from its left edge.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
            }
            QTest::mouseClick(w.btnOk, Qt::LeftButton);
        });
        QCOMPARE(listed, QStringLiteral("Joggning"));
        QCOMPARE(s.result, int(QDialog::Accepted));
        QCOMPARE(diary.app->NameOfCode(QStringLiteral("RUN")), QStringLiteral("Joggning"));
        QStringList codes;
        diary.app->ActivityNames()->GetSummaryCodes(&codes);
        // The chosen kinds come back as their codes, in list order.
        QCOMPARE(codes, QStringList({"RUN", "TEN"}));
        QVERIFY(diary.app->GetSettings().SummaryKindsChanged);
        // A rename and a change of summary kinds each announce their own code.
        QVERIFY(watch.codes.contains(ocNames) && watch.codes.contains(ocSettings));
    }

    // Two kinds of one name, or a kind without a name: the person is told, the window stays open
    // and nothing of the confirmation is stored.
    void refusesNamesThatCannotBeTold_data()
    {
        // "tennis" clashes with the existing "Tennis", so names are compared without regard to
        // case, and the message names the kind it clashes with. A name of spaces only counts as no
        // name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("another kind's name") << "tennis" << "Två aktiviteter med samma namn är ej tillåtet. Tennis";
        QTest::newRow("no name") << "   " << "Varje aktivitet måste ha ett namn.";
    }
    void refusesNamesThatCannotBeTold()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        TestAppDiary diary;
        Session s;
        bool open = false;
        s.Run(15, [&](TfrmSettings& w) {
            ClickTab(w, w.tshRecords);
            Type(w.numedtRecordTDTNum, QStringLiteral("9"));
            ClickTab(w, w.tshActivities);
            Type(w.findChild<QLineEdit*>(QStringLiteral("edtTDTName1")), name);
            QTest::mouseClick(w.btnOk, Qt::LeftButton);
            // OK leaves the window open on the activities page, where the faulty name is, with the
            // result still -1.
            open = w.isVisible() && w.result() == -1 && w.pgctrlSettings->currentWidget() == w.tshActivities;
            // Closes the window from the script so that Run returns.
            w.done(QDialog::Rejected);
        });
        QVERIFY(open);
        QCOMPARE(s.messages, QStringList({message}));
        QCOMPARE(diary.app->NameOfCode(QStringLiteral("RUN")), QStringLiteral("Löpning"));
        // The count typed on another page is not stored either: a failed OK stores nothing.
        QCOMPARE(diary.app->GetSettings().RecordNum, 1);
    }

    // The summary and records windows open the window with their own page only.
    void pagesOfTheMask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("usable");
        QTest::newRow("main window") << 15 << "tshMain" << "tshMain tshSummary tshRecords tshActivities";
        QTest::newRow("summary window") << 2 << "tshSummary" << "tshSummary";
        QTest::newRow("records window") << 4 << "tshRecords" << "tshRecords";
    }
    void pagesOfTheMask()
    {
        QFETCH(int, mask);
        QFETCH(QString, current);
        QFETCH(QString, usable);
        TestAppDiary diary;
        Session s;
        // Opens on the main page; the next Run then shows which page a masked opening starts on.
        s.Run(15, [](TfrmSettings& w) { w.btnOk->click(); }); // the previous opening's page stays
        QString shown;
        QStringList enabled;
        s.Run(mask, [&](TfrmSettings& w) {
            // A click on a page outside the mask does not reach it.
            ClickTab(w, w.tshActivities);
            shown = w.pgctrlSettings->currentWidget()->objectName();
            for (int i = 0; i < w.pgctrlSettings->count(); ++i)
                if (w.pgctrlSettings->isTabEnabled(i))
                    enabled << w.pgctrlSettings->widget(i)->objectName();
            w.btnOk->click();
        });
        QCOMPARE(shown, mask == 15 ? QStringLiteral("tshActivities") : current);
        QCOMPARE(enabled.join(QLatin1Char(' ')), usable);
    }

    // "Välj användare": only users with a diary can be chosen; typing a name chooses its user;
    // names are stored on OK only, whatever they hold.
    void userDialog()
    {
        TestAppDiary diary;
        const QString folder = diary.app->UserLocation();
        // A copy of the diary as Vitrak3.gdb gives user 3 a diary of their own.
        QFile::copy(diary.app->UserFullPath(), folder + QStringLiteral("Vitrak3.gdb"));
        TfrmDbSelect d;
        QStringList states;
        SetModalRunner([&](QDialog& dialog) {
            dialog.show();
            for (int i = 0; i < 4; ++i)
                states << QString::number(int(d.rgbDb[i]->isEnabled())) + QString::number(int(d.rgbDb[i]->isChecked()));
            // edtDbName[2] belongs to user 3; the name holds quotes, a slash and a backslash to
            // show it is stored as typed.
            Type(d.edtDbName[2], QStringLiteral("Eva \"Snabb\" / A\\B"));
            QTest::mouseClick(d.btnCancel, Qt::LeftButton);
            return dialog.result();
        });
        QCOMPARE(RunModal(d), int(QDialog::Rejected));
        QCOMPARE(states, QStringList({"11", "00", "10", "00"}));
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        machine.OpenKey(RegKeys::DbSelectNamesKey, true);
        // Cancel stores no name.
        QVERIFY(!machine.ValueExists(QStringLiteral("3")));
        // The edits keep the typed text for the next showing, which selects the current user.
        SetModalRunner([&](QDialog& dialog) {
            dialog.show();
            // The typed text is still there in the reused dialog, and the current user 1 is
            // selected again.
            states = {d.edtDbName[2]->text(), QString::number(d.SelectedUser())};
            ClickMark(d.rgbDb[2]);
            QTest::mouseClick(d.btnOk, Qt::LeftButton);
            return dialog.result();
        });
        QCOMPARE(RunModal(d), int(QDialog::Accepted));
        QCOMPARE(states, QStringList({"Eva \"Snabb\" / A\\B", "1"}));
        QCOMPARE(d.SelectedUser(), 3);
        QCOMPARE(machine.ReadString(QStringLiteral("3")), QStringLiteral("Eva \"Snabb\" / A\\B"));
        // Names are stored for every user on OK: user 2 keeps the name it had, "Användare 2".
        QCOMPARE(machine.ReadString(QStringLiteral("2")), QStringLiteral("Användare 2"));
        // A new dialog reads the stored names.
        TfrmDbSelect again;
        QCOMPARE(again.edtDbName[2]->text(), QStringLiteral("Eva \"Snabb\" / A\\B"));

        // Without any diary OK cannot be used.
        QFile::remove(folder + QStringLiteral("Vitrak3.gdb"));
        const QString moved = diary.app->UserFullPath() + QStringLiteral(".away");
        QFile::rename(diary.app->UserFullPath(), moved);
        SetModalRunner([&](QDialog& dialog) {
            dialog.show();
            states = {QString::number(int(again.btnOk->isEnabled()))};
            // Return does not close the dialog while OK is disabled.
            QTest::keyClick(&dialog, Qt::Key_Return);
            states << QString::number(dialog.isVisible());
            dialog.reject();
            return dialog.result();
        });
        QCOMPARE(RunModal(again), int(QDialog::Rejected));
        QCOMPARE(states, QStringList({"0", "1"}));
        // Puts the diary back for the rest of the test.
        QFile::rename(moved, diary.app->UserFullPath());
        // No file under the settings folder may contain the word "password" in any case.
        QVERIFY(!AllSettingsText(diary.settings.Folder()).contains(QStringLiteral("PASSWORD"), Qt::CaseInsensitive));
    }

    // The diaries of a server cannot be looked for on this machine's disk: every user can be
    // chosen, and the server answers when the chosen diary is opened.
    void userDialogOnAServer()
    {
        TestSettings settings;
        // The diary folder is on a server, so the dialog does not look for the diaries on the
        // local disk.
        SetDiaryFolder(QStringLiteral("diaryserver/3051:/srv/diaries/"));
        CreateVitrakApp(std::make_shared<TestProbe>());
        QStringList states;
        {
            TfrmDbSelect d;
            SetModalRunner([&](QDialog& dialog) {
                dialog.show();
                for (int i = 0; i < 4; ++i)
                    states << QString::number(int(d.rgbDb[i]->isEnabled()));
                ClickMark(d.rgbDb[3]);
                states << QString::number(int(d.btnOk->isEnabled()));
                QTest::mouseClick(d.btnOk, Qt::LeftButton);
                return dialog.result();
            });
            QCOMPARE(RunModal(d), int(QDialog::Accepted));
            QCOMPARE(d.SelectedUser(), 4);
        }
        DestroyVitrakApp();
        // All four users are enabled, and OK is enabled once user 4 is chosen.
        QCOMPARE(states, QStringList({"1", "1", "1", "1", "1"}));
    }
};

QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
