// The report window driven as a person does: reports chosen by click and keys, options toggled
// by clicks, and the chart's series after each; the options kept between runs.

#include "CDialog.h"
#include "DefReg.h"
#include "PrintTtl.h"
#include "RegistryKeys.h"
#include "ReportPage.h"
#include "Report.h"
#include "TestAppDiary.h"
#include "TestPdf.h"
#include "VitrakForms.h"

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXYSeries>
#include <map>

namespace
{
using TCells = std::map<int, QString>;
const QString StyleKey = RegKeys::Sub(QStringLiteral("ReportStyle"));

TGraphTextTable table(const QList<TCells>& rows)
{
    QList<int> ids;
    for (int id = 0; id < ActivityColumnCount; ++id)
        ids << id;
    QList<QStringList> texts;
    for (const TCells& cells : rows) {
        QStringList row(ActivityColumnCount);
        for (const auto& [id, text] : cells)
            row[id] = text;
        texts << row;
    }
    return TGraphTextTable(ids, texts);
}

// weights sessions, one a day from 2024-01-01, each weighed; runs on every other day with a
// distance, a time (the first one over 24 hours when long) and a lap time on the first.
QList<TCells> sessions(int weights, bool longTime = false)
{
    QList<TCells> rows;
    for (int i = 0; i < weights; ++i) {
        TCells row{{ciDate, QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate)},
                   {ciWeight, QString::number(80 - i * 0.5, 'f', 1)}};
        if (i % 2 == 0) {
            row[ciDistance] = QString::number(5 + i);
            row[ciDuration] = longTime && i == 0 ? QStringLiteral("1500.00") : QStringLiteral("%1.00").arg(30 + i);
        }
        if (i == 0)
            row[ciLapTime1] = QStringLiteral("12.00");
        rows << row;
    }
    return rows;
}

// Name, points and whether it is shown, of every series.
QStringList seriesOf(const TfrmReport& w)
{
    QStringList list;
    for (QAbstractSeries* s : w.Chart()->series())
        list << QStringLiteral("%1:%2%3")
                    .arg(s->name())
                    .arg(static_cast<QXYSeries*>(s)->count())
                    .arg(s->isVisible() ? "" : " (dold)");
    return list;
}

void clickRow(QListWidget* list, int row)
{
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}
} // namespace

class TstReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        SetModalRunner({});
        DestroyVitrakForms();
    }

    void init()
    {
        TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
        if (reg.OpenKey(StyleKey, false))
            for (const char* name : {"Interpolated", "Average", "Point Labels"})
                reg.DeleteValue(QString::fromLatin1(name));
        SetModalRunner({});
    }

    void fixedReportsByClickAndKeys()
    {
        TestAppDiary diary;
        TfrmReport w;
        w.ShowWindow();
        w.LoadResult(table(sessions(6)));
        QCOMPARE(w.lstbxChart->count(), 12);
        QCOMPARE(w.lstbxChart->currentRow(), 0);
        QCOMPARE(seriesOf(w), QStringList{"Vikt:6"});
        QCOMPARE(w.lblPointsInGraphValue->text(), QStringLiteral("6"));
        clickRow(w.lstbxChart, 1);
        QCOMPARE(seriesOf(w), QStringList{"Distans:5"});
        // Interpolated: the weigh-ins between the runs get distances along the line.
        QVERIFY(w.chkbxInterpolatedValues->isChecked());
        QTest::keyClick(w.lstbxChart, Qt::Key_Down);
        QCOMPARE(w.lstbxChart->currentRow(), 2);
        QCOMPARE(seriesOf(w), QStringList{"Tid:5"});
        QTest::keyClick(w.lstbxChart, Qt::Key_Down);
        // Five series; the lap times of a single lap have one point, the others none and are hidden.
        QCOMPARE(seriesOf(w), (QStringList{"Tid:5", "Mellantid 1:1", "Mellantid 2:0 (dold)", "Mellantid 3:0 (dold)",
                                           "Mellantid 4:0 (dold)"}));
        QVERIFY(!w.chkbxAverage->isEnabled());
        QCOMPARE(w.lblPointsInGraphValue->text(), QString());
        QCOMPARE(w.PrintTitle(), QStringLiteral("min/Datum"));
    }

    void interpolatedValuesByClick()
    {
        TestAppDiary diary;
        TfrmReport w;
        w.ShowWindow();
        // Runs on days 1, 3, 5, 7, 9: the interpolated distance fills the four days between.
        w.LoadResult(table(sessions(9)));
        clickRow(w.lstbxChart, 1);
        QCOMPARE(seriesOf(w), (QStringList{"Distans:9", "Medelvärde för Distans:2"}));
        QTest::mouseClick(w.chkbxInterpolatedValues, Qt::LeftButton);
        QVERIFY(!w.chkbxInterpolatedValues->isChecked());
        QCOMPARE(seriesOf(w), QStringList{"Distans:5"});
    }

    void averagesNeedEightPoints_data()
    {
        QTest::addColumn<int>("weights");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("series");
        QTest::newRow("7 points") << 7 << false << QStringList{"Vikt:7"};
        QTest::newRow("8 points") << 8 << true << QStringList{"Vikt:8", "Medelvärde för Vikt:2"};
        QTest::newRow("11 points") << 11 << true << QStringList{"Vikt:11", "Medelvärde för Vikt:2"};
    }
    void averagesNeedEightPoints()
    {
        QFETCH(int, weights);
        QFETCH(bool, enabled);
        QFETCH(QStringList, series);
        TestAppDiary diary;
        TfrmReport w;
        w.ShowWindow();
        w.LoadResult(table(sessions(weights)));
        QCOMPARE(w.chkbxAverage->isEnabled(), enabled);
        QCOMPARE(seriesOf(w), series);
        if (!enabled)
            return;
        // Groups 1-4 and 5-8: the mean of each group's weights at the middle of its days.
        const auto* average = static_cast<QXYSeries*>(w.Chart()->series().at(1));
        QCOMPARE(average->at(0).y(), (80 + 79.5 + 79 + 78.5) / 4);
        QTest::mouseClick(w.chkbxAverage, Qt::LeftButton);
        QCOMPARE(seriesOf(w), QStringList{series.first()});
        QTest::mouseClick(w.chkbxAverage, Qt::LeftButton);
        QCOMPARE(seriesOf(w), series);
    }

    void ownReport()
    {
        TestAppDiary diary;
        TfrmReport w;
        w.ShowWindow();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.LoadResult(table(sessions(6)));
        QTest::keyClick(&w, Qt::Key_E, Qt::AltModifier);
        QCOMPARE(w.pgctrlReport->currentWidget(), w.tshOwn);
        // Only the columns holding two values: the date, distance, time and weight.
        QStringList xs;
        for (int i = 0; i < w.cmbbxDataX->count(); ++i)
            xs << w.cmbbxDataX->itemText(i);
        QCOMPARE(xs, (QStringList{"Datum", "Distans (km)", "Tid (min)", "Vikt (kg)"}));
        QStringList units;
        for (int i = 0; i < w.cmbbxDataY1->count(); ++i)
            units << w.cmbbxDataY1->itemText(i);
        QCOMPARE(units, (QStringList{"Datum", "kg", "km", "min"}));
        QCOMPARE(seriesOf(w), QStringList{"Datum:6"});
        // The unit "min" chosen by keys: the time columns, the first checked.
        w.cmbbxDataY1->setFocus();
        QTest::keyClick(w.cmbbxDataY1, Qt::Key_End);
        QCOMPARE(w.cmbbxDataY1->currentText(), QStringLiteral("min"));
        QStringList checks;
        for (int i = 0; i < w.chklstbxY1->count(); ++i)
            checks << w.chklstbxY1->item(i)->text() +
                          (w.chklstbxY1->item(i)->checkState() == Qt::Checked ? QStringLiteral(" +") : QString());
        QCOMPARE(checks, (QStringList{"Tid (min) +", "Mellantid 1 (min)", "Mellantid 2 (min)", "Mellantid 3 (min)",
                                      "Mellantid 4 (min)"}));
        QCOMPARE(seriesOf(w), QStringList{"Tid:5"});
        // The first lap checked too, by Space on it.
        w.chklstbxY1->setFocus();
        w.chklstbxY1->setCurrentRow(1);
        QTest::keyClick(w.chklstbxY1, Qt::Key_Space);
        QCOMPARE(seriesOf(w), (QStringList{"Tid:5", "Mellantid 1:1"}));
        QVERIFY(!w.chkbxAverage->isEnabled());
        // X by keys: the distance.
        QTest::keyClick(w.cmbbxDataX, Qt::Key_Down);
        QCOMPARE(w.cmbbxDataX->currentText(), QStringLiteral("Distans (km)"));
        QCOMPARE(seriesOf(w), (QStringList{"Tid:5", "Mellantid 1:1"}));
        QCOMPARE(w.PrintTitle(), QStringLiteral("min/Distans (km)"));
        // One axis each way, whatever was drawn before.
        QCOMPARE(w.Chart()->axes().size(), 2);
        // Back on the fixed reports, the selected one is drawn again.
        QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(seriesOf(w), QStringList{"Vikt:6"});
    }

    // At the window's own size every date label of a report over time is whole, whatever the
    // legend beside it holds.
    void dateLabelsWhole_data()
    {
        QTest::addColumn<int>("report");
        QTest::addRow("Vikt") << 0;
        QTest::addRow("Tider") << 3;
        QTest::addRow("Pulsmätning") << 7;
    }

    void dateLabelsWhole()
    {
        QFETCH(int, report);
        TestAppDiary diary;
        TfrmReport w;
        w.ShowWindow();
        QList<TCells> rows = sessions(400);
        for (int i = 0; i < rows.size(); ++i) {
            rows[i][ciLapTime1 + 1] = QStringLiteral("20.00");
            rows[i][ciRestPulse] = QString::number(50 + i % 7);
            rows[i][ciMaxPulse] = QString::number(170 + i % 9);
            rows[i][ciAveragePulse] = QString::number(140 + i % 5);
        }
        w.LoadResult(table(rows));
        clickRow(w.lstbxChart, report);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The chart lays its axes out when it is next painted.
        w.grab();
        QCoreApplication::processEvents();
        QStringList dates;
        for (QGraphicsItem* item : w.chrtReport->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
                const QString label = text->toPlainText();
                if (label.startsWith(QLatin1String("202")))
                    dates << label;
            }
        QVERIFY2(dates.size() >= 3, qPrintable(dates.join(QLatin1Char(' '))));
        const QRegularExpression whole(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        for (const QString& label : dates)
            QVERIFY2(whole.match(label).hasMatch(), qPrintable(label));
    }

    // Point values read as their column shows them; a time past a day in total hours.
    void pointValues()
    {
        TestAppDiary diary;
        TfrmReport w;
        w.resize(900, 600);
        w.ShowWindow();
        w.LoadResult(table(sessions(3, true)));
        clickRow(w.lstbxChart, 2);
        QVERIFY(w.MarkTexts().isEmpty());
        QTest::mouseClick(w.chkbxPointLabels, Qt::LeftButton);
        QCOMPARE(w.MarkTexts(), (QStringList{"25:00:00", "12:46:00", "0:32:00"}));
        clickRow(w.lstbxChart, 0);
        // The first column of the unit, the first exercise column, gives the format.
        QCOMPARE(w.MarkTexts(), (QStringList{"80.0", "79.5", "79.0"}));
        QTest::mouseClick(w.chkbxPointLabels, Qt::LeftButton);
        QVERIFY(w.MarkTexts().isEmpty());
    }

    void stylesStoredAndReadBack()
    {
        TestAppDiary diary;
        {
            TfrmReport w;
            QVERIFY(w.chkbxInterpolatedValues->isChecked());
            QVERIFY(w.chkbxAverage->isChecked());
            QVERIFY(!w.chkbxPointLabels->isChecked());
            w.ShowWindow();
            w.LoadResult(table(sessions(9)));
            QTest::mouseClick(w.chkbxInterpolatedValues, Qt::LeftButton);
            QTest::mouseClick(w.chkbxAverage, Qt::LeftButton);
            QTest::mouseClick(w.chkbxPointLabels, Qt::LeftButton);
        }
        TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
        QVERIFY(reg.OpenKey(StyleKey, false));
        QCOMPARE(reg.ReadBool(QStringLiteral("Interpolated")), false);
        QCOMPARE(reg.ReadBool(QStringLiteral("Average")), false);
        QCOMPARE(reg.ReadBool(QStringLiteral("Point Labels")), true);
        TfrmReport again;
        QVERIFY(!again.chkbxInterpolatedValues->isChecked());
        QVERIFY(!again.chkbxAverage->isChecked());
        QVERIFY(again.chkbxPointLabels->isChecked());
    }

    // The empty result's one row without a date: an empty window, no message.
    void emptyResult()
    {
        TestAppDiary diary;
        QStringList shown;
        SetModalRunner([&](QDialog& d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            return int(QDialog::Rejected);
        });
        TfrmReport w;
        w.ShowWindow();
        w.LoadResult(table(sessions(6)));
        w.LoadResult(table({TCells{}}));
        QVERIFY(shown.isEmpty());
        QCOMPARE(w.cmbbxDataX->count(), 0);
        QCOMPARE(w.cmbbxDataY1->count(), 0);
        QCOMPARE(seriesOf(w), QStringList{"Vikt:0 (dold)"});
    }

    // A damaged cell: the error goes on, and the window keeps nothing of the last fill.
    void failedLoadLeavesEmptyWindow()
    {
        TestAppDiary diary;
        TfrmReport w;
        w.ShowWindow();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.LoadResult(table(sessions(6)));
        QTest::keyClick(&w, Qt::Key_E, Qt::AltModifier);
        QCOMPARE(seriesOf(w), QStringList{"Datum:6"});
        QList<TCells> damaged = sessions(4);
        damaged[2][ciWeight] = QStringLiteral("åttio");
        try {
            w.LoadResult(table(damaged));
            QFAIL("a damaged weight was charted");
        } catch (const EGraphs& e) {
            QCOMPARE(e.Message(), QStringLiteral("Graphs 05"));
        }
        QCOMPARE(w.cmbbxDataX->count(), 0);
        QCOMPARE(w.chklstbxY1->count(), 0);
        QVERIFY(w.Chart()->series().isEmpty());
        QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(seriesOf(w), QStringList{"Vikt:0 (dold)"});
    }

    void printWithProposedTitle()
    {
        TestAppDiary diary;
        TfrmReport w;
        w.ShowWindow();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.LoadResult(table(sessions(6)));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("rapport.pdf"));
        QStringList suggestions;
        SetModalRunner([&](QDialog& d) {
            if (auto* title = qobject_cast<TfrmPrintTitle*>(&d)) {
                suggestions = title->Suggestions();
                return int(QDialog::Accepted);
            }
            return TestPdf::AnswerPrintDialog(d, pdf);
        });
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(suggestions.value(0), QStringLiteral("kg/Datum"));
        QVERIFY(TestPdf::Text(pdf).contains(QStringLiteral("kg/Datum")));
    }

    // The printed chart fills the page's width under the title, whatever the window's shape, and
    // the window's chart keeps its size.
    void printedChartFillsThePage()
    {
        TestAppDiary diary;
        TfrmReport w;
        w.ShowWindow();
        w.resize(774, 562);
        w.LoadResult(table(sessions(6)));
        QTest::qWait(10);
        const QSizeF shown = w.Chart()->size();
        const std::shared_ptr<TReportDocument> report = w.MakeReport(QStringLiteral("kg/Datum"));
        const TReportPage page = report->Page(0);
        QCOMPARE(page.Pictures.size(), qsizetype(1));
        const QSizeF printable = ReportGeometry::PrintableSize(report->Orientation());
        const QRectF picture = page.Pictures.first().Rect;
        QVERIFY2(picture.width() >= printable.width() - 1, qPrintable(QString::number(picture.width())));
        QVERIFY2(picture.bottom() >= printable.height() - 1, qPrintable(QString::number(picture.bottom())));
        // Drawn finer than a screen shows it.
        QVERIFY(page.Pictures.first().Image.width() > picture.width());
        QCOMPARE(w.Chart()->size(), shown);
    }
};

QTEST_MAIN(TstReport)
#include "tst_report.moc"
