/*
 * Drives the goals window as a person would, with key clicks, mouse clicks and focus changes,
 * against a test diary. Seam replaces every modal dialog: it records messages and answers them
 * from a queue, types the next queued name into the new-goal or name dialog and confirms it with
 * Enter, and clicks the next queued type in the new-goal dialog. Shown keeps the window active
 * because leaving an edit with Tab is where the window takes up a typed value. Stored reads the
 * Goal table directly, so a test can tell saved values from edited ones. cleanup resets the
 * runner, SavedPause and the forms after each test.
 */
#include "CDialog.h"
#include "DatePicker.h"
#include "GenericName.h"
#include "NewObjective.h"
#include "NumericalEdit.h"
#include "Objectives.h"
#include "TestAppDiary.h"
#include "VitrakForms.h"

#include <QAction>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QValueAxis>
#include <QRegularExpression>

namespace
{
// Typed key by key, letters outside ASCII (å, ä, ö) included, which keyClicks cannot type.
void TypeKeys(QWidget* widget, const QString& text)
{
    // A letter outside ASCII is sent with its upper-case code point as the Qt key and the
    // character itself as the event text.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

// Answers the program's dialogs as a person would: the new-goal dialog and the name dialog get
// the next typed name (and the new-goal type is clicked), questions the next answer; every
// message is kept.
struct Seam {
    QStringList messages;
    QList<int> answers;
    QStringList names;
    QList<int> types;
    Seam()
    {
        SetModalRunner([this](QDialog& d) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                messages << msg->MessageMemo()->toPlainText();
                return answers.isEmpty() ? int(mrOk) : answers.takeFirst();
            }
            // One name is queued for each dialog that asks for a name. Once none are left, every
            // dialog other than a message is rejected.
            if (names.isEmpty())
                return int(QDialog::Rejected);
            QLineEdit* edit = nullptr;
            // The active window is noted before the dialog is shown, so it can be made active
            // again after the dialog hides.
            QWidget* back = QApplication::activeWindow();
            if (auto* goal = qobject_cast<TfrmNewObjective*>(&d)) {
                edit = goal->edtName;
                d.show();
                if (!types.isEmpty()) {
                    QRadioButton* type = goal->rbType[types.takeFirst()];
                    // The click lands 8 pixels in from the left and halfway down, on the radio
                    // button's indicator.
                    QTest::mouseClick(type, Qt::LeftButton, {}, QPoint(8, type->height() / 2));
                }
            } else if (auto* name = qobject_cast<TfrmGenericName*>(&d)) {
                edit = name->edtSetName;
                d.show();
                // The name dialog opens holding the current name; selecting it lets the typed name
                // replace it.
                edit->selectAll();
            } else {
                return int(QDialog::Rejected);
            }
            edit->setFocus();
            TypeKeys(edit, names.takeFirst());
            // Enter ends the dialog with its own result, which is read before hide and returned to
            // the code that ran the dialog.
            QTest::keyClick(edit, Qt::Key_Enter);
            const int result = d.result();
            d.hide();
            // The window the dialog came from is active again, as after a real modal dialog.
            if (back) {
                back->activateWindow();
                if (!QTest::qWaitForWindowActive(back))
                    qWarning("the window did not become active again");
            }
            return result;
        });
    }
    ~Seam() { SetModalRunner({}); }
};

// The window, shown and active, so that its keys and the edits' leaving work as for a person.
class Shown
{
public:
    Shown()
    {
        w.ShowWindow();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    // Hiding and showing again reloads the goals, so edits that were not saved are dropped, as
    // newGoalTypedAndSaved checks.
    void Reopen()
    {
        w.hide();
        w.ShowWindow();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    TfrmObjectives w;
};

QStringList ListTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList ValueTypes(const TfrmObjectives& w)
{
    QStringList texts;
    // The value-type buttons in the order the group holds them, which depends on the chosen kind:
    // Antal, Distans and Tid for Löpning, but only Antal and Tid for Tennis.
    for (QAbstractButton* b : w.rgAmountButtons->buttons())
        texts << b->text();
    return texts;
}

QAbstractButton* ValueType(const TfrmObjectives& w, const QString& text)
{
    for (QAbstractButton* b : w.rgAmountButtons->buttons())
        if (b->text() == text)
            return b;
    // Returns nullptr when no button has the text, and Click then fails the test through QVERIFY.
    return nullptr;
}

void Click(QAbstractButton* button)
{
    QVERIFY(button);
    // The click lands 8 pixels in from the left and halfway down, where the radio indicator is.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// A text typed over what the edit holds, then Tab to leave it.
void Type(QWidget* edit, const QString& text)
{
    // Focus comes as if tabbed in. A line edit has its text selected so typing replaces it. A date
    // picker is also emptied with Delete, so "20240131" is typed into a blank field and shows as
    // 2024-01-31.
    edit->setFocus(Qt::TabFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    if (auto* date = qobject_cast<TDatePicker*>(edit)) {
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
    }
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

void ChooseKind(TfrmObjectives& w, const QString& kind)
{
    // Typing into the focused combo box selects the item that matches the typed name. TypeKeys is
    // used because kinds such as Löpning have letters outside ASCII.
    w.cmbbxObjectiveActivity->setFocus(Qt::TabFocusReason);
    TypeKeys(w.cmbbxObjectiveActivity, kind);
}

void ClickTab(TfrmObjectives& w, int index)
{
    // The click goes to the centre of the tab's own rectangle on the tab bar.
    QTabBar* bar = w.pgctrlObjective->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void Key(TfrmObjectives& w, int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    // Keys go to the window itself, with Ctrl unless other modifiers are given, so Key_N, Key_S
    // and Key_Delete all arrive with Ctrl held.
    QTest::keyClick(&w, Qt::Key(key), modifiers);
}

QStringList Stored(TestAppDiary& diary)
{
    TQuery q(diary.Db());
    // One text per goal, ordered by GoalNr, with the columns trimmed and joined by '|', e.g.
    // "1|Löpning  vår|RUN|1|2024-01-31|2024-02-29|40|1". An empty list means nothing has been
    // saved.
    q.SQL() << QStringLiteral("select GoalNr, GoalName, ActivityShortName, GoalType, GoalFromDate, GoalToDate,"
                              " GoalAmount, GoalAmountType from Goal order by GoalNr");
    QStringList rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        QStringList cells;
        for (int i = 0; i < q.FieldCount(); ++i)
            cells << TQuery::ValueText(q.Fields(i)).trimmed();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void AddRun(TestAppDiary& diary, const QString& date)
{
    // Adds one Löpning session on the given date; the follow-up test counts these as points.
    diary.AddSession(QStringLiteral("Löpning"), date, QStringLiteral("30"), QStringLiteral("5"));
}
} // namespace

class TstObjectives : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // SavedPause is reset along with the runner, since newGoalTypedAndSaved points it at a lambda
    // that refers to its local variables.
    void cleanup()
    {
        SetModalRunner({});
        TfrmObjectives::SavedPause = {};
        DestroyVitrakForms();
    }

    void emptyWindow()
    {
        TestAppDiary diary;
        Shown s;
        TfrmObjectives& w = s.w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Målsättningar"));
        QCOMPARE(w.HelpTopic(), 58);
        QCOMPARE(w.lstbxObjectives->count(), 0);
        QVERIFY(!w.pgctrlObjective->isVisible());
        QVERIFY(w.mnuiNew->isEnabled());
        QVERIFY(!w.mnuiSave->isEnabled() && !w.mnuiRename->isEnabled() && !w.mnuiDelete->isEnabled());
        QCOMPARE(w.pgctrlObjective->tabText(0), QStringLiteral("Inf&ormation"));
        QCOMPARE(w.pgctrlObjective->tabText(1), QStringLiteral("&Uppföljning"));
        QCOMPARE(w.NewObjectiveDialog()->lblName->text(), QStringLiteral("&Namn"));
        QCOMPARE(TfrmObjectives::SeriesColours[0], QColor(255, 255, 0));
        QCOMPARE(TfrmObjectives::SeriesColours[1], QColor(0, 128, 0));
        QStringList kinds;
        for (int i = 0; i < w.cmbbxObjectiveActivity->count(); ++i)
            kinds << w.cmbbxObjectiveActivity->itemText(i);
        // The kind combo lists every activity kind in the diary, with Aerobics first and Övrig
        // after Vandring.
        QCOMPARE(kinds.size(), diary.app->ActivityKindCount());
        QVERIFY(kinds.indexOf(QStringLiteral("Vandring")) < kinds.indexOf(QStringLiteral("Övrig")));
        QVERIFY(kinds.indexOf(QStringLiteral("Aerobics")) == 0);
    }

    // A month goal made, filled in and saved as a person does it; showing the window again reads
    // it back from the diary.
    void newGoalTypedAndSaved()
    {
        TestAppDiary diary;
        Seam seam;
        Shown s;
        TfrmObjectives& w = s.w;
        // The '&' in the typed name is dropped, leaving two spaces, both in the list and in the
        // stored name.
        seam.names << QStringLiteral("Löpning & vår");
        // Type index 1 makes a month goal, shown as "Månad" and stored as GoalType 1.
        seam.types << 1;
        Key(w, Qt::Key_N);
        QCOMPARE(ListTexts(w.lstbxObjectives), QStringList{"Löpning  vår"});
        QCOMPARE(w.lstbxObjectives->currentRow(), 0);
        QVERIFY(w.pgctrlObjective->isVisible());
        QCOMPARE(w.edtObjectiveType->text(), QStringLiteral("Månad"));
        // A new goal starts on Viktmätning, for which the value-type group is hidden and the
        // amount is a count.
        QCOMPARE(w.cmbbxObjectiveActivity->currentText(), QStringLiteral("Viktmätning"));
        QVERIFY(!w.rgObjectiveAmountType->isVisible());
        QCOMPARE(w.lblObjectiveAmount->text(), QStringLiteral("A&ntal"));

        ChooseKind(w, QStringLiteral("Löpning"));
        QCOMPARE(w.cmbbxObjectiveActivity->currentText(), QStringLiteral("Löpning"));
        QCOMPARE(ValueTypes(w), (QStringList{"Antal", "Distans", "Tid"}));
        QVERIFY(w.rgObjectiveAmountType->isVisible());
        // The amount label follows the checked value type.
        Click(ValueType(w, QStringLiteral("Tid")));
        QCOMPARE(w.lblObjectiveAmount->text(), QStringLiteral("T&id (min)"));
        Click(ValueType(w, QStringLiteral("Distans")));
        QCOMPARE(w.lblObjectiveAmount->text(), QStringLiteral("D&istans (km)"));
        Type(w.numedtObjectiveAmount, QStringLiteral("40"));
        Type(w.wwdtpFromDate, QStringLiteral("20240131"));
        Type(w.wwdtpToDate, QStringLiteral("20240215"));
        // Less than a month: the month goal runs a month.
        QCOMPARE(w.wwdtpToDate->Text(), QStringLiteral("2024-02-29"));
        w.memObjectiveComment->setFocus();
        QTest::keyClicks(w.memObjectiveComment, QStringLiteral("Lugnt"));
        // Nothing typed so far has reached the table; only the save writes it.
        QVERIFY(Stored(diary).isEmpty());

        int pauses = 0;
        QString shownWhilePausing;
        // The hook runs during the save while status panel 0 shows "Sparad", and the panel is
        // empty again once the save returns.
        TfrmObjectives::SavedPause = [&] {
            ++pauses;
            shownWhilePausing = w.pnlStatus[0]->text();
        };
        Key(w, Qt::Key_S);
        QCOMPARE(seam.messages, QStringList{});
        QCOMPARE(pauses, 1);
        QCOMPARE(shownWhilePausing, QStringLiteral("Sparad"));
        QCOMPARE(w.pnlStatus[0]->text(), QString());
        // Distans is stored as GoalAmountType 1, and the amount as the 40 typed.
        QCOMPARE(Stored(diary), QStringList{"1|Löpning  vår|RUN|1|2024-01-31|2024-02-29|40|1"});

        // An edit that is not saved is dropped when the window is shown again.
        Type(w.numedtObjectiveAmount, QStringLiteral("12"));
        Click(ValueType(w, QStringLiteral("Antal")));
        s.Reopen();
        // The reopened window shows the stored 40 and Distans, not the unsaved 12 and Antal.
        QCOMPARE(ListTexts(w.lstbxObjectives), QStringList{"Löpning  vår"});
        QCOMPARE(w.cmbbxObjectiveActivity->currentText(), QStringLiteral("Löpning"));
        QCOMPARE(w.numedtObjectiveAmount->text(), QStringLiteral("40"));
        QCOMPARE(w.lblObjectiveAmount->text(), QStringLiteral("D&istans (km)"));
        QCOMPARE(w.rgAmountButtons->checkedButton()->text(), QStringLiteral("Distans"));
        QCOMPARE(w.wwdtpFromDate->Text(), QStringLiteral("2024-01-31"));
        QCOMPARE(w.memObjectiveComment->toPlainText(), QStringLiteral("Lugnt"));
    }

    // A kind with two value types shows a time goal by "Tid", the second of its two; showing it
    // again after a save changes nothing.
    void timeGoalOfTwoValueTypes()
    {
        TestAppDiary diary;
        Seam seam;
        Shown s;
        TfrmObjectives& w = s.w;
        seam.names << QStringLiteral("Tennis");
        Key(w, Qt::Key_N);
        ChooseKind(w, QStringLiteral("Tennis"));
        QCOMPARE(ValueTypes(w), (QStringList{"Antal", "Tid"}));
        Click(ValueType(w, QStringLiteral("Tid")));
        Type(w.numedtObjectiveAmount, QStringLiteral("90"));
        Key(w, Qt::Key_S);
        const QStringList saved = Stored(diary);
        // section from field 6 takes GoalAmount and GoalAmountType: 90 with Tid, stored as 2.
        QCOMPARE(saved.value(0).section(QLatin1Char('|'), 6), QStringLiteral("90|2"));
        // Another goal, of a kind with one value type, then the tennis goal clicked again.
        seam.names << QStringLiteral("Annat");
        // The second goal starts on a kind with the single value type Antal, so the group shrinks
        // to one button.
        Key(w, Qt::Key_N);
        QCOMPARE(ValueTypes(w), QStringList{"Antal"});
        // Selecting the tennis goal brings back both of its buttons and must check Tid, the second
        // button, not the first.
        QTest::mouseClick(w.lstbxObjectives->viewport(), Qt::LeftButton, {},
                          w.lstbxObjectives->visualItemRect(w.lstbxObjectives->item(0)).center());
        QCOMPARE(ValueTypes(w), (QStringList{"Antal", "Tid"}));
        QVERIFY(w.rgAmountButtons->checkedButton());
        QCOMPARE(w.rgAmountButtons->checkedButton()->text(), QStringLiteral("Tid"));
        QCOMPARE(w.lblObjectiveAmount->text(), QStringLiteral("T&id (min)"));
        Key(w, Qt::Key_S);
        // Saving again writes the same row as before.
        QCOMPARE(Stored(diary).value(0), saved.value(0));
        QCOMPARE(seam.messages, QStringList{});
    }

    // A value the goal cannot take is shown as its message; the goal keeps what it had.
    void refusedValueKeepsTheGoal()
    {
        TestAppDiary diary;
        Seam seam;
        Shown s;
        TfrmObjectives& w = s.w;
        seam.names << QStringLiteral("Vecka");
        // Type 0 makes a week goal. A to-date two days after 1 March is moved to a week later,
        // 2024-03-08, without a message.
        seam.types << 0;
        Key(w, Qt::Key_N);
        Type(w.wwdtpFromDate, QStringLiteral("20240301"));
        Type(w.wwdtpToDate, QStringLiteral("20240303"));
        QCOMPARE(w.wwdtpToDate->Text(), QStringLiteral("2024-03-08"));
        QCOMPARE(seam.messages, QStringList{});
        TGoalItem before;
        // Goal 1, the only goal, is read from the application before the refused edit, so its
        // fields can be compared afterwards.
        diary.app->GetGoal(1, before);

        // The from-date emptied and left.
        w.wwdtpFromDate->setFocus(Qt::TabFocusReason);
        w.wwdtpFromDate->selectAll();
        QTest::keyClick(w.wwdtpFromDate, Qt::Key_Delete);
        QTest::keyClick(w.wwdtpFromDate, Qt::Key_Tab);
        // The message text is the code "Goal 01" itself.
        QCOMPARE(seam.messages, QStringList{"Goal 01"});
        TGoalItem after;
        diary.app->GetGoal(1, after);
        QCOMPARE(after.GoalFromDate, before.GoalFromDate);
        QCOMPARE(after.GoalToDate, before.GoalToDate);
        QCOMPARE(after.ActivityName, before.ActivityName);
    }

    // A goal renamed, removed (it stays in the list until saved) and gone after the save.
    void renameAndDelete()
    {
        TestAppDiary diary;
        Seam seam;
        Shown s;
        TfrmObjectives& w = s.w;
        seam.names << QStringLiteral("Första") << QStringLiteral("Andra");
        Key(w, Qt::Key_N);
        Key(w, Qt::Key_N);
        QCOMPARE(ListTexts(w.lstbxObjectives), (QStringList{"Första", "Andra"}));
        // Each new goal becomes the current row, here the second.
        QCOMPARE(w.lstbxObjectives->currentRow(), 1);
        Key(w, Qt::Key_S);
        QCOMPARE(Stored(diary).size(), 2);

        QTest::mouseClick(w.lstbxObjectives->viewport(), Qt::LeftButton, {},
                          w.lstbxObjectives->visualItemRect(w.lstbxObjectives->item(0)).center());
        QCOMPARE(w.lstbxObjectives->currentRow(), 0);
        seam.names << QStringLiteral("Omdöpt mål");
        w.mnuiRename->trigger();
        QCOMPARE(ListTexts(w.lstbxObjectives), (QStringList{"Omdöpt mål", "Andra"}));
        // A blank name keeps the old one.
        seam.names << QStringLiteral("   ");
        w.mnuiRename->trigger();
        QCOMPARE(ListTexts(w.lstbxObjectives), (QStringList{"Omdöpt mål", "Andra"}));

        // "Nej" keeps the goal, "Ja" marks it.
        seam.answers << mrNo;
        // Key holds Ctrl by default, so this sends Ctrl+Delete.
        Key(w, Qt::Key_Delete);
        QCOMPARE(seam.messages, QStringList{"Vill du verkligen ta bort målsättningen?"});
        QCOMPARE(ListTexts(w.lstbxObjectives), (QStringList{"Omdöpt mål", "Andra"}));
        seam.answers << mrYes;
        Key(w, Qt::Key_Delete);
        // A goal marked for removal stays in place as "< Borttagen >" and stays current. Its page
        // is hidden and only Save is left enabled, while the table still has both goals.
        QCOMPARE(ListTexts(w.lstbxObjectives), (QStringList{"< Borttagen >", "Andra"}));
        QCOMPARE(w.lstbxObjectives->currentRow(), 0);
        QVERIFY(!w.pgctrlObjective->isVisible());
        QVERIFY(!w.mnuiRename->isEnabled() && !w.mnuiDelete->isEnabled() && w.mnuiSave->isEnabled());
        QCOMPARE(Stored(diary).size(), 2);

        // The save removes the marked row from the list and the table. Andra keeps GoalNr 2.
        Key(w, Qt::Key_S);
        QCOMPARE(ListTexts(w.lstbxObjectives), QStringList{"Andra"});
        QCOMPARE(Stored(diary).size(), 1);
        QVERIFY(Stored(diary).value(0).startsWith(QStringLiteral("2|Andra|")));
        s.Reopen();
        QCOMPARE(ListTexts(w.lstbxObjectives), QStringList{"Andra"});
    }

    // The follow-up page: its figures, the two lines, the values under the mouse and the zoom.
    void followUpPage()
    {
        TestAppDiary diary;
        // Five runs on both sides of the ends of January, February and March 2023.
        for (const char* date : {"2023-01-31", "2023-02-01", "2023-02-28", "2023-03-01", "2023-03-30"})
            AddRun(diary, QString::fromLatin1(date));
        Seam seam;
        Shown s;
        TfrmObjectives& w = s.w;
        seam.names << QStringLiteral("Vinter");
        seam.types << 1;
        Key(w, Qt::Key_N);
        ChooseKind(w, QStringLiteral("Löpning"));
        // The goal is 2 runs a month, counted by the default value type Antal, from 31 January to
        // 31 March.
        Type(w.numedtObjectiveAmount, QStringLiteral("2"));
        Type(w.wwdtpFromDate, QStringLiteral("20230131"));
        Type(w.wwdtpToDate, QStringLiteral("20230331"));
        ClickTab(w, 1);
        QCOMPARE(seam.messages, QStringList{});
        // There are three follow-up points, and two of them meet the goal, so 66.7 is shown
        // rounded as 67.
        QCOMPARE(w.lblFollowUpCount->text(), QStringLiteral("Antal uppföljningspunkter: 3"));
        QCOMPARE(w.lblFollowUpPercent->text(), QStringLiteral("% av dessa som uppfyller målet: 67"));
        QCOMPARE(w.lblFollowUpValue->text(), QStringLiteral("Antal: "));
        QCOMPARE(w.serValues->count(), 3);
        QCOMPARE(w.serValues->at(1).y(), 2.0);
        QCOMPARE(w.serValues->at(2).y(), 1.0);
        QCOMPARE(w.serGoal->count(), 3);
        QCOMPARE(w.serGoal->at(0).y(), 2.0);
        QCOMPARE(w.serValues->pen().color(), TfrmObjectives::SeriesColours[0]);
        QCOMPARE(w.serGoal->pen().color(), TfrmObjectives::SeriesColours[1]);
        // The left axis spans the values with a margin of 2 percent each way: from 1 × 0.98 = 0.98
        // to 2 × 1.02 = 2.04.
        QCOMPARE(w.axsLeft->min(), 1.0 * 0.98);
        QCOMPARE(w.axsLeft->max(), 2.0 * 1.02);

        QChart* chart = w.chrtFollowUp->chart();
        // The centre of the plot area is mapped from chart to scene to view coordinates, so the
        // mouse moves to the middle of the plot.
        const QPoint middle = w.chrtFollowUp->mapFromScene(chart->mapToScene(chart->plotArea().center()));
        QTest::mouseMove(w.chrtFollowUp->viewport(), middle);
        // Hovering shows the date and the value under the mouse; the value is checked only for its
        // form, 1 followed by two decimals.
        QVERIFY2(w.lblFollowUpDate->text().startsWith(QStringLiteral("Datum: 2023-0")),
                 qPrintable(w.lblFollowUpDate->text()));
        QVERIFY2(w.lblFollowUpValue->text().contains(QRegularExpression(QStringLiteral("^Antal: 1\\.\\d\\d$"))),
                 qPrintable(w.lblFollowUpValue->text()));
        chart->zoomIn();
        QVERIFY(chart->isZoomed());
        // A double click in the chart undoes the zoom.
        QTest::mouseDClick(w.chrtFollowUp->viewport(), Qt::LeftButton, {}, middle);
        QVERIFY(!chart->isZoomed());

        // A weight goal: its amount in kg, no kind to choose, its weigh-ins as points.
        diary.Exec(QStringLiteral("update TrainingSession set SessionWeight = 84 where SessionDate = '2023-02-01'"));
        diary.Exec(QStringLiteral("update TrainingSession set SessionWeight = 79.5 where SessionDate = '2023-03-01'"));
        ClickTab(w, 0);
        seam.names << QStringLiteral("Vikt");
        // Type index 2 makes a weight goal, whose page has no kind combo.
        seam.types << 2;
        Key(w, Qt::Key_N);
        QCOMPARE(ListTexts(w.lstbxObjectives), (QStringList{"Vinter", "Vikt"}));
        QCOMPARE(w.lstbxObjectives->currentRow(), 1);
        QCOMPARE(w.edtObjectiveType->text(), QStringLiteral("Vikt"));
        QCOMPARE(w.lblObjectiveAmount->text(), QStringLiteral("&Vikt (kg)"));
        QVERIFY(!w.cmbbxObjectiveActivity->isVisible());
        Type(w.numedtObjectiveAmount, QStringLiteral("80"));
        Type(w.wwdtpFromDate, QStringLiteral("20230101"));
        Type(w.wwdtpToDate, QStringLiteral("20230401"));
        ClickTab(w, 1);
        // From 1 January to 1 April the weigh-ins 84 and 79.5 are the two points, one on each side
        // of 80, so 50 percent.
        QCOMPARE(w.lblFollowUpCount->text(), QStringLiteral("Antal uppföljningspunkter: 2"));
        QCOMPARE(w.lblFollowUpPercent->text(), QStringLiteral("% av dessa som uppfyller målet: 50"));
        QCOMPARE(w.lblFollowUpValue->text(), QStringLiteral("Vikt (kg): "));
        QCOMPARE(seam.messages, QStringList{});
    }
};

QTEST_MAIN(TstObjectives)
#include "tst_objectives.moc"
