/*
 * Tests the pulse-zone dialog TfrmPulse against a fresh TestAppDiary: the grid of lower and upper
 * limits, the New, Delete, OK and Cancel buttons, and what OK writes to the Pulse table. Each test
 * builds its own diary and form, and cleanup destroys the forms afterwards so no form carries over
 * into the next test. Modal message boxes are answered by a Messages recorder installed through
 * SetModalRunner, so a refused deletion can be checked without a user. Grid row 0 holds the
 * headings, so the rows helper reads from row 1.
 */
#include "CDialog.h"
#include "CompGrid.h"
#include "Pulse.h"
#include "TestAppDiary.h"
#include "TestQueries.h"
#include "VitrakForms.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace
{
// Records every message and answers with "&Ok".
struct Messages {
    // Message texts in the order the dialogs were run.
    QStringList seen;
    Messages()
    {
        // While the recorder lives, every modal dialog goes through this lambda and gets mrOk;
        // only TMsgDialog texts are recorded.
        SetModalRunner([this](QDialog& d) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d))
                seen << msg->MessageMemo()->toPlainText();
            return int(mrOk);
        });
    }
    // Installs an empty runner on destruction, so the lambda holding this is not called after the
    // object is gone.
    ~Messages() { SetModalRunner({}); }
};

// Joins each data row as "low-high". For example, rows 100/110 and 140/160 give {"100-110",
// "140-160"}.
QStringList rows(const TComplexGrid* grid)
{
    QStringList texts;
    for (int r = 1; r < grid->RowCount(); ++r)
        texts << grid->Cells(0, r) + QLatin1Char('-') + grid->Cells(1, r);
    return texts;
}
} // namespace

class TstPulse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { DestroyVitrakForms(); }

    // An empty diary still shows a heading row plus one row, with the grid and Delete disabled.
    // The first New fills that row with 0-0 instead of adding one. The second New adds a row and
    // makes it current (Row 2).
    void anEmptyListShowsOneDisabledRowThatNewFills()
    {
        TestAppDiary diary;
        TfrmPulse w;
        w.show();
        QCOMPARE(w.cplxgrdPulse->RowCount(), 2);
        QCOMPARE(w.cplxgrdPulse->Cells(0, 0), QStringLiteral("Nedre gräns"));
        QCOMPARE(w.cplxgrdPulse->Cells(1, 0), QStringLiteral("Övre gräns"));
        QVERIFY(!w.cplxgrdPulse->isEnabled());
        QVERIFY(!w.btnDelete->isEnabled());
        w.btnNew->click();
        QVERIFY(w.cplxgrdPulse->isEnabled());
        QCOMPARE(rows(w.cplxgrdPulse), QStringList({"0-0"}));
        QVERIFY(w.btnDelete->isEnabled());
        QVERIFY(w.cplxgrdPulse->Options() & goEditing);
        w.btnNew->click();
        QCOMPARE(rows(w.cplxgrdPulse), QStringList({"0-0", "0-0"}));
        QCOMPARE(w.cplxgrdPulse->Row(), 2);
    }

    // Both headings and the limits under them are whole beside the scroll bar, however many
    // zones the list holds and however wide the window is made.
    void theColumnsFitBesideTheScrollBar_data()
    {
        QTest::addColumn<int>("zones");
        QTest::addColumn<int>("width"); // 0: as designed, -1: the smallest, 1: the widest
        // Six rows: each zone count with the designed, the smallest and the widest window.
        for (int zones : {2, 9})
            for (int width : {0, -1, 1})
                QTest::addRow("%d zones, %s", zones,
                              width == 0 ? "as designed" : width < 0 ? "smallest" : "widest")
                    << zones << width;
    }
    void theColumnsFitBesideTheScrollBar()
    {
        QFETCH(int, zones);
        QFETCH(int, width);
        TestAppDiary diary;
        TfrmPulse w;
        w.show();
        // Waits for exposure so the layout has real geometry before the clicks and the resize.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (int i = 0; i < zones; ++i)
            QTest::mouseClick(w.btnNew, Qt::LeftButton);
        if (width != 0)
            w.resize(width < 0 ? w.minimumWidth() : w.maximumWidth(), w.height());
        // Lets the resize and the resulting layout run before the column widths are read.
        QApplication::processEvents();
        TComplexGrid* grid = w.cplxgrdPulse;
        const QFontMetrics header = grid->horizontalHeader()->fontMetrics();
        // Takes the widest of the two headings in the header font and "999" in the cell font. Each
        // column must exceed it by at least 4 pixels.
        const int widest = std::max({header.horizontalAdvance(QStringLiteral("Nedre gräns")),
                                     header.horizontalAdvance(QStringLiteral("Övre gräns")),
                                     grid->fontMetrics().horizontalAdvance(QStringLiteral("999"))});
        for (int c = 0; c < 2; ++c)
            QVERIFY2(grid->ColWidths(c) >= widest + 4,
                     qPrintable(QStringLiteral("column %1: %2 < %3").arg(c).arg(grid->ColWidths(c)).arg(widest + 4)));
        // The viewport excludes the scroll bar, so both columns together must fit inside it.
        QVERIFY2(grid->ColWidths(0) + grid->ColWidths(1) <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 + %2 > %3")
                                .arg(grid->ColWidths(0))
                                .arg(grid->ColWidths(1))
                                .arg(grid->viewport()->width())));
        // the buttons beside the grid are not pushed out of the window
        QVERIFY(w.btnDelete->geometry().right() < w.width());
    }

    void okStoresTheCellsOrderedAndBounded_data()
    {
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QStringList>("stored");
        // Each row edits the first grid row (100-110) and expects the list after OK. Letters and
        // negatives become 0, and values above the range become 999. A reversed pair swaps, so
        // 200/150 is stored as 150-200 and then sorts after 140-160.
        QTest::newRow("plain") << "120"
                               << "150" << QStringList{"120-150", "140-160"};
        QTest::newRow("letters count as 0") << "abc"
                                            << "150" << QStringList{"0-150", "140-160"};
        QTest::newRow("reversed limits swap") << "200"
                                              << "150" << QStringList{"140-160", "150-200"};
        QTest::newRow("above the range") << "1300"
                                         << "1200" << QStringList{"140-160", "999-999"};
        QTest::newRow("negative") << "-5"
                                  << "100" << QStringList{"0-100", "140-160"};
    }
    void okStoresTheCellsOrderedAndBounded()
    {
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(QStringList, stored);
        TestAppDiary diary;
        // Zones are added out of order; the grid lists them by lower limit.
        diary.AddZone(140, 160);
        diary.AddZone(100, 110);
        TfrmPulse w;
        w.show();
        QCOMPARE(rows(w.cplxgrdPulse), QStringList({"100-110", "140-160"}));
        w.cplxgrdPulse->SetCells(0, 1, low);
        w.cplxgrdPulse->SetCells(1, 1, high);
        w.btnOK->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        w.show();
        QCOMPARE(rows(w.cplxgrdPulse), stored);
        // Still two rows, so the edited zone was updated in place, not added.
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("Pulse")), 2);
    }

    void cancelDiscardsEditsNewZonesAndDeletions()
    {
        TestAppDiary diary;
        diary.AddZone(100, 110);
        TfrmPulse w;
        w.show();
        w.cplxgrdPulse->SetCells(0, 1, QStringLiteral("50"));
        w.btnNew->click();
        // Moves back to row 1, the saved zone, so Delete marks it instead of the new row. The
        // marked row stays visible with its marker text.
        w.cplxgrdPulse->SetCell(0, 1);
        w.btnDelete->click();
        QCOMPARE(rows(w.cplxgrdPulse), QStringList({"< Borttagen >-< Borttagen >", "0-0"}));
        // a deleted zone's cells cannot be edited
        QVERIFY(!(w.cplxgrdPulse->Options() & goEditing));
        QVERIFY(!w.btnDelete->isEnabled());
        w.btnCancel->click();
        // After Cancel only the one saved zone is active: the edit to 50, the new zone and the
        // deletion are all dropped.
        QCOMPARE(diary.app->PulseActiveCount(), 1);
        w.show();
        QCOMPARE(rows(w.cplxgrdPulse), QStringList({"100-110"}));
    }

    // Deletes the second zone (120-130). After OK the Pulse table holds one row.
    void aDeletionTakesEffectWithOk()
    {
        TestAppDiary diary;
        diary.AddZone(100, 110);
        diary.AddZone(120, 130);
        TfrmPulse w;
        w.show();
        w.cplxgrdPulse->SetCell(0, 2);
        w.btnDelete->click();
        w.btnOK->click();
        w.show();
        QCOMPARE(rows(w.cplxgrdPulse), QStringList({"100-110"}));
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("Pulse")), 1);
    }

    void aZoneThatSessionsUseCannotBeDeleted()
    {
        TestAppDiary diary;
        const qint32 used = diary.AddZone(100, 110);
        const int nr =
            diary.AddSession(QStringLiteral("Löpning"), QStringLiteral("2024-05-01"), "40.00", "8");
        const QList<int> ids = {used};
        const QList<int> values = {100};
        // Storing a zone value for the session is what makes the zone used.
        diary.app->GetActivity(nr)->SetZoneValues(&ids, &values);
        diary.app->SaveActivity(nr);
        // Installed before the form, so the refusal message is captured and answered.
        Messages messages;
        TfrmPulse w;
        w.show();
        w.cplxgrdPulse->SetCell(0, 1);
        w.btnDelete->click();
        QCOMPARE(messages.seen, QStringList({"Pulsintervallet används av aktiviter och kan inte tas bort"}));
        QCOMPARE(rows(w.cplxgrdPulse), QStringList({"100-110"}));
        QVERIFY(diary.app->PulseIsActive(used));
        // Nothing was marked, so Delete stays enabled.
        QVERIFY(w.btnDelete->isEnabled());
    }
};

QTEST_MAIN(TstPulse)
#include "tst_pulse.moc"
