/*
 * Tests the layout of grid and record reports and the titles offered for printing. Columns are
 * built from compact descriptions and cells come from callbacks such as cellText. Each data row
 * works out by hand the numbers the report must give: orientation, edges, band heights, label
 * positions, page breaks and page texts. goldenPages dumps every rule and every text below the
 * page header of a small landscape report and compares the dump line by line with a stored file.
 * When KVISTRA_UPDATE_GOLDEN is set, it first rewrites that file.
 */
#include "GridReport.h"
#include "PrintTitleSuggestions.h"
#include "RecordReport.h"
#include "ReportErrors.h"

#include <QFont>
#include <QFontMetricsF>
#include <QtTest>

// Lets TReportOrientation be used as a QTest data column.
Q_DECLARE_METATYPE(TReportOrientation)

namespace
{
// A fixed print time, so the "Tid:" text is known. It shows as "9:05:00", with no leading zero on
// the hour.
const QDateTime Printed(QDate(2026, 12, 15), QTime(9, 5, 0));

// Columns from a compact description: "width" or "width:title" or "width:title:empty".
QList<TGridReportColumn> columns(const QStringList& descriptions)
{
    // Width is parsed with toInt, so a width that is not a number becomes 0. With no title part
    // the title is "K" plus the index, e.g. "K2" for the third column. "100:" gives an empty
    // title. A written "\r" becomes a carriage return, so two-line headings fit in one
    // description. Only a third part of exactly "empty" marks the column empty.
    QList<TGridReportColumn> list;
    for (const QString& description : descriptions) {
        const QStringList parts = description.split(QLatin1Char(':'));
        TGridReportColumn c;
        c.Width = parts.at(0).toInt();
        c.Title = parts.size() > 1 ? parts.at(1) : QStringLiteral("K%1").arg(list.size());
        c.Title.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
        c.Empty = parts.size() > 2 && parts.at(2) == QStringLiteral("empty");
        list << c;
    }
    return list;
}

QStringList pageTexts(const TReportPage& page)
{
    QStringList texts;
    for (const TReportText& t : page.Texts)
        texts << t.Text;
    return texts;
}

// Row first, then column: cellText(2, 5) is "r5c2". Column 0 cells are the only page texts ending
// in "c0", which pageBreaks relies on.
QString cellText(int col, int row)
{
    return QStringLiteral("r%1c%2").arg(row).arg(col);
}
} // namespace

class TestGridReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void widthAndOrientation_data();
    void widthAndOrientation();
    void headerLines_data();
    void headerLines();
    void columnsLeftOut_data();
    void columnsLeftOut();
    void pageBreaks_data();
    void pageBreaks();
    void pageHeader();
    void longTitleStaysOnThePage_data();
    void longTitleStaysOnThePage();
    void columnWiderThanAPage();
    void goldenPages();
    void titleLines_data();
    void titleLines();
    void dataAlignment();
    void suggestions_data();
    void suggestions();
    void emptyColumnBox_data();
    void emptyColumnBox();
    void recordReport_data();
    void recordReport();
};

void TestGridReport::widthAndOrientation_data()
{
    QTest::addColumn<QStringList>("cols");
    QTest::addColumn<int>("width");
    QTest::addColumn<TReportOrientation>("orientation");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("pageHeader");
    // 60 + 5 × (103 + 15) = 650
    QTest::newRow("exactly 650 is portrait") << QStringList{"103", "103", "103", "103", "103"} << 650
                                             << TReportOrientation::Portrait << 60 << 650 << 105;
    // One pixel over 650 switches to landscape, with edges 15 and 1000 and a page header of 150.
    QTest::newRow("651 is landscape") << QStringList{"103", "103", "103", "103", "104"} << 651
                                      << TReportOrientation::Landscape << 15 << 1000 << 150;
    // With no columns, the width needed is just the 60 px base.
    QTest::newRow("no columns") << QStringList{} << 60 << TReportOrientation::Portrait << 60 << 650 << 105;
    // 60 + 2 × (300 + 15) = 690. The empty column counts because every report in this test prints
    // empty columns.
    QTest::newRow("empty columns count when printed")
        << QStringList{"300", "300:Tom:empty"} << 690 << TReportOrientation::Landscape << 15 << 1000 << 150;
}

void TestGridReport::widthAndOrientation()
{
    QFETCH(QStringList, cols);
    QFETCH(int, width);
    QFETCH(TReportOrientation, orientation);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, pageHeader);
    // Three rows, and the last argument turns on printing of empty columns.
    const TGridReport report(columns(cols), 3, cellText, QStringLiteral("T"), Printed, true);
    QCOMPARE(report.WidthNeeded(), width);
    QCOMPARE(report.Orientation(), orientation);
    QCOMPARE(report.LeftEdge(), left);
    QCOMPARE(report.RightEdge(), right);
    QCOMPARE(report.PageHeaderHeight(), pageHeader);
    // The line under the headings spans the edges.
    QCOMPARE(report.HeaderLine().left(), qreal(left));
    QCOMPARE(report.HeaderLine().right(), qreal(right));
    QCOMPARE(report.HeaderLine().height(), 2.0);
}

void TestGridReport::headerLines_data()
{
    QTest::addColumn<QStringList>("cols");
    QTest::addColumn<int>("headerHeight");
    QTest::addColumn<int>("detailHeight");
    // x (band) and y of each header label, in column order, as "x,y,height"
    QTest::addColumn<QStringList>("headers");
    // x and y of each data label
    QTest::addColumn<QStringList>("data");

    QTest::newRow("one line") << QStringList{"100", "80"} << 25 << 18 << QStringList{"60,0,17", "175,0,17"}
                              << QStringList{"60,0", "175,0"};
    // Any two-line heading makes the whole band 50 high, and its labels 34 high. Other headings on
    // that line stay 17 high. The third column starts at 175 + 80 + 15 = 270.
    QTest::newRow("two-line heading makes the band taller once")
        << QStringList{"100:Distans\\r (km)", "80:Tid\\r (min)", "80:Plats"} << 50 << 18
        << QStringList{"60,0,34", "175,0,34", "270,0,17"} << QStringList{"60,0", "175,0", "270,0"};
    // A second line of only spaces does not count as a line.
    QTest::newRow("blank second line is one line")
        << QStringList{"100:Distans\\r  "} << 25 << 18 << QStringList{"60,0,17"} << QStringList{"60,0"};
    // Landscape, edges 15 and 1000: five columns of 150 reach x = 840; the sixth would pass 1000.
    QTest::newRow("wrap continues indented on a second line")
        << QStringList{"150", "150", "150", "150", "150", "150", "150"} << 50 << 36
        << QStringList{"15,0,17", "180,0,17", "345,0,17", "510,0,17", "675,0,17", "45,25,17", "210,25,17"}
        << QStringList{"15,0", "180,0", "345,0", "510,0", "675,0", "45,18", "210,18"};
    // The first line's heading is two lines, 50 high, so the second line starts at y = 50 and the
    // band is 75.
    QTest::newRow("two-line heading on the first line moves the second line by 50")
        << QStringList{"150:A\\r a", "150", "150", "150", "150", "150", "150"} << 75 << 36
        << QStringList{"15,0,34", "180,0,17", "345,0,17", "510,0,17", "675,0,17", "45,50,17", "210,50,17"}
        << QStringList{"15,0", "180,0", "345,0", "510,0", "675,0", "45,18", "210,18"};
    QTest::newRow("two-line heading on the second line")
        << QStringList{"150", "150", "150", "150", "150", "150:B\\r b", "150:C\\r c"} << 75 << 36
        << QStringList{"15,0,17", "180,0,17", "345,0,17", "510,0,17", "675,0,17", "45,25,34", "210,25,34"}
        << QStringList{"15,0", "180,0", "345,0", "510,0", "675,0", "45,18", "210,18"};
    // Columns of 300 with a 15 px gap: three per line at 15, 330 and 645, so seven columns take
    // three lines. The band is 3 × 25 = 75, the rows 3 × 18 = 54, and the third line starts at 2 ×
    // 25 and 2 × 18.
    QTest::newRow("three lines") << QStringList{"300", "300", "300", "300", "300", "300", "300"} << 75 << 54
                                 << QStringList{"15,0,17",   "330,0,17",  "645,0,17", "45,25,17",
                                                "360,25,17", "675,25,17", "45,50,17"}
                                 << QStringList{"15,0",   "330,0",  "645,0", "45,18",
                                                "360,18", "675,18", "45,36"};
    // The first column's heading is empty, so it has no header label, but its data label stays at
    // 60.
    QTest::newRow("empty heading gets no label but its data does")
        << QStringList{"100:", "80:Plats"} << 25 << 18 << QStringList{"175,0,17"}
        << QStringList{"60,0", "175,0"};
}

void TestGridReport::headerLines()
{
    QFETCH(QStringList, cols);
    QFETCH(int, headerHeight);
    QFETCH(int, detailHeight);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, data);
    const TGridReport report(columns(cols), 1, cellText, QStringLiteral("T"), Printed, true);
    QCOMPARE(report.ColumnHeaderHeight(), headerHeight);
    QCOMPARE(report.DetailHeight(), detailHeight);
    QStringList gotHeaders;
    for (const TGridReportLabel& l : report.HeaderLabels())
        gotHeaders << QStringLiteral("%1,%2,%3").arg(l.Rect.x()).arg(l.Rect.y()).arg(l.Rect.height());
    QCOMPARE(gotHeaders, headers);
    QStringList gotData;
    for (const TGridReportLabel& l : report.DataLabels())
        gotData << QStringLiteral("%1,%2").arg(l.Rect.x()).arg(l.Rect.y());
    QCOMPARE(gotData, data);
    // The line under the headings sits 8 px above the bottom of the band, e.g. at 17 for a band of
    // 25.
    QCOMPARE(report.HeaderLine().top(), qreal(headerHeight - 8));
}

void TestGridReport::columnsLeftOut_data()
{
    QTest::addColumn<QStringList>("cols");
    QTest::addColumn<bool>("printEmpty");
    QTest::addColumn<QList<int>>("printed");
    QTest::newRow("empty columns left out")
        << QStringList{"50", "50:X:empty", "50"} << false << QList<int>{0, 2};
    QTest::newRow("empty columns printed")
        << QStringList{"50", "50:X:empty", "50"} << true << QList<int>{0, 1, 2};
    // A column one pixel wide is never printed, not even when empty columns are printed.
    QTest::newRow("a hidden column never prints") << QStringList{"50", "1:Id"} << true << QList<int>{0};
    QStringList many;
    for (int i = 0; i < 70; ++i)
        many << QStringLiteral("5");
    QList<int> first60;
    for (int i = 0; i < 60; ++i)
        first60 << i;
    // Seventy columns of width 5: only the first 60 are printed.
    QTest::newRow("at most 60 columns") << many << true << first60;
}

void TestGridReport::columnsLeftOut()
{
    QFETCH(QStringList, cols);
    QFETCH(bool, printEmpty);
    QFETCH(QList<int>, printed);
    const TGridReport report(columns(cols), 2, cellText, QStringLiteral("T"), Printed, printEmpty);
    QCOMPARE(report.PrintedColumns(), printed);
    QList<int> dataCols;
    for (const TGridReportLabel& l : report.DataLabels())
        dataCols << l.Column;
    QCOMPARE(dataCols, printed);
    // Left-out columns appear neither in the headings nor in the rows of a page.
    const QStringList texts = pageTexts(report.Page(0));
    // Row 1's cell is on page 0 for each printed column and absent for every column left out,
    // including columns 60 to 69 in the last row.
    for (int col = 0; col < cols.size(); ++col)
        QCOMPARE(texts.contains(cellText(col, 1)), printed.contains(col));
}

void TestGridReport::pageBreaks_data()
{
    QTest::addColumn<QStringList>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rowsPerPage");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rowsOnLastPage");
    // Portrait: 277 mm = 1046.9 px, less 105 and 25 leaves 916.9 px, 50 rows of 18.
    const QStringList portrait{"100", "100"};
    // Landscape: 190 mm = 718.1 px, less 150 and 25 leaves 543.1 px, 30 rows of 18.
    const QStringList landscape{"400", "400"};
    // Even with no rows there is one page, and it holds no rows.
    QTest::newRow("no rows, one page") << portrait << 0 << 50 << 1 << 0;
    QTest::newRow("one row") << portrait << 1 << 50 << 1 << 1;
    QTest::newRow("a full page") << portrait << 50 << 50 << 1 << 50;
    QTest::newRow("one more") << portrait << 51 << 50 << 2 << 1;
    QTest::newRow("three pages") << portrait << 101 << 50 << 3 << 1;
    QTest::newRow("landscape full page") << landscape << 30 << 30 << 1 << 30;
    QTest::newRow("landscape one more") << landscape << 31 << 30 << 2 << 1;
    // Two-line headings: 916.9 - 25 = 891.9 px, 49 rows.
    QTest::newRow("taller header band") << QStringList{"100:A\\r a", "100"} << 50 << 49 << 2 << 1;
    // Two lines per row in landscape: 543.1 - 25 = 518.1 px, rows of 36: 14.
    QTest::newRow("wrapped rows") << QStringList{"300", "300", "300", "300"} << 15 << 14 << 2 << 1;
    // 100,000 / 50 = 2000 full pages, so the last page has 50 rows.
    QTest::newRow("100,000 rows") << portrait << 100000 << 50 << 2000 << 50;
}

void TestGridReport::pageBreaks()
{
    QFETCH(QStringList, cols);
    QFETCH(int, rows);
    QFETCH(int, rowsPerPage);
    QFETCH(int, pages);
    QFETCH(int, rowsOnLastPage);
    const TGridReport report(columns(cols), rows, cellText, QStringLiteral("T"), Printed, true);
    QCOMPARE(report.RowsPerPage(), rowsPerPage);
    QCOMPARE(report.PageCount(), pages);
    const TReportPage last = report.Page(pages - 1);
    int rowsSeen = 0;
    // Counts the rows on the last page by their column-0 cells.
    for (const TReportText& t : last.Texts)
        if (t.Text.endsWith(QStringLiteral("c0")))
            ++rowsSeen;
    QCOMPARE(rowsSeen, rowsOnLastPage);
    // Every row lands on the page its number says, and inside the printable area.
    const int firstOnLast = (pages - 1) * rowsPerPage;
    if (rows > 0)
        QVERIFY(pageTexts(last).contains(cellText(0, firstOnLast)));
    const QSizeF area = ReportGeometry::PrintableSize(report.Orientation());
    for (const TReportText& t : last.Texts)
        QVERIFY2(t.Rect.bottom() <= area.height() && t.Rect.right() <= area.width(), qPrintable(t.Text));
    // Page indexes outside 0 to PageCount() - 1, above or below, throw EReportError.
    QVERIFY_THROWS_EXCEPTION(EReportError, report.Page(pages));
    QVERIFY_THROWS_EXCEPTION(EReportError, report.Page(-1));
}

void TestGridReport::pageHeader()
{
    // 120 rows at 50 per page give 3 pages, holding 50, 50 and 20 rows.
    const TGridReport report(columns({"100", "100"}), 120, cellText, QStringLiteral("Aktiviteter - Löpning"),
                             Printed, true);
    QCOMPARE(report.PageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const TReportPage page = report.Page(i);
        const QStringList texts = pageTexts(page);
        QVERIFY(texts.contains(QStringLiteral("Aktiviteter - Löpning")));
        QVERIFY(texts.contains(QStringLiteral("Tid: 2026-12-15 9:05:00")));
        QVERIFY(texts.contains(QStringLiteral("Sida: %1").arg(i + 1)));
        // Headings repeat on every page, under the page header.
        QVERIFY(texts.contains(QStringLiteral("K0")));
        for (const TReportText& t : page.Texts) {
            if (t.Text == QStringLiteral("Aktiviteter - Löpning")) {
                // The title's top is 30 (105 - 75), above the time and page texts at 75 (105 -
                // 30). The headings start at 105 and the first row at 130.
                QCOMPARE(t.Rect.top(), 105.0 - 75);
                QVERIFY(t.Font.Bold);
                // Centred between the edges 60 and 650.
                QVERIFY(qAbs(t.Rect.center().x() - 355) < 1);
            } else if (t.Text.startsWith(QStringLiteral("Tid: "))) {
                QCOMPARE(t.Rect.left(), 60.0);
                QCOMPARE(t.Rect.top(), 105.0 - 30);
            } else if (t.Text.startsWith(QStringLiteral("Sida: "))) {
                QCOMPARE(t.Rect.right(), 650.0);
                QCOMPARE(t.Rect.top(), 105.0 - 30);
            } else if (t.Text == QStringLiteral("K0")) {
                QCOMPARE(t.Rect.top(), 105.0);
                QVERIFY(t.Font.Bold && t.Font.Italic);
            } else if (t.Text == cellText(0, i * 50)) {
                QCOMPARE(t.Rect.top(), 105.0 + 25);
            }
        }
    }
}

void TestGridReport::longTitleStaysOnThePage_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("empty") << QString();
    // Titles that need cutting or wrapping: a single 400-letter word, a phrase repeated 30 times,
    // and four lines with mixed line breaks.
    QTest::newRow("one long word") << QString(400, QLatin1Char('W'));
    QTest::newRow("many words") << QStringLiteral("Löpning på Ålstaslingan ").repeated(30);
    QTest::newRow("lines") << QStringLiteral("Första\r\nandra\rtredje\nfjärde");
}

void TestGridReport::longTitleStaysOnThePage()
{
    QFETCH(QString, title);
    const TGridReport report(columns({"100"}), 1, cellText, title, Printed, true);
    const TReportPage page = report.Page(0);
    // The title is expected to be the first text of the page.
    const TReportText& t = page.Texts.first();
    // Half a pixel of rounding is allowed on each edge.
    QVERIFY(t.Rect.left() >= report.LeftEdge() - 0.5);
    QVERIFY(t.Rect.right() <= report.RightEdge() + 0.5);
    // Never more than two lines, so it stays above "Tid: " and "Sida: ".
    QVERIFY(t.Text.count(QLatin1Char('\n')) <= 1);
    QVERIFY(t.Rect.bottom() <= report.PageHeaderHeight() - 30);
    if (!title.isEmpty()) {
        // A font is rebuilt from the report's family and pixel size, in bold, to measure each
        // title line against the space between the edges.
        QFont font(t.Font.Family);
        font.setPixelSize(t.Font.PixelSize);
        font.setBold(true);
        const QFontMetricsF fm(font);
        for (const QString& line : t.Text.split(QLatin1Char('\n')))
            QVERIFY2(fm.horizontalAdvance(line) <= report.RightEdge() - report.LeftEdge(), qPrintable(line));
    }
}

void TestGridReport::columnWiderThanAPage()
{
    // A column wider than the landscape page: no empty first line, and the label is cut at the
    // page's edge.
    const TGridReport report(columns({"2000:Kommentar", "100:Plats"}), 1, cellText, QStringLiteral("T"),
                             Printed, true);
    QCOMPARE(report.Orientation(), TReportOrientation::Landscape);
    // The wide column stays on the first line at x = 15 instead of leaving that line empty, and
    // its right side is cut at the printable width.
    QCOMPARE(report.DataLabels().at(0).Rect.topLeft(), QPointF(15, 0));
    QVERIFY(report.DataLabels().at(0).Rect.right() <=
            ReportGeometry::PrintableSize(report.Orientation()).width());
    // The next column wraps to the indented second line, so the band has two lines (50).
    QCOMPARE(report.DataLabels().at(1).Rect.topLeft(), QPointF(45, 18));
    QCOMPARE(report.ColumnHeaderHeight(), 50);
}

// The bands of a small landscape report, every text, rule and place, against the kept file. The
// page header is left out: its widths come from the fonts of the machine.
void TestGridReport::goldenPages()
{
    // Eight columns, the last one 1 px wide and so never printed. By dataAlignment, alignment 0 is
    // right and 2 is centred, so distance and time are right-aligned and weather centred.
    QList<TGridReportColumn> cols = columns({"90:Datum", "100:Aktivitet", "120:Plats", "70:Distans\\r (km)",
                                             "70:Tid\\r (min)", "200:Kommentar", "300:Väder", "1:Id"});
    cols[3].Alignment = 0;
    cols[4].Alignment = 0;
    cols[6].Alignment = 2;
    const QStringList kinds{QStringLiteral("Löpning"), QStringLiteral("Cykling"), QStringLiteral("Пробежка")};
    // Dates count up from 2026-01-01. The activity cycles through three names, one in Cyrillic
    // script. The distance repeats every 12 rows. The comment is two lines except on every fourth
    // row, where it is empty. Every other cell is "c<col>r<row>", column first, unlike cellText.
    const auto cell = [&kinds](int col, int row) {
        switch (col) {
        case 0:
            return QDate(2026, 1, 1).addDays(row).toString(Qt::ISODate);
        case 1:
            return kinds.at(row % 3);
        case 3:
            return QStringLiteral("%1.50").arg(row % 12);
        case 5:
            return row % 4 ? QStringLiteral("Lätt\rpass") : QString();
        default:
            return QStringLiteral("c%1r%2").arg(col).arg(row);
        }
    };
    const TGridReport report(cols, 30, cell, QStringLiteral("T"), Printed, true);
    QStringList lines;
    // A summary line first, so a change in the page count or band sizes shows at the top of the
    // dump.
    lines << QStringLiteral("orientation %1 pages %2 rows/page %3 header %4 detail %5")
                 .arg(report.Orientation() == TReportOrientation::Portrait ? "portrait" : "landscape")
                 .arg(report.PageCount())
                 .arg(report.RowsPerPage())
                 .arg(report.ColumnHeaderHeight())
                 .arg(report.DetailHeight());
    for (int i = 0; i < report.PageCount(); ++i) {
        const TReportPage page = report.Page(i);
        lines << QStringLiteral("page %1").arg(i + 1);
        for (const TReportRule& r : page.Rules)
            lines << QStringLiteral("rule %1,%2 %3x%4")
                         .arg(r.Rect.x())
                         .arg(r.Rect.y())
                         .arg(r.Rect.width())
                         .arg(r.Rect.height());
        for (const TReportText& t : page.Texts) {
            if (t.Rect.top() < report.PageHeaderHeight())
                continue;
            // Each text becomes one line: position, size, horizontal alignment, b for bold, i for
            // italic, and the text with line breaks shown as "|" so every entry stays on one line
            // of the file.
            lines << QStringLiteral("text %1,%2 %3x%4 a%5 %6%7 %8")
                         .arg(t.Rect.x())
                         .arg(t.Rect.y())
                         .arg(t.Rect.width())
                         .arg(t.Rect.height())
                         .arg(t.Align & Qt::AlignHorizontal_Mask)
                         .arg(t.Font.Bold ? "b" : "")
                         .arg(t.Font.Italic ? "i" : "")
                         .arg(QString(t.Text).replace(QLatin1Char('\n'), QStringLiteral("|")));
        }
    }
    const QString path = QStringLiteral(KVISTRA_GOLDEN_DIR "/gridreport.txt");
    const QString got = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // When set, the expected file is rewritten from this run, so the comparison that follows
    // passes and the file becomes the new reference.
    if (qEnvironmentVariableIsSet("KVISTRA_UPDATE_GOLDEN")) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(got.toUtf8());
    }
    QFile in(path);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path));
    // Both strings end with a line break, so both splits end with one empty entry.
    const QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = got.split(QLatin1Char('\n'));
    // Comparing line by line first reports the first differing line. The sizes are compared
    // afterwards, for a dump that is longer or shorter.
    for (int i = 0; i < std::min(expected.size(), actual.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    QCOMPARE(actual.size(), expected.size());
}

void TestGridReport::titleLines_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one") << QStringLiteral("Plats") << QStringList{"Plats"};
    QTest::newRow("carriage return") << QStringLiteral("Distans\r (km)") << QStringList{"Distans", " (km)"};
    QTest::newRow("line feed") << QStringLiteral("A\nB") << QStringList{"A", "B"};
    // Each separator breaks the line on its own, so CR LF leaves an empty line between A and B.
    QTest::newRow("each separator counts") << QStringLiteral("A\r\nB") << QStringList{"A", "", "B"};
}

void TestGridReport::titleLines()
{
    QFETCH(QString, title);
    QFETCH(QStringList, lines);
    QCOMPARE(TGridReport::TitleLines(title), lines);
}

void TestGridReport::dataAlignment()
{
    QList<TGridReportColumn> cols = columns({"100", "100", "100"});
    cols[0].Alignment = 0;
    cols[1].Alignment = 1;
    cols[2].Alignment = 2;
    const TGridReport report(cols, 1, cellText, QStringLiteral("T"), Printed, true);
    // Alignment 0 is right, 1 is left and 2 is centred. Headings are centred whatever the column's
    // alignment.
    QCOMPARE(report.DataLabels().at(0).Align & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    QCOMPARE(report.DataLabels().at(1).Align & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
    QCOMPARE(report.DataLabels().at(2).Align & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
    for (const TGridReportLabel& l : report.HeaderLabels())
        QCOMPARE(l.Align & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
}

void TestGridReport::suggestions_data()
{
    QTest::addColumn<QList<QStringList>>("rows"); // data rows, cells by column
    QTest::addColumn<QString>("defaultTitle");
    QTest::addColumn<QStringList>("expected");
    // Order: the default title, each constant value, the default joined to each constant, then
    // each column with exactly two values, joined in the order first seen. The date column, with
    // three values, offers nothing.
    QTest::newRow("one constant column")
        << QList<QStringList>{{"Löpning", "2026-01-01", "Hemma"},
                              {"Löpning", "2026-01-02", "Borta"},
                              {"Löpning", "2026-01-03", "Hemma"}}
        << QStringLiteral("Aktiviteter")
        << QStringList{"Aktiviteter", "Löpning", "Aktiviteter - Löpning", "Hemma - Borta"};
    // Two constant columns give each value, every pair with the default and with each other, then
    // all three joined.
    QTest::newRow("two constant columns make pairs and a triple")
        << QList<QStringList>{{"Löpning", "Hemma"}, {"Löpning", "Hemma"}} << QStringLiteral("Aktiviteter")
        << QStringList{"Aktiviteter",
                       "Löpning",
                       "Hemma",
                       "Aktiviteter - Löpning",
                       "Aktiviteter - Hemma",
                       "Löpning - Hemma",
                       "Aktiviteter - Löpning - Hemma"};
    // A default title of only spaces is not offered.
    QTest::newRow("blank default title")
        << QList<QStringList>{{"Cykel"}, {"Cykel"}} << QStringLiteral("  ") << QStringList{"Cykel"};
    // Values of only spaces or of 50 characters are not offered.
    QTest::newRow("blank and long values are not offered")
        << QList<QStringList>{{" ", QString(50, QLatin1Char('x'))}, {" ", QString(50, QLatin1Char('x'))}}
        << QStringLiteral("Aktiviteter") << QStringList{"Aktiviteter"};
    // 30 + 3 + 30 = 63 characters joined, so only the two values are offered. The empty default
    // title is not offered.
    QTest::newRow("joined titles of 50 or more are not offered")
        << QList<QStringList>{{QString(30, QLatin1Char('a')), QString(30, QLatin1Char('b'))},
                              {QString(30, QLatin1Char('a')), QString(30, QLatin1Char('b'))}}
        << QString() << QStringList{QString(30, QLatin1Char('a')), QString(30, QLatin1Char('b'))};
    // The blank cell is skipped, so the column has two values, joined as first seen.
    QTest::newRow("two values, blanks skipped")
        << QList<QStringList>{{"Slinga"}, {" "}, {"Bana"}, {"Slinga"}} << QStringLiteral("Aktiviteter")
        << QStringList{"Aktiviteter", "Slinga - Bana"};
    QTest::newRow("three values offer nothing")
        << QList<QStringList>{{"A"}, {"B"}, {"C"}} << QString() << QStringList{};
    QTest::newRow("no rows") << QList<QStringList>{} << QStringLiteral("Aktiviteter")
                             << QStringList{"Aktiviteter"};
}

void TestGridReport::suggestions()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, defaultTitle);
    QFETCH(QStringList, expected);
    // The last column is one less than the first row's cell count. With no rows, one column is
    // assumed.
    const int cols = rows.isEmpty() ? 1 : int(rows.first().size());
    const auto cell = [&rows](int col, int row) { return rows.at(row).at(col); };
    QCOMPARE(TPrintTitleSuggestions::FromGrid(0, cols - 1, int(rows.size()), cell, defaultTitle), expected);
}

void TestGridReport::emptyColumnBox_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<int>("lastCol");
    QTest::addColumn<bool>("anyEmpty");
    QTest::newRow("all filled") << QList<QStringList>{{"a", "b"}, {"c", "d"}} << 1 << false;
    // A column counts as empty when every cell is blank or only spaces.
    QTest::newRow("one blank column") << QList<QStringList>{{"a", " "}, {"c", ""}} << 1 << true;
    // Only columns 0 to lastCol are looked at, so the blank column 1 is not seen.
    QTest::newRow("blank column beyond the limit") << QList<QStringList>{{"a", " "}, {"c", ""}} << 0 << false;
    // With no rows, every column counts as empty.
    QTest::newRow("no rows") << QList<QStringList>{} << 1 << true;
}

void TestGridReport::emptyColumnBox()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(int, lastCol);
    QFETCH(bool, anyEmpty);
    const auto cell = [&rows](int col, int row) { return rows.at(row).at(col); };
    QCOMPARE(TPrintTitleSuggestions::AnyEmptyColumn(0, lastCol, int(rows.size()), cell), anyEmpty);
}

void TestGridReport::recordReport_data()
{
    QTest::addColumn<QSize>("sheet");
    QTest::addColumn<TReportOrientation>("orientation");
    QTest::addColumn<int>("pageHeader");
    QTest::addColumn<int>("pages");
    // The same 650 px limit as the grid report decides the orientation.
    QTest::newRow("narrow page is portrait") << QSize(650, 400) << TReportOrientation::Portrait << 105 << 1;
    QTest::newRow("wide page is landscape") << QSize(651, 400) << TReportOrientation::Landscape << 150 << 1;
    // 718.1 - 150 = 568.1 px per landscape page: labels down to 1230 px go on over three pages.
    QTest::newRow("tall page goes on") << QSize(800, 1300) << TReportOrientation::Landscape << 150 << 3;
}

void TestGridReport::recordReport()
{
    QFETCH(QSize, sheet);
    QFETCH(TReportOrientation, orientation);
    QFETCH(int, pageHeader);
    QFETCH(int, pages);
    TReportPage detail;
    // One label every 100 px down the sheet, 20 px high.
    for (int y = 10; y + 20 <= sheet.height(); y += 100) {
        TReportText t;
        t.Rect = QRectF(10, y, 100, 20);
        t.Text = QStringLiteral("y%1").arg(y);
        detail.Texts << t;
    }
    const TRecordReport report(detail, sheet, QStringLiteral("Löpning"), Printed);
    QCOMPARE(report.Orientation(), orientation);
    QCOMPARE(report.PageHeaderHeight(), pageHeader);
    // The detail band is the sheet's height plus 5.
    QCOMPARE(report.DetailHeight(), sheet.height() + 5);
    QCOMPARE(report.PageCount(), pages);
    int labels = 0;
    const QSizeF area = ReportGeometry::PrintableSize(orientation);
    for (int i = 0; i < report.PageCount(); ++i) {
        const TReportPage page = report.Page(i);
        QVERIFY(pageTexts(page).contains(QStringLiteral("Löpning")));
        QVERIFY(pageTexts(page).contains(QStringLiteral("Sida: %1").arg(i + 1)));
        // Only the sheet's labels, named "y…", are checked. Each must lie below the page header
        // and end within the printable height, so no label is split across pages.
        for (const TReportText& t : page.Texts) {
            if (!t.Text.startsWith(QLatin1Char('y')))
                continue;
            ++labels;
            // Below the header and whole on its page.
            QVERIFY(t.Rect.top() >= pageHeader);
            QVERIFY2(t.Rect.bottom() <= area.height(), qPrintable(t.Text));
        }
    }
    // All the sheet's labels are counted over all pages, and the total must equal the number on
    // the sheet.
    QCOMPARE(labels, int(detail.Texts.size()));
}

QTEST_MAIN(TestGridReport)
#include "tst_gridreport.moc"
