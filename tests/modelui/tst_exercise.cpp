/*
 * Tests the window for editing exercises and exercise programs against a test application diary.
 * Programs seeds four exercises and two programs through the application and saves them. Seam
 * replaces the modal dialog runner so that name prompts and message boxes are answered from queued
 * lists and recorded, which lets button clicks run without blocking. Each test drives the window's
 * lists and buttons, then checks list contents, enabled states, the application's program data in
 * memory and, after OK, the rows stored in the database; cleanup destroys the forms after every
 * test.
 */
#include "CDialog.h"
#include "Exercise.h"
#include "GenericName.h"
#include "TestAppDiary.h"
#include "TestQueries.h"
#include "VitrakForms.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace
{
// Answers the name dialog with the queued texts (cancel when none is left) and every message with
// the queued answers (or "&Ja"), recording both.
struct Seam {
    // Texts typed into the name dialogs, taken front first; once the list is empty, the next name
    // dialog is rejected as if cancelled.
    QStringList names;
    // Return values for the message dialogs, taken front first; mrYes is returned once the list is
    // empty.
    QList<int> answers;
    QStringList messages;
    QStringList offered; // the text each name dialog opened with
    Seam()
    {
        // Any dialog that is neither a message nor a name dialog is rejected.
        SetModalRunner([this](QDialog& d) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                messages << msg->MessageMemo()->toPlainText();
                return answers.isEmpty() ? int(mrYes) : answers.takeFirst();
            }
            if (auto* name = qobject_cast<TfrmGenericName*>(&d)) {
                offered << name->GetNameText();
                if (names.isEmpty())
                    return int(QDialog::Rejected);
                name->edtSetName->setText(names.takeFirst());
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
    }
    // The runner captures this, so it is cleared here to keep later dialogs from calling into a
    // destroyed Seam.
    ~Seam() { SetModalRunner({}); }
};

// Returns the item texts in display order.
QStringList texts(const QListWidget* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->item(i)->text();
    return list;
}

struct Programs {
    TestAppDiary diary;
    // Ids of the four exercises, in the order they were added.
    qint32 press, squat, row, pull;
    // legs holds squat alone; upper holds press, then row.
    qint32 legs, upper;
    Programs()
    {
        TVitrakApp* app = diary.app;
        press = app->AddExercise(QStringLiteral("Bänkpress"));
        squat = app->AddExercise(QStringLiteral("Knäböj"));
        row = app->AddExercise(QStringLiteral("Rodd"));
        pull = app->AddExercise(QStringLiteral("Chins"));
        legs = app->AddExerciseProgram(QStringLiteral("Ben"), QStringLiteral("Tung dag"));
        upper = app->AddExerciseProgram(QStringLiteral("Överkropp"), QString());
        app->SetProgramExercises(legs, {QString::number(squat)});
        app->SetProgramExercises(upper, {QString::number(press), QString::number(row)});
        // Both lists are saved to the database before the reload, so the window starts from stored
        // data.
        app->SaveExercises();
        app->SaveExercisePrograms();
        app->ReloadExercises(); // in the order of a diary opening
    }
    // Links the program to workouts numbered 101, 102 and so on, one per workout; zero workouts
    // inserts nothing.
    void UseProgram(qint32 program, int workouts)
    {
        for (int i = 1; i <= workouts; ++i)
            diary.Exec(QStringLiteral("insert into WorkoutExercisePrograms values (%1, %2)")
                           .arg(100 + i)
                           .arg(program));
    }
    // Reads the saved program row, EXERCISE1 to EXERCISE15 trimmed, to check what reached the
    // database rather than what the application holds in memory.
    TProgramExerciseIds Stored(qint32 program)
    {
        TQuery q(diary.Db());
        q.SQL() << QStringLiteral("select * from ExercisePrograms where ExProgId = %1").arg(program);
        q.Open();
        TProgramExerciseIds ids;
        for (int n = 1; n <= 15; ++n)
            ids[size_t(n - 1)] = q.FieldAsString(QStringLiteral("EXERCISE%1").arg(n)).trimmed();
        return ids;
    }
};

// Puts the given ids into the first slots in order and leaves the rest empty; for example {7, 3}
// gives "7", "3" and then blanks, matching what Stored returns.
TProgramExerciseIds ids(std::initializer_list<qint32> list)
{
    TProgramExerciseIds texts;
    size_t i = 0;
    for (qint32 id : list)
        texts[i++] = QString::number(id);
    return texts;
}
} // namespace

class TstExercise : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and data row, so no window carries over into the next one.
    void cleanup() { DestroyVitrakForms(); }

    void showsExercisesProgramsAndTheirUse()
    {
        Programs p;
        p.UseProgram(p.upper, 2);
        TfrmExercise w;
        w.show();
        // Exercises are listed by name, not in the order they were added, which was Bänkpress,
        // Knäböj, Rodd, Chins.
        QCOMPARE(texts(w.lstbxExercises), QStringList({"Bänkpress", "Chins", "Knäböj", "Rodd"}));
        QCOMPARE(texts(w.lstbxExercisePrograms), QStringList({"Ben", "Överkropp"}));
        // The first program, Ben, starts selected, and its exercise and comment are shown.
        QCOMPARE(texts(w.lstbxSel), QStringList({"Knäböj"}));
        QCOMPARE(w.edtEPComment->text(), QStringLiteral("Tung dag"));
        QCOMPARE(texts(w.lstbxAll), texts(w.lstbxExercises));
        // an exercise one program uses cannot be removed
        QCOMPARE(w.lblUsedByNrProg->text(), QStringLiteral("Övningen används i 1 program"));
        QVERIFY(!w.btnEDelete->isEnabled());
        QVERIFY(w.btnERename->isEnabled());
        // Row 1 is Chins, which no program uses, so it may be deleted; Ben has no workouts, so it
        // may be deleted too.
        w.lstbxExercises->setCurrentRow(1);
        QCOMPARE(w.lblUsedByNrProg->text(), QStringLiteral("Övningen används ej i något program"));
        QVERIFY(w.btnEDelete->isEnabled());
        QCOMPARE(w.lblExercisesInUse->text(),
                 QStringLiteral("Programmet används ej av några styrketräningsaktiviteter"));
        QVERIFY(w.btnEPDelete->isEnabled());
        // Överkropp is linked to the two workouts from UseProgram, so its delete button is
        // disabled.
        w.lstbxExercisePrograms->setCurrentRow(1);
        QCOMPARE(texts(w.lstbxSel), QStringList({"Bänkpress", "Rodd"}));
        QCOMPARE(w.lblExercisesInUse->text(),
                 QStringLiteral("Programmet används av 2 styrketräningsaktiviteter"));
        QVERIFY(!w.btnEPDelete->isEnabled());
        QVERIFY(w.pnlExercises->isEnabled());
    }

    // Each row gives the texts typed into the name dialog, the exercise list expected afterwards
    // and how many refusal messages are shown. A refused name reopens the dialog, and an accepted
    // new exercise is appended last rather than sorted in.
    void aRefusedNameAsksAgain_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("refusals");
        QTest::newRow("duplicate, then a new name")
            << QStringList{"Rodd", "Marklyft"}
            << QStringList{"Bänkpress", "Chins", "Knäböj", "Rodd", "Marklyft"} << 1;
        QTest::newRow("the weight column's name, then cancel")
            << QStringList{"Vikt"} << QStringList{"Bänkpress", "Chins", "Knäböj", "Rodd"} << 1;
        QTest::newRow("blank becomes the default name")
            << QStringList{"  "} << QStringList{"Bänkpress", "Chins", "Knäböj", "Rodd", "Ny övning"} << 0;
        QTest::newRow("accelerator marks are dropped")
            << QStringList{"Mark&lyft"} << QStringList{"Bänkpress", "Chins", "Knäböj", "Rodd", "Marklyft"}
            << 0;
    }
    void aRefusedNameAsksAgain()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, list);
        QFETCH(int, refusals);
        Programs p;
        TfrmExercise w;
        w.show();
        Seam seam;
        seam.names = answers;
        w.btnENew->click();
        QCOMPARE(texts(w.lstbxExercises), list);
        QCOMPARE(seam.messages.size(), refusals);
        for (const QString& m : std::as_const(seam.messages))
            QCOMPARE(m, QStringLiteral("Övningsnamnet finns redan. Välj ett annat namn"));
        // The first name dialog always opens with the default name.
        QCOMPARE(seam.offered.first(), QStringLiteral("Ny övning"));
        // The window counts as modified only when an exercise was added, which makes the list five
        // long.
        QCOMPARE(w.Modified(), list.size() == 5);
        QCOMPARE(texts(w.lstbxAll), list);
    }

    void aProgramStoresItsExercisesByIdInOrder()
    {
        Programs p;
        TfrmExercise w;
        w.show();
        Seam seam;
        // an exercise called like a removed entry must still be stored as itself
        w.lstbxExercises->setCurrentRow(1); // Chins, unused
        w.btnEDelete->click();
        seam.names = {QStringLiteral("< Borttagen >")};
        w.btnENew->click();
        // The new exercise is expected to take the id after pull, the highest id given so far.
        const qint32 named = p.pull + 1;
        QCOMPARE(texts(w.lstbxExercises),
                 QStringList({"Bänkpress", "< Borttagen >", "Knäböj", "Rodd", "< Borttagen >"}));
        QCOMPARE(texts(w.lstbxAll), QStringList({"Bänkpress", "Knäböj", "Rodd", "< Borttagen >"}));

        w.pgctrlExercise->setCurrentWidget(w.tshExercisePrograms);
        w.lstbxExercisePrograms->setCurrentRow(1); // Bänkpress, Rodd
        w.lstbxSel->setCurrentRow(0);
        // Row 3 of lstbxAll is the new exercise, which lands after Bänkpress, the entry selected
        // in lstbxSel.
        w.lstbxAll->setCurrentRow(3);
        w.bbtnAddOne->click(); // after the selected entry, which stays selected
        QCOMPARE(texts(w.lstbxSel), QStringList({"Bänkpress", "< Borttagen >", "Rodd"}));
        QCOMPARE(w.lstbxSel->currentRow(), 0);
        w.lstbxSel->setCurrentRow(2);
        // Row 1 of lstbxAll is Knäböj.
        w.lstbxAll->setCurrentRow(1);
        w.bbtnAddOne->click(); // after the last: appended and selected
        QCOMPARE(w.lstbxSel->currentRow(), 3);
        w.lstbxSel->setCurrentRow(0);
        // Removing Bänkpress keeps row 0 selected, which now holds the new exercise.
        w.bbtnDelOne->click();
        QCOMPARE(texts(w.lstbxSel), QStringList({"< Borttagen >", "Rodd", "Knäböj"}));
        QCOMPARE(w.lstbxSel->currentRow(), 0);
        // The application holds the new order by id before OK; the database holds it only after
        // OK.
        QCOMPARE(p.diary.app->GetProgramExercises(p.upper), ids({named, p.row, p.squat}));
        w.btnOK->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(p.Stored(p.upper), ids({named, p.row, p.squat}));
        // Chins was removed and one exercise added, so four rows remain.
        QCOMPARE(RowCount(p.diary.Db(), QStringLiteral("Exercises")), 4);
        // The only message was the delete confirmation, answered with the default mrYes.
        QCOMPARE(seam.messages, QStringList({"Vill du verkligen ta bort övningen?"}));
    }

    void aColumnOfARemovedExerciseDoesNotShowTheNextNewOne()
    {
        Programs p;
        TVitrakApp* app = p.diary.app;
        QList<int> columns(ExerciseColumnCount, -1);
        columns[0] = p.pull; // Chins has the highest id, which a new exercise would be given next
        columns[1] = p.row;
        app->ExerciseColumnSettings().SetAssignments(&columns);
        app->SaveExercises();

        TfrmExercise w;
        w.show();
        Seam seam;
        w.lstbxExercises->setCurrentRow(1); // Chins
        w.btnEDelete->click();
        w.btnOK->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));

        // The same window is reopened for a second round of editing, after the first round was
        // saved with OK.
        w.show();
        seam.names = {QStringLiteral("Marklyft")};
        w.btnENew->click();
        w.btnOK->click();
        // The exercise added last is at the end of Items.
        const qint32 added = app->Exercises().Items().back().Id;
        QCOMPARE(app->ExerciseName(added), QStringLiteral("Marklyft"));

        // The column went back to its own title; the other keeps its exercise.
        QCOMPARE(app->ExerciseColumnSettings().Assignment(1), -1);
        QCOMPARE(app->ExerciseColumnSettings().Assignment(2), int(p.row));
        // The column titles are refreshed from the current exercise names before they are checked.
        app->GridActivityColumns().ApplyExerciseNames();
        QVERIFY(!app->ActivityColumns().GetById(ciExercise1).Title.contains(QStringLiteral("Marklyft")));
        QVERIFY(app->ActivityColumns().GetById(ciExercise1 + 1).Title.contains(QStringLiteral("Rodd")));
        // So it reads at the next opening too.
        app->ExerciseColumnSettings().Load();
        QCOMPARE(app->ExerciseColumnSettings().Assignment(1), -1);
        QCOMPARE(app->ExerciseColumnSettings().Assignment(2), int(p.row));
    }

    void fifteenExercisesFillAProgram()
    {
        Programs p;
        TfrmExercise w;
        w.show();
        // Ben starts with one exercise, and row 0 of lstbxAll is Bänkpress.
        w.lstbxExercisePrograms->setCurrentRow(0);
        w.lstbxAll->setCurrentRow(0);
        w.activateWindow();
        // The window must be active for the key clicks to reach the focused list.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.lstbxAll->setFocus();
        // Twenty presses are more than needed, so the presses after the program is full must add
        // nothing.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(w.lstbxAll, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(w.lstbxSel->count(), 15);
        QVERIFY(!w.bbtnAddOne->isEnabled());
        // The last of the 15 slots holds Bänkpress.
        QCOMPARE(p.diary.app->GetProgramExercises(p.legs)[14], QString::number(p.press));
    }

    // The answer given to the confirmation that the cancel button asks for.
    void cancelDiscardsEveryChange_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes discards") << int(mrYes);
        QTest::newRow("no keeps the window") << int(mrNo);
    }
    void cancelDiscardsEveryChange()
    {
        QFETCH(int, answer);
        Programs p;
        TfrmExercise w;
        w.show();
        Seam seam;
        // The name prompts opened by the clicks below use these texts in click order.
        seam.names = {QStringLiteral("Marklyft"), QStringLiteral("Press"), QStringLiteral("Rygg"),
                      QStringLiteral("Lätt")};
        w.btnENew->click();
        w.lstbxExercises->setCurrentRow(0);
        w.btnERename->click();
        w.lstbxExercises->setCurrentRow(1);
        w.btnEDelete->click();
        w.btnEPNew->click();
        w.lstbxExercisePrograms->setCurrentRow(0);
        w.btnEPComment->click();
        w.lstbxAll->setCurrentRow(0);
        w.bbtnAddOne->click();
        w.lstbxExercisePrograms->setCurrentRow(1);
        w.btnEPDelete->click();
        QVERIFY(w.Modified());
        seam.answers = {answer};
        // The delete confirmations shown above are dropped, so only the cancel confirmation is
        // counted.
        seam.messages.clear();
        w.btnCancel->click();
        QCOMPARE(seam.messages, QStringList({"Vill du verkligen avbryta dina ändringar?"}));
        // Answering mrNo keeps the window open with the changes still in it.
        QCOMPARE(w.isVisible(), answer != mrYes);
        if (answer == mrYes) {
            QCOMPARE(w.result(), int(QDialog::Rejected));
            TIntegerList idList;
            QStringList names;
            p.diary.app->GetActiveExercises(idList, names);
            QCOMPARE(names, QStringList({"Bänkpress", "Chins", "Knäböj", "Rodd"}));
            p.diary.app->GetActiveExercisePrograms(idList, names);
            QCOMPARE(names, QStringList({"Ben", "Överkropp"}));
            QCOMPARE(p.diary.app->ExerciseProgramComment(p.legs), QStringLiteral("Tung dag"));
            QCOMPARE(p.diary.app->GetProgramExercises(p.legs), ids({p.squat}));
            // Reopened after discarding, the window starts from the stored data again.
            w.show();
            QVERIFY(!w.Modified());
            QCOMPARE(texts(w.lstbxExercisePrograms), QStringList({"Ben", "Överkropp"}));
        }
        // Nothing is written before OK, so the row counts stay the same for either answer.
        QCOMPARE(RowCount(p.diary.Db(), QStringLiteral("Exercises")), 4);
        QCOMPARE(RowCount(p.diary.Db(), QStringLiteral("ExercisePrograms")), 2);
    }

    // Each row gives how many workouts use the program, the answer to the question, whether the
    // question is asked, whether the window stays open and whether the new order is saved.
    void changingAUsedProgramAsksBeforeSaving_data()
    {
        QTest::addColumn<int>("workouts");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("saved");
        QTest::newRow("unused program is saved without a question")
            << 0 << int(mrYes) << false << false << true;
        QTest::newRow("yes saves") << 1 << int(mrYes) << true << false << true;
        QTest::newRow("no discards and closes") << 1 << int(mrNo) << true << false << false;
        QTest::newRow("cancel keeps the window") << 1 << int(mrCancel) << true << true << false;
    }
    void changingAUsedProgramAsksBeforeSaving()
    {
        QFETCH(int, workouts);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, open);
        QFETCH(bool, saved);
        Programs p;
        p.UseProgram(p.upper, workouts);
        // Records the code of every notice the application sends while the window is used.
        TSubjectObserver observer;
        QList<int> codes;
        observer.Enabled = true;
        observer.OnChange = [&codes](const TObservation& o) { codes << o.Code; };
        p.diary.app->Attach(&observer);
        TfrmExercise w;
        w.show();
        Seam seam;
        seam.answers = {answer};
        w.lstbxExercisePrograms->setCurrentRow(1);
        w.lstbxSel->setCurrentRow(0);
        w.bbtnDelOne->click(); // Bänkpress, Rodd becomes Rodd: the workouts' rows would move
        w.lstbxSel->setCurrentRow(0);
        w.lstbxAll->setCurrentRow(0);
        // Row 0 of lstbxAll is Bänkpress, and it is added after Rodd.
        w.bbtnAddOne->click();
        // The application holds the new order before OK in every row.
        QCOMPARE(p.diary.app->GetProgramExercises(p.upper), ids({p.row, p.press}));
        w.btnOK->click();
        p.diary.app->Detach(&observer);
        QCOMPARE(seam.messages.size(), asked ? 1 : 0);
        QCOMPARE(w.isVisible(), open);
        // Either the new order is saved, or the original order, press and then row, stays in the
        // database.
        QCOMPARE(p.Stored(p.upper), saved ? ids({p.row, p.press}) : ids({p.press, p.row}));
        // Programs are reported as changed only when the window closes, whether it saved or
        // discarded, and not when cancel keeps it open.
        QCOMPARE(codes.contains(int(ocPrograms)), !open);
        if (!open)
            QCOMPARE(w.result(), int(answer == mrNo ? QDialog::Rejected : QDialog::Accepted));
    }
};

// Runs with a full GUI application, since the tests show widgets and send key clicks.
QTEST_MAIN(TstExercise)
#include "tst_exercise.moc"
