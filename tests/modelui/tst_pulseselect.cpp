/*
 * Tests the pulse selection dialog TfrmPulseSelect. Each of its fixed rows pairs a zone combo box
 * with a share edit, and a sum edit sits below them. Shown feeds in a selection; the tests then
 * change rows, call OkClick and read the result back through GetSelection. The static Select runs
 * the shared dialog through the modal runner. cleanup clears the runner and destroys the forms
 * after every test.
 */
#include "CDialog.h"
#include "NumericalEdit.h"
#include "PulseSelect.h"
#include "TestAppDiary.h"
#include "VitrakForms.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

class TstPulseSelect : public QObject
{
    Q_OBJECT
private:
    // Shows the dialog with the selection, as the session panel does before running it.
    static TfrmPulseSelect& Shown(TfrmPulseSelect& d, const QList<int>& ids, const QList<int>& values)
    {
        // SetSelection takes TIntegerList, so the QLists are copied over first.
        TIntegerList i, v;
        for (int id : ids)
            i.Add(id);
        for (int value : values)
            v.Add(value);
        d.SetSelection(i, v);
        d.show();
        return d;
    }
    // Emits Exited by hand, as leaving the field would, so whatever the dialog does on leaving an
    // edit runs without focus changes.
    static void Type(TNumericalEdit* edit, const QString& text)
    {
        edit->SetValue(text);
        Q_EMIT edit->Exited();
    }

private Q_SLOTS:
    void cleanup()
    {
        // The Select test installs a runner; clearing it keeps it from reaching later tests.
        SetModalRunner({});
        DestroyVitrakForms();
    }

    void showsTheActiveZonesAndTheSelection()
    {
        TestAppDiary diary;
        const qint32 low = diary.AddZone(60, 140);
        const qint32 mid = diary.AddZone(140, 160);
        const qint32 gone = diary.AddZone(160, 180);
        diary.app->DeletePulse(gone);
        TfrmPulseSelect d;
        Shown(d, {mid, gone, low}, {40, 10, 50});
        // Three entries: the empty one plus the two active zones; the deleted zone is not offered.
        QCOMPARE(d.cmbbxPulse[0]->count(), 3);
        QCOMPARE(d.cmbbxPulse[0]->itemText(0), QString());
        // The lower limit is padded, so 60 reads " 60" beside 140-160.
        QCOMPARE(d.cmbbxPulse[0]->itemText(1), QStringLiteral(" 60-140"));
        QCOMPARE(d.cmbbxPulse[0]->currentText(), QStringLiteral("140-160"));
        QCOMPARE(d.numedtPulse[0]->text(), QStringLiteral("40"));
        // a zone deleted since the session was saved shows the empty entry, which closes the rows after it
        QCOMPARE(d.cmbbxPulse[1]->currentIndex(), 0);
        QVERIFY(d.cmbbxPulse[1]->isEnabled());
        QVERIFY(!d.numedtPulse[1]->isEnabled());
        QVERIFY(!d.cmbbxPulse[2]->isEnabled());
        QCOMPARE(d.cmbbxPulse[2]->currentIndex(), 0);
        QCOMPARE(d.numedtPulse[2]->text(), QString());
        // Row 1 keeps its share of 10 though disabled, and row 2 is cleared, so the sum is 40 + 10
        // = 50.
        QCOMPARE(d.numedtPulseSum->text(), QStringLiteral("50"));
    }

    void withoutZonesNothingCanBeChosen()
    {
        TestAppDiary diary;
        TfrmPulseSelect d;
        Shown(d, {}, {});
        for (int k = 0; k < TfrmPulseSelect::RowCount; ++k) {
            QVERIFY(!d.cmbbxPulse[k]->isEnabled());
            QVERIFY(!d.numedtPulse[k]->isEnabled());
        }
        // With nothing chosen the sum is empty, not 0.
        QCOMPARE(d.numedtPulseSum->text(), QString());
    }

    void emptyingARowClosesTheRowsAfterIt()
    {
        TestAppDiary diary;
        const qint32 a = diary.AddZone(100, 120);
        const qint32 b = diary.AddZone(120, 140);
        TfrmPulseSelect d;
        Shown(d, {a, b, a, b, a}, {10, 20, 30, 15, 5});
        // Five rows are filled, so index 5 is open as the next free row and index 6 is closed.
        QVERIFY(d.cmbbxPulse[5]->isEnabled());
        QVERIFY(!d.cmbbxPulse[6]->isEnabled());
        d.cmbbxPulse[2]->setCurrentIndex(0);
        for (int k = 3; k < TfrmPulseSelect::RowCount; ++k) {
            QVERIFY2(!d.cmbbxPulse[k]->isEnabled(), qPrintable(QString::number(k + 1)));
            QCOMPARE(d.cmbbxPulse[k]->currentIndex(), 0);
            QCOMPARE(d.numedtPulse[k]->text(), QString());
        }
        // row 3 keeps its share, disabled: it still counts in the sum but is not returned
        QVERIFY(!d.numedtPulse[2]->isEnabled());
        QCOMPARE(d.numedtPulse[2]->text(), QStringLiteral("30"));
        // 10 + 20 + 30 = 60: the disabled third row still counts.
        QCOMPARE(d.numedtPulseSum->text(), QStringLiteral("60"));
        d.OkClick();
        TIntegerList ids, values;
        d.GetSelection(ids, values);
        // Only the two rows before the emptied one are returned.
        QCOMPARE(ids.Count(), 2);
        QCOMPARE(ids.Items(0), a);
        QCOMPARE(ids.Items(1), b);
        QCOMPARE(values.Items(0), 10);
        QCOMPARE(values.Items(1), 20);
    }

    void sumIsColouredByHowItStandsTo100_data()
    {
        QTest::addColumn<QStringList>("shares");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QColor>("colour");
        // Checks the boundaries: 99 is blue, exactly 100 dark green, and 101 red.
        QTest::newRow("below 100 is blue") << QStringList{"30", "30"} << "60" << QColor(Qt::blue);
        QTest::newRow("exactly 100 is green")
            << QStringList{"30", "30", "40"} << "100" << QColor(Qt::darkGreen);
        QTest::newRow("above 100 is red") << QStringList{"60", "60"} << "120" << QColor(Qt::red);
        QTest::newRow("99 is still blue") << QStringList{"99"} << "99" << QColor(Qt::blue);
        QTest::newRow("101 is red") << QStringList{"100", "1"} << "101" << QColor(Qt::red);
    }
    void sumIsColouredByHowItStandsTo100()
    {
        QFETCH(QStringList, shares);
        QFETCH(QString, sum);
        QFETCH(QColor, colour);
        TestAppDiary diary;
        const qint32 z = diary.AddZone(120, 150);
        TfrmPulseSelect d;
        Shown(d, {}, {});
        for (int k = 0; k < shares.size(); ++k) {
            // Index 1 is the only zone, after the empty entry.
            d.cmbbxPulse[k]->setCurrentIndex(1);
            Type(d.numedtPulse[k], shares[k]);
        }
        QCOMPARE(d.numedtPulseSum->text(), sum);
        QCOMPARE(d.numedtPulseSum->palette().color(QPalette::Text), colour);
        // the sum is not checked: the same zone in every row and shares above 100 pass
        d.OkClick();
        TIntegerList ids, values;
        d.GetSelection(ids, values);
        QCOMPARE(ids.Count(), int(shares.size()));
        QCOMPARE(ids.Items(ids.Count() - 1), z);
    }

    void aChosenZoneWithoutShareCountsAsZero()
    {
        TestAppDiary diary;
        const qint32 z = diary.AddZone(120, 150);
        TfrmPulseSelect d;
        Shown(d, {}, {});
        d.cmbbxPulse[0]->setCurrentIndex(1);
        // A chosen zone with no share leaves the sum empty, yet GetSelection returns it with value
        // 0.
        QCOMPARE(d.numedtPulseSum->text(), QString());
        d.OkClick();
        TIntegerList ids, values;
        d.GetSelection(ids, values);
        QCOMPARE(ids.Count(), 1);
        QCOMPARE(ids.Items(0), z);
        QCOMPARE(values.Items(0), 0);
    }

    void selectRunsTheSharedDialogThroughTheSeam_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok replaces the lists") << true;
        QTest::newRow("cancel leaves them") << false;
    }
    void selectRunsTheSharedDialogThroughTheSeam()
    {
        QFETCH(bool, ok);
        TestAppDiary diary;
        const qint32 a = diary.AddZone(100, 120);
        const qint32 b = diary.AddZone(120, 140);
        // Stands in for the modal loop. It sets the second row to combo index 2 (zone b, listed
        // after a) with share 45, then clicks Ok or Cancel and returns the dialog's result.
        SetModalRunner([ok](QDialog& dialog) {
            auto* d = qobject_cast<TfrmPulseSelect*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            d->show();
            d->cmbbxPulse[1]->setCurrentIndex(2);
            d->numedtPulse[1]->SetValue(QStringLiteral("45"));
            (ok ? d->btnOk : d->btnCancel)->click();
            return d->result();
        });
        QList<int> ids = {a, a};
        QList<int> values = {20, 30};
        // Select returns true only when the dialog was accepted.
        QCOMPARE(TfrmPulseSelect::Select(ids, values), ok);
        // Shared hands back the same instance on each call.
        QCOMPARE(TfrmPulseSelect::Shared(), TfrmPulseSelect::Shared());
        if (ok) {
            // Row 0 keeps a with 20; row 1 now holds b with 45.
            QCOMPARE(ids, QList<int>({a, b}));
            QCOMPARE(values, QList<int>({20, 45}));
        } else {
            QCOMPARE(ids, QList<int>({a, a}));
            QCOMPARE(values, QList<int>({20, 30}));
            TIntegerList i, v;
            // After Cancel the shared dialog's selection is left empty.
            TfrmPulseSelect::Shared()->GetSelection(i, v);
            QCOMPARE(i.Count(), 0);
        }
    }
};

QTEST_MAIN(TstPulseSelect)
#include "tst_pulseselect.moc"
