/*
 * Qt tests for the sort dialog and the find dialog. The sort dialog fills its column lists from a
 * grid's headings and turns list indexes back into grid columns in GetSortSpec. On acceptance it
 * stores each choice as its shown text under a registry key, and it restores those choices the
 * next time it is shown. The find dialog keeps its search history as numbered values under its own
 * key, and reports scope, direction and case from its buttons. Each test that touches the registry
 * creates a TestSettings first, and the helpers read and write under HKEY_CURRENT_USER.
 */
#include "CompGrid.h"
#include "DefReg.h"
#include "Find.h"
#include "Sorting.h"
#include "TestSettings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTest>

namespace {
// The keys handed to the dialogs. The tests read back through the same paths to see what the
// dialogs stored.
const QString SortKey = QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\MainSort");
const QString FindKey = QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\MainFind");

// Headings as the result list has them; column 1 has none and is never offered.
void fillHeadings(TComplexGrid& grid)
{
    // Five columns, with column 1 untitled. The headings hold carriage returns and line feeds,
    // which the dialog shows as one space per character, so "Tid\r\n(min)" becomes "Tid  (min)"
    // with two spaces.
    grid.SetColCount(5);
    grid.SetRows(0, {QStringLiteral("Datum"), QString(), QStringLiteral("Aktivitet"), QStringLiteral("Distans\r (km)"),
                     QStringLiteral("Tid\r\n(min)")});
}

// Collects every entry of a combo box in order, so a whole list can be compared at once.
QStringList items(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Writes each name with the text at the same index, so texts must be at least as long as names.
void remember(const QString& key, const QStringList& names, const QStringList& texts)
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    reg.OpenKey(key, true);
    for (int i = 0; i < names.size(); ++i)
        reg.WriteString(names[i], texts[i]);
}

QString read(const QString& key, const QString& name)
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    reg.OpenKey(key, true);
    // ReadStringDef returns the given default when the name has no value, so a test can tell an
    // absent value from an empty one.
    return reg.ReadStringDef(name, QStringLiteral("<none>"));
}
} // namespace

class TstSortFind : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Checks what the lists hold, how a list index maps to a grid column, and what an accepted
    // dialog stores.
    void sortListsColumnsWithTitlesOnLines()
    {
        TestSettings settings;
        TComplexGrid grid;
        fillHeadings(grid);
        TfrmSort sort;
        sort.SetGrid(&grid);
        sort.SetRegistryKey(SortKey);
        sort.show();
        // The untitled column 1 is left out, so after the first entry a list position no longer
        // equals its grid column.
        const QStringList titles = {QStringLiteral("Datum"), QStringLiteral("Aktivitet"), QStringLiteral("Distans  (km)"),
                                    QStringLiteral("Tid  (min)")};
        QCOMPARE(items(sort.cmbbxSortCol[0]), titles);
        // Keys 2 and 3 start with an empty entry that means no key. Key 1 has no such entry.
        QCOMPARE(items(sort.cmbbxSortCol[1]), QStringList{QString()} + titles);
        QCOMPARE(items(sort.cmbbxSortMode[0]), QStringList({QStringLiteral("Alfabetiskt"), QStringLiteral("Numeriskt")}));
        QCOMPARE(items(sort.cmbbxSortDir[2]), QStringList({QStringLiteral("Stigande"), QStringLiteral("Fallande")}));

        // the entries stand for their grid columns, past the untitled one
        sort.cmbbxSortCol[0]->setCurrentIndex(2);
        // Index 1 of a kind list is the numeric kind, and index 1 of a direction list is
        // descending.
        sort.cmbbxSortMode[0]->setCurrentIndex(1);
        sort.cmbbxSortDir[0]->setCurrentIndex(1);
        // Because of the leading empty entry, index 1 of key 2 is the first heading, grid column
        // 0.
        sort.cmbbxSortCol[1]->setCurrentIndex(1);
        // Index 4 of key 3 is the last heading, grid column 4.
        sort.cmbbxSortCol[2]->setCurrentIndex(4);
        sort.cmbbxSortDir[2]->setCurrentIndex(1);
        const TSortSpec sortSpec = sort.GetSortSpec();
        // Index 2 of key 1 is the third heading, which sits past the untitled column, so it maps
        // to grid column 3.
        QCOMPARE(sortSpec.Col1, 3);
        QCOMPARE(sortSpec.Col2, 0);
        QCOMPARE(sortSpec.Col3, 4);
        QCOMPARE(int(sortSpec.Kind1), int(skNumber));
        // Key 2's kind was never changed, so it stays at the first entry, the text kind.
        QCOMPARE(int(sortSpec.Kind2), int(skText));
        QCOMPARE(int(sortSpec.Descending1), 1);
        QCOMPARE(int(sortSpec.Descending2), 0);
        QCOMPARE(int(sortSpec.Descending3), 1);
        // Accepting the dialog is what writes the choices. They go under SortColN, SortModN and
        // SortDirN as the words shown, not as indexes.
        sort.done(QDialog::Accepted);
        QCOMPARE(read(SortKey, QStringLiteral("SortCol1")), QStringLiteral("Distans  (km)"));
        QCOMPARE(read(SortKey, QStringLiteral("SortMod1")), QStringLiteral("Numeriskt"));
        QCOMPARE(read(SortKey, QStringLiteral("SortDir1")), QStringLiteral("Fallande"));
        QCOMPARE(read(SortKey, QStringLiteral("SortCol2")), QStringLiteral("Datum"));
        QCOMPARE(read(SortKey, QStringLiteral("SortCol3")), QStringLiteral("Tid  (min)"));
    }

    // Each row writes key 1's column, kind and direction as text and gives what the lists should
    // show after opening. dates says whether the date kind is offered.
    void sortRestoresRememberedChoices_data()
    {
        QTest::addColumn<bool>("dates");
        QTest::addColumn<QStringList>("stored"); // column, kind, direction of key 1
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("remembered") << true
                                    << QStringList{QStringLiteral("Aktivitet"), QStringLiteral("Datum"), QStringLiteral("Fallande")}
                                    << QStringList{QStringLiteral("Aktivitet"), QStringLiteral("Datum"), QStringLiteral("Fallande")};
        // When the remembered heading is no longer in the grid, the whole key falls back to the
        // first column, kind and direction, even though the stored kind and direction were valid.
        QTest::newRow("column gone") << true
                                     << QStringList{QStringLiteral("Puls"), QStringLiteral("Numeriskt"), QStringLiteral("Fallande")}
                                     << QStringList{QStringLiteral("Datum"), QStringLiteral("Alfabetiskt"), QStringLiteral("Stigande")};
        // Without the date kind only the kind falls back, and the column and direction are still
        // restored.
        QTest::newRow("dates not allowed") << false
                                           << QStringList{QStringLiteral("Aktivitet"), QStringLiteral("Datum"), QStringLiteral("Fallande")}
                                           << QStringList{QStringLiteral("Aktivitet"), QStringLiteral("Alfabetiskt"), QStringLiteral("Fallande")};
        // Each word that is not in its list falls back to that list's first entry, while a
        // matching column is kept.
        QTest::newRow("unknown words") << true
                                       << QStringList{QStringLiteral("Datum"), QStringLiteral("By date"), QStringLiteral("Descending")}
                                       << QStringList{QStringLiteral("Datum"), QStringLiteral("Alfabetiskt"), QStringLiteral("Stigande")};
    }
    void sortRestoresRememberedChoices()
    {
        QFETCH(bool, dates);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, shown);
        TestSettings settings;
        // Only key 1 is written, so keys 2 and 3 have nothing stored.
        remember(SortKey, {QStringLiteral("SortCol1"), QStringLiteral("SortMod1"), QStringLiteral("SortDir1")}, stored);
        TComplexGrid grid;
        fillHeadings(grid);
        TfrmSort sort;
        sort.SetGrid(&grid);
        sort.SetRegistryKey(SortKey);
        sort.SetDateAllowed(dates);
        sort.show();
        QCOMPARE(QStringList({sort.cmbbxSortCol[0]->currentText(), sort.cmbbxSortMode[0]->currentText(),
                              sort.cmbbxSortDir[0]->currentText()}),
                 shown);
        // keys 2 and 3 had nothing remembered: the empty entry
        QCOMPARE(sort.cmbbxSortCol[1]->currentIndex(), 0);
        // An empty key reads back as column -1 in the spec.
        QCOMPARE(sort.GetSortSpec().Col2, -1);
    }

    // No registry key is set here, so nothing is read or stored for this dialog.
    void emptySecondKeyTurnsOffTheThird()
    {
        TestSettings settings;
        TComplexGrid grid;
        fillHeadings(grid);
        TfrmSort sort;
        sort.SetGrid(&grid);
        sort.show();
        // Index 2 of key 2 is grid column 2, and index 3 of key 3 is grid column 3.
        sort.cmbbxSortCol[1]->setCurrentIndex(2);
        sort.cmbbxSortCol[2]->setCurrentIndex(3);
        QVERIFY(sort.cmbbxSortCol[2]->isEnabled());
        QVERIFY(sort.cmbbxSortMode[2]->isEnabled());
        QCOMPARE(sort.GetSortSpec().Col3, 3);
        // Clearing key 2 disables its kind and direction and every control of key 3. The spec then
        // reports -1 for key 3, even though its list still has a selection.
        sort.cmbbxSortCol[1]->setCurrentIndex(0);
        QVERIFY(!sort.cmbbxSortCol[2]->isEnabled());
        QVERIFY(!sort.cmbbxSortMode[1]->isEnabled());
        QVERIFY(!sort.cmbbxSortDir[1]->isEnabled());
        QVERIFY(!sort.cmbbxSortMode[2]->isEnabled());
        QVERIFY(!sort.cmbbxSortDir[2]->isEnabled());
        const TSortSpec sortSpec = sort.GetSortSpec();
        QCOMPARE(sortSpec.Col2, -1);
        QCOMPARE(sortSpec.Col3, -1);
    }

    void closingForgetsTheDateKindAndUntitledGridsCannotBeSorted()
    {
        TestSettings settings;
        TComplexGrid grid;
        fillHeadings(grid);
        TfrmSort sort;
        sort.SetGrid(&grid);
        sort.SetDateAllowed(true);
        sort.show();
        // With dates allowed, the kind list has a third entry.
        QCOMPARE(sort.cmbbxSortMode[0]->count(), 3);
        // After the dialog is closed, showing it again without a new SetDateAllowed gives two
        // entries. The setting lasts for one showing, so a caller must set it again before each
        // one.
        sort.done(QDialog::Rejected);
        sort.show();
        QCOMPARE(sort.cmbbxSortMode[0]->count(), 2);
        QVERIFY(sort.btnOk->isEnabled());
        sort.done(QDialog::Rejected);

        TComplexGrid untitled;
        untitled.SetColCount(3);
        // The same dialog takes a new grid between showings and rebuilds its lists from it.
        sort.SetGrid(&untitled);
        sort.show();
        // A grid with columns but no headings offers nothing to sort by, so the dialog disables OK
        // and the first key's panel instead of offering an empty choice.
        QCOMPARE(sort.cmbbxSortCol[0]->count(), 0);
        QVERIFY(!sort.btnOk->isEnabled());
        QVERIFY(!sort.pnlSort[0]->isEnabled());
    }

    // A new find dialog searches the whole grid forward and ignores case. The getters follow the
    // buttons' current state even while the dialog is not shown.
    void findStartsOverTheWholeGridForward()
    {
        TfrmFind find;
        QVERIFY(find.rdbtnEntireScope->isChecked());
        QVERIFY(find.rdbtnForward->isChecked());
        QVERIFY(!find.GetFromCursor());
        QVERIFY(!find.GetBackwards());
        QVERIFY(!find.GetMatchCase());
        find.rdbtnFromCursor->setChecked(true);
        find.rdbtnBackward->setChecked(true);
        find.chkbxMatchCase->setChecked(true);
        QVERIFY(find.GetFromCursor());
        QVERIFY(find.GetBackwards());
        QVERIFY(find.GetMatchCase());
    }

    // The history is read from values named "0", "1" and so on under the key given to
    // SetRegistryKey.
    void findKeepsAHistoryPerKey()
    {
        TestSettings settings;
        // "3" is never read: the history ends at the first missing number
        remember(FindKey, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")},
                 {QStringLiteral(" Vallentuna "), QStringLiteral("  "), QStringLiteral("Vallentuna"), QStringLiteral("Täby")});
        // A second key holds another window's history, used at the end of the test.
        remember(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\CourseFind"), {QStringLiteral("0")},
                 {QStringLiteral("Bana 5")});
        TfrmFind find;
        find.SetRegistryKey(FindKey);
        find.show();
        // " Vallentuna " is trimmed and then equals the entry at "2", and the blank "1" is
        // dropped, so a single entry remains.
        QCOMPARE(items(find.cmbbxSearch), QStringList({QStringLiteral("Vallentuna")}));

        // a new text goes to the top; the same text again keeps one entry
        find.cmbbxSearch->setEditText(QStringLiteral("Löpning"));
        // Clicking Search accepts the dialog and makes the typed text the search text.
        find.btnSearch->click();
        QCOMPARE(find.result(), int(QDialog::Accepted));
        QCOMPARE(find.GetSearchText(), QStringLiteral("Löpning"));
        // Shown again before the next search, as a caller does for each search.
        find.show();
        find.cmbbxSearch->setEditText(QStringLiteral("Vallentuna"));
        find.btnSearch->click();
        QCOMPARE(items(find.cmbbxSearch), QStringList({QStringLiteral("Löpning"), QStringLiteral("Vallentuna")}));
        // The history is written back in the list's order, starting at "0".
        QCOMPARE(read(FindKey, QStringLiteral("0")), QStringLiteral("Löpning"));
        QCOMPARE(read(FindKey, QStringLiteral("1")), QStringLiteral("Vallentuna"));

        // another window's history does not mix with this one
        find.SetRegistryKey(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\CourseFind"));
        // Changing the key and showing the dialog again loads that key's history in place of the
        // one shown before.
        find.show();
        QCOMPARE(items(find.cmbbxSearch), QStringList({QStringLiteral("Bana 5")}));
        // Cancel rejects the dialog and stores nothing, so no second entry appears under the other
        // key.
        find.btnCancel->click();
        QCOMPARE(find.result(), int(QDialog::Rejected));
        QCOMPARE(read(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\CourseFind"), QStringLiteral("1")),
                 QStringLiteral("<none>"));
    }
};

// QTEST_MAIN creates the QApplication that the dialogs need.
QTEST_MAIN(TstSortFind)
#include "tst_sortfind.moc"
