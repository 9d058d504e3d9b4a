/*
 * Tests the dialog that edits column presets, meaning named sets of activity columns, and the
 * assignment of exercises to exercise columns, against a temporary diary. Before each test, init
 * builds a fresh diary with three presets, the second of them current, and three saved exercises.
 * It then opens a new dialog that is handed the presets, the assignments, the exercises and a
 * reload callback. The modal runner stands in for the person at the keyboard: it records the text
 * of each question and answers it with m_answer, and it fills the name dialog with m_typedName or
 * cancels the dialog when that name is empty.
 */
#include "CDialog.h"
#include "ColumnPresets.h"
#include "ColumnSettings.h"
#include "ExerciseColumnSettings.h"
#include "Exercises.h"
#include "GenericName.h"
#include "TestDiary.h"
#include "TestQueries.h"
#include "TestSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace
{
// Builds a column set from ids; each id must be below the set's size or set() throws.
TColumnIdSet setOf(std::initializer_list<int> ids)
{
    TColumnIdSet set;
    for (int id : ids)
        set.set(size_t(id));
    return set;
}

QList<int> checkedIds(const TfrmColumnPresets& dialog)
{
    QList<int> ids;
    // Every column box is scanned in id order, hidden ones included, so the always-kept ciId shows
    // up in each expected list.
    for (int id = 0; id < ActivityColumnCount; ++id)
        if (dialog.ColumnBox(id)->isChecked())
            ids << id;
    return ids;
}

QStringList entries(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}
} // namespace

class TstColumnPresets : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<TestDiary> m_diary;
    TColumnSettings m_presets;
    std::unique_ptr<TExercises> m_exercises;
    TExerciseColumnSettings m_assignments;
    std::unique_ptr<TfrmColumnPresets> m_dialog;
    QStringList m_questions;
    // The answer given to every question box; mrYes unless a test sets it.
    int m_answer = mrYes;
    QString m_typedName; // empty: the name dialog is cancelled
    // Counts calls of the reload callback, which the dialog uses to throw away unsaved preset
    // changes.
    int m_reloads = 0;

    bool presetShows(int presetId, int columnId) const
    {
        QString name;
        TColumnIdSet set;
        // Reads the preset as it is held in m_presets, not in the dialog, to show what the dialog
        // has written back.
        m_presets.Get(presetId, name, set);
        return set.test(size_t(columnId));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_settings = std::make_unique<TestSettings>();
        // The runner is installed once for the whole test case; the lambda reads m_answer and
        // m_typedName, so each test steers it by setting those fields.
        SetModalRunner([this](QDialog& d) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                m_questions << msg->MessageMemo()->toPlainText();
                return m_answer;
            }
            if (auto* name = qobject_cast<TfrmGenericName*>(&d)) {
                if (m_typedName.isEmpty())
                    return int(QDialog::Rejected);
                name->edtSetName->setText(m_typedName);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
    }
    void cleanupTestCase() { SetModalRunner({}); }

    void init()
    {
        m_diary = std::make_unique<TestDiary>();
        m_presets = TColumnSettings();
        m_presets.SetDatabase(m_diary->Db());
        m_presets.Add(1, QStringLiteral("< Grundinställning >"),
                      setOf({ciDate, ciActivity, ciPlace, ciWeight}));
        m_presets.Add(2, QStringLiteral("Löpning"), setOf({ciDate, ciActivity, ciDistance, ciSpeed}));
        m_presets.Add(3, QStringLiteral("Golf"), setOf({ciDate, ciActivity, ciHCP}));
        // Id 2, "Löpning", is current, so the dialog opens at index 1 of its list.
        m_presets.SetCurrent(2);
        m_exercises = std::make_unique<TExercises>();
        m_exercises->SetDatabase(m_diary->Db());
        for (const char* name : {"Bänkpress", "Knäböj", "Marklyft"})
            m_exercises->Add(QString::fromUtf8(name));
        m_exercises->Save();
        m_assignments = TExerciseColumnSettings();
        m_assignments.SetDatabase(m_diary->Db());
        m_assignments.SetExercises(m_exercises.get());
        m_questions.clear();
        m_answer = mrYes;
        m_typedName.clear();
        m_reloads = 0;
        m_dialog = std::make_unique<TfrmColumnPresets>();
        // The callback reloads m_presets from the database, which is what the cancel test later
        // checks.
        m_dialog->SetData(&m_presets, &m_assignments, m_exercises.get(), [this] {
            ++m_reloads;
            m_presets.Load();
        });
        m_dialog->show();
    }
    void cleanup() { m_dialog.reset(); }

    void showingFillsTheListAndTheBoxes()
    {
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Visa kolumner"));
        QCOMPARE(entries(m_dialog->cmbbxColumnSetting),
                 (QStringList{"< Grundinställning >", "Löpning", "Golf"}));
        QCOMPARE(m_dialog->cmbbxColumnSetting->currentText(), QStringLiteral("Löpning"));
        QCOMPARE(checkedIds(*m_dialog), (QList<int>{ciDate, ciActivity, ciDistance, ciSpeed, ciId}));
        QVERIFY(m_dialog->btnDelete->isEnabled());
        QVERIFY(!m_dialog->ColumnBox(ciDate)->isEnabled());
        QVERIFY(!m_dialog->ColumnBox(ciId)->isVisible());
        QCOMPARE(m_dialog->ColumnBox(ciMaxPulse)->text(), QStringLiteral("Ma&xpuls"));
        // Each box carries its column id plus one in its "Tag" property.
        QCOMPARE(m_dialog->ColumnBox(ciTemp)->property("Tag").toInt(), ciTemp + 1);
        // The first preset can be neither removed nor renamed.
        m_dialog->PresetChange(0);
        QVERIFY(!m_dialog->btnDelete->isEnabled());
        QVERIFY(!m_dialog->btnRename->isEnabled());
        QVERIFY(!m_dialog->Modified());
    }

    void changingThePresetKeepsTheBoxesOfTheFormerOne()
    {
        m_dialog->ColumnBox(ciComment)->click();
        // Index 2 is "Golf", id 3. Before switching, the dialog writes the ticked Kommentar box
        // into "Löpning".
        m_dialog->PresetChange(2);
        QCOMPARE(checkedIds(*m_dialog), (QList<int>{ciDate, ciActivity, ciHCP, ciId}));
        QVERIFY(presetShows(2, ciComment));
        QCOMPARE(m_presets.CurrentId(), 3);
        QVERIFY(m_dialog->Modified());
    }

    void newAddsAPresetWithTheAlwaysShownColumns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("list");
        // The typed name contains an ampersand, and the list shows the name without it.
        QTest::newRow("named") << "&Vinter"
                               << QStringList{"< Grundinställning >", "Löpning", "Golf", "Vinter"};
        // An empty name makes the runner cancel the name dialog, so no preset is added and
        // "Löpning" stays current.
        QTest::newRow("cancelled") << "" << QStringList{"< Grundinställning >", "Löpning", "Golf"};
    }
    void newAddsAPresetWithTheAlwaysShownColumns()
    {
        QFETCH(QString, typed);
        m_typedName = typed;
        m_dialog->NewClick();
        QTEST(entries(m_dialog->cmbbxColumnSetting), "list");
        if (typed.isEmpty()) {
            QCOMPARE(m_presets.CurrentId(), 2);
            return;
        }
        QCOMPARE(m_presets.CurrentId(), 4);
        QCOMPARE(m_dialog->cmbbxColumnSetting->currentText(), QStringLiteral("Vinter"));
        QCOMPARE(checkedIds(*m_dialog), (QList<int>{ciDate, ciActivity, ciId}));
        QVERIFY(m_dialog->Modified());
    }

    void renameKeepsTheBoxes()
    {
        m_dialog->ColumnBox(ciCalorie)->click();
        // The tab in the typed name comes back as a single space.
        m_typedName = QStringLiteral("Löpning\tsommar");
        m_dialog->RenameClick();
        QCOMPARE(m_dialog->cmbbxColumnSetting->currentText(), QStringLiteral("Löpning sommar"));
        QVERIFY(presetShows(2, ciCalorie));
    }

    void removingAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("yes") << int(mrYes) << QStringList{"< Grundinställning >", "Golf"};
        QTest::newRow("no") << int(mrNo) << QStringList{"< Grundinställning >", "Löpning", "Golf"};
    }
    void removingAsksFirst()
    {
        QFETCH(int, answer);
        m_answer = answer;
        m_dialog->DeleteClick();
        // Exactly one question is asked per removal, whether the answer is yes or no.
        QCOMPARE(m_questions, QStringList{QStringLiteral("Vill du verkligen ta bort kolumninställningen?")});
        QTEST(entries(m_dialog->cmbbxColumnSetting), "list");
        // Removing "Löpning" makes the preset before it current.
        QCOMPARE(m_presets.CurrentId(), answer == mrYes ? 1 : 2);
    }

    void selectAndClearAll()
    {
        m_dialog->SelectAllClick();
        const QList<int> all = checkedIds(*m_dialog);
        // Every enabled box; Datum and Aktivitet stay as they were (checked).
        QCOMPARE(all.size(), ActivityColumnCount);
        m_dialog->DeselectAllClick();
        // Clearing leaves the date and activity boxes, which cannot be changed, and the hidden
        // ciId checked.
        QCOMPARE(checkedIds(*m_dialog), (QList<int>{ciDate, ciActivity, ciId}));
        QVERIFY(m_dialog->Modified());
    }

    void anExerciseCanBeChosenForOneColumnOnly()
    {
        QComboBox* first = m_dialog->ExerciseList(1);
        QComboBox* second = m_dialog->ExerciseList(2);
        // The empty first entry stands for no exercise.
        QCOMPARE(entries(second), (QStringList{"", "Bänkpress", "Knäböj", "Marklyft"}));
        first->setCurrentIndex(first->findText(QStringLiteral("Knäböj")));
        m_dialog->ExerciseChange(1);
        // A chosen exercise disappears from the other columns' lists but stays in the list that
        // chose it.
        QCOMPARE(entries(second), (QStringList{"", "Bänkpress", "Marklyft"}));
        QCOMPARE(entries(first), (QStringList{"", "Bänkpress", "Knäböj", "Marklyft"}));
        QVERIFY(m_dialog->Modified());
        // The first page names the box after the chosen exercise.
        m_dialog->pgctrlColumns->setCurrentIndex(1);
        m_dialog->pgctrlColumns->setCurrentIndex(0);
        QCOMPARE(m_dialog->ColumnBox(ciExercise1)->text(), QStringLiteral("Knäböj"));
        QCOMPARE(m_dialog->ColumnBox(ciExercise1 + 1)->text(), QStringLiteral("Övning2"));
    }

    void okStoresPresetsAndExerciseColumns()
    {
        m_dialog->ColumnBox(ciComment)->click();
        QComboBox* third = m_dialog->ExerciseList(3);
        third->setCurrentIndex(third->findText(QStringLiteral("Marklyft")));
        m_dialog->ExerciseChange(3);
        m_dialog->accept();
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        // A fresh TColumnSettings reads back what accept() stored, which shows that the Kommentar
        // change reached the database and not only memory.
        QCOMPARE(RowCount(m_diary->Db(), QStringLiteral("ColumnSettingNames")), 3);
        QCOMPARE(RowCount(m_diary->Db(), QStringLiteral("ExerciseColumns")), 1);
        QCOMPARE(m_assignments.Assignment(3), m_exercises->IdOfName(QStringLiteral("Marklyft")));
        TColumnSettings stored;
        stored.SetDatabase(m_diary->Db());
        stored.Load();
        QString name;
        TColumnIdSet set;
        stored.Get(2, name, set);
        QVERIFY(set.test(ciComment));
    }

    void cancelAsksWhenSomethingChanged_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("unchanged") << false << int(mrNo) << true;
        QTest::newRow("changed, kept open") << true << int(mrNo) << false;
        QTest::newRow("changed, dropped") << true << int(mrYes) << true;
    }
    void cancelAsksWhenSomethingChanged()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        // Saving first makes the stored presets equal to the three set up in init, so a reload
        // that restores them is visible.
        m_presets.Save();
        if (changed) {
            m_typedName = QStringLiteral("Ny");
            m_dialog->NewClick();
        }
        m_answer = answer;
        // Only a modified dialog asks before closing. Answering no keeps it open, and then no
        // reload happens.
        m_dialog->reject();
        QCOMPARE(m_dialog->isVisible(), !closed);
        QCOMPARE(m_questions.size(), changed ? 1 : 0);
        if (!closed)
            return;
        // The stored presets come back and the preset of the opening is current again.
        QCOMPARE(m_reloads, 1);
        // The "Ny" preset added during the test is gone after the reload, and "Löpning" is current
        // again.
        QCOMPARE(m_presets.LiveCount(), 3);
        QCOMPARE(m_presets.CurrentId(), 2);
    }
};

QTEST_MAIN(TstColumnPresets)
#include "tst_columnpresets.moc"
