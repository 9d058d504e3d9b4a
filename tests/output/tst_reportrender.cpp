/*
 * Checks that the report renderer writes PDF files whose page count, page size and text match the
 * report it is given. The page count and size come from pdfinfo and the text from pdftotext, both
 * run as child processes. Grid cases build a TGridReport from fixed columns and the generated cell
 * function, write it into one temporary folder that serves every case, and read it back page by
 * page. Other cases check a record report, failed writes that throw EReportError naming the file,
 * a write cancelled through the progress callback, and a grid with no rows.
 */
#include "GridReport.h"
#include "RecordReport.h"
#include "ReportErrors.h"
#include "ReportRenderer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// Registering the enum lets it serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TReportOrientation)

namespace
{
// A fixed print time makes the header line "Tid: ..." comparable as exact text on every page.
const QDateTime Printed(QDate(2026, 12, 15), QTime(16, 30, 0));

// Returns an empty string when the tool does not finish within a minute or exits non-zero. The
// callers' comparisons then fail instead of throwing.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A field of pdfinfo's answer ("Pages", "Page size"), without the padding.
QString pdfInfo(const QString& file, const QString& field)
{
    // pdfinfo prints lines like "Page size:      595 x 842 pts (A4)". Matching the field name
    // together with its colon keeps "Page" from matching "Pages". The value is what follows the
    // colon, trimmed.
    const QStringList lines = run(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    return QString();
}

// A page of 0 extracts the whole document. Any other page limits the output to that one page with
// -f and -l. -layout keeps each row's cells on one line, and "-" sends the text to standard
// output.
QString pdfText(const QString& file, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    return run(QStringLiteral("pdftotext"), args << file << QStringLiteral("-"));
}

// Only the last column's width varies. In the data, 250 gives a portrait report and 500 a
// landscape one. The header that contains a carriage return is later checked as its two parts.
QList<TGridReportColumn> resultColumns(int commentWidth)
{
    QList<TGridReportColumn> cols;
    cols << TGridReportColumn{QStringLiteral("Datum"), 80, 1, false}
         << TGridReportColumn{QStringLiteral("Aktivitet"), 90, 1, false}
         << TGridReportColumn{QStringLiteral("Distans\r (km)"), 60, 0, false}
         << TGridReportColumn{QStringLiteral("Kommentar"), commentWidth, 1, false};
    return cols;
}

// The content is fixed by column and row, so a test can recompute the expected text of any row.
// Row 0 and every third row get the Cyrillic activity. Distances cycle through 0.5 to 19.5, and
// comments carry Greek letters.
QString cell(int col, int row)
{
    switch (col) {
    case 0:
        return QDate(2026, 1, 1).addDays(row).toString(Qt::ISODate);
    case 1:
        return row % 3 == 0 ? QStringLiteral("Пробежка") : QStringLiteral("Löpning");
    case 2:
        return QStringLiteral("%1.5").arg(row % 20);
    default:
        return QStringLiteral("Rad %1 ελαφρύ").arg(row);
    }
}
} // namespace

class TestReportRender : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void gridToPdf_data();
    void gridToPdf();
    void recordToPdf();
    void unwritableFile_data();
    void unwritableFile();
    void cancelKeepsEarlierFile();
    void emptyResult();

private:
    // One folder serves every case. Grid files are named after the data tag so the two rows do not
    // overwrite each other.
    QTemporaryDir m_dir;
};

void TestReportRender::initTestCase()
{
    // Fails the whole run when pdftotext is not on the path, since every text check depends on it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext (poppler-utils) is needed; scripts/kvistra.sh installs it");
}

void TestReportRender::gridToPdf_data()
{
    QTest::addColumn<int>("commentWidth");
    QTest::addColumn<int>("rows");
    QTest::addColumn<TReportOrientation>("orientation");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("pageSize");
    // 120 rows in portrait are expected on 3 pages and 40 rows in landscape on 2. Sizes are given
    // in points as pdfinfo prints them.
    QTest::newRow("portrait list") << 250 << 120 << TReportOrientation::Portrait << 3
                                   << QStringLiteral("595 x 842 pts (A4)");
    QTest::newRow("landscape list") << 500 << 40 << TReportOrientation::Landscape << 2
                                    << QStringLiteral("842 x 595 pts (A4)");
}

void TestReportRender::gridToPdf()
{
    QFETCH(int, commentWidth);
    QFETCH(int, rows);
    QFETCH(TReportOrientation, orientation);
    QFETCH(int, pages);
    QFETCH(QString, pageSize);
    const TGridReport report(resultColumns(commentWidth), rows, cell, QStringLiteral("Aktiviteter - Löpning"),
                             Printed, false);
    QCOMPARE(report.Orientation(), orientation);
    QCOMPARE(report.PageCount(), pages);
    const QString file = m_dir.filePath(QStringLiteral("lista %1.pdf").arg(QTest::currentDataTag()));
    QList<int> progress;
    // The callback records each progress count and returns true only while the total equals the
    // expected page count. A false return cancels the write, as cancelKeepsEarlierFile shows, so a
    // wrong total makes this check fail.
    QVERIFY(TReportRenderer::WritePdf(report, file, [&](int done, int total) {
        progress << done;
        return total == pages;
    }));
    // Progress is expected once per page, counting 1, 2, ... pages in order.
    QList<int> expectedProgress;
    for (int i = 1; i <= pages; ++i)
        expectedProgress << i;
    QCOMPARE(progress, expectedProgress);

    QCOMPARE(pdfInfo(file, QStringLiteral("Pages")), QString::number(pages));
    QCOMPARE(pdfInfo(file, QStringLiteral("Page size")), pageSize);
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(file, page);
        QVERIFY2(text.contains(QStringLiteral("Aktiviteter - Löpning")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Tid: 2026-12-15 16:30:00")));
        QVERIFY(text.contains(QStringLiteral("Sida: %1").arg(page)));
        QVERIFY(text.contains(QStringLiteral("Distans")));
        QVERIFY(text.contains(QStringLiteral("(km)")));
        QVERIFY(text.contains(QStringLiteral("Kommentar")));
        // The first and the last row of the page, non-Latin texts included.
        const int first = (page - 1) * report.RowsPerPage();
        // The final page may be short, so the last row is clamped to the row count. For example,
        // with 50 rows per page and 120 rows, page 3 covers rows 100 to 119.
        const int last = std::min(rows, first + report.RowsPerPage()) - 1;
        QVERIFY2(text.contains(cell(0, first)), qPrintable(cell(0, first)));
        QVERIFY2(text.contains(cell(3, last)), qPrintable(cell(3, last)));
        // No row may spill onto two pages. The first comment of the next page must be absent from
        // this one.
        if (page < pages)
            QVERIFY(!text.contains(cell(3, last + 1) + QLatin1Char(' ')));
    }
    // The Cyrillic activity of row 0 must survive into the extracted text.
    QVERIFY(pdfText(file, 1).contains(QStringLiteral("Пробежка")));
}

void TestReportRender::recordToPdf()
{
    TReportPage detail;
    TReportText kind;
    kind.Rect = QRectF(10, 15, 120, 17);
    kind.Text = QStringLiteral("Löpning");
    kind.Font.Underline = true;
    TReportText weather;
    weather.Rect = QRectF(10, 60, 300, 17);
    weather.Text = QStringLiteral("Väderbeskrivning: Molnigt");
    detail.Texts << kind << weather;
    QImage box(16, 16, QImage::Format_RGB32);
    box.fill(Qt::white);
    // A plain white 16 by 16 image, so the record page also carries a picture besides its two
    // texts.
    detail.Pictures << TReportPicture{QRectF(10, 100, 16, 16), box};
    const TRecordReport report(detail, QSize(700, 480), QStringLiteral("Löpning"), Printed);
    const QString file = m_dir.filePath(QStringLiteral("pass.pdf"));
    // A 700 by 480 record page is expected on a single landscape A4 page.
    QVERIFY(TReportRenderer::WritePdf(report, file));
    QCOMPARE(pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("1"));
    QCOMPARE(pdfInfo(file, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));
    const QString text = pdfText(file);
    QVERIFY(text.contains(QStringLiteral("Väderbeskrivning: Molnigt")));
    QVERIFY(text.contains(QStringLiteral("Sida: 1")));
}

void TestReportRender::unwritableFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readOnlyFolder");
    // Permissions do not hold back the superuser; a folder of the kernel's does.
    const bool superuser = ::geteuid() == 0;
    // The superuser gets a path under /proc. Everyone else gets an empty path that the test
    // replaces with a folder it locks.
    QTest::newRow("read-only folder")
        << (superuser ? QStringLiteral("/proc/kvistra-lista.pdf") : QString()) << !superuser;
    QTest::newRow("folder that does not exist")
        << m_dir.filePath(QStringLiteral("saknas/lista.pdf")) << false;
    QTest::newRow("a file where the folder should be")
        << m_dir.filePath(QStringLiteral("fil.txt/lista.pdf")) << false;
    // The folder itself is given as the file name.
    QTest::newRow("a folder where the file should be") << m_dir.path() << false;
    // With an empty name the "contains" check passes trivially, and the file check below is
    // skipped.
    QTest::newRow("no name") << QString() << false;
}

void TestReportRender::unwritableFile()
{
    QFETCH(QString, file);
    QFETCH(bool, readOnlyFolder);
    {
        // Makes fil.txt a plain file, so the row that uses it as a folder has something in the
        // way. It is opened for writing each time, which also works when it already exists.
        QFile blocker(m_dir.filePath(QStringLiteral("fil.txt")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    QTemporaryDir locked;
    if (readOnlyFolder) {
        file = locked.filePath(QStringLiteral("lista.pdf"));
        // Leaves the owner read and execute rights but no write right, so no file can be created
        // inside.
        QVERIFY(QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const TGridReport report(resultColumns(100), 5, cell, QStringLiteral("T"), Printed, true);
    QString message;
    // If WritePdf returns without throwing, message stays empty and the prefix check fails.
    try {
        TReportRenderer::WritePdf(report, file);
    } catch (const EReportError& e) {
        message = e.Message();
    }
    // Write permission is restored before the checks, since a failing check returns from the
    // function at once.
    if (readOnlyFolder)
        QFile::setPermissions(locked.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY2(message.startsWith(QStringLiteral("Det gick inte att skriva filen ")), qPrintable(message));
    QVERIFY(message.contains(QDir::toNativeSeparators(file)));
    // Nothing may be left behind at the target path.
    if (!file.isEmpty())
        QVERIFY(!QFileInfo(file).isFile());
}

void TestReportRender::cancelKeepsEarlierFile()
{
    // A file with known content stands for an export made earlier.
    const QString file = m_dir.filePath(QStringLiteral("avbruten.pdf"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    const TGridReport report(resultColumns(100), 300, cell, QStringLiteral("T"), Printed, true);
    int calls = 0;
    // The callback allows the first progress step and refuses the second. The write is therefore
    // cancelled after one page, and WritePdf returns false.
    QVERIFY(!TReportRenderer::WritePdf(report, file, [&](int, int) { return ++calls < 2; }));
    QCOMPARE(calls, 2);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("earlier"));
    // Exactly one matching name, hidden files included, means no partial or temporary sibling was
    // left next to the file.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("avbruten*")}, QDir::Files | QDir::Hidden).size(),
             1);
}

void TestReportRender::emptyResult()
{
    // No rows and a 400-character title must still give one numbered page.
    const TGridReport report(resultColumns(100), 0, cell, QString(400, QLatin1Char('x')), Printed, false);
    const QString file = m_dir.filePath(QStringLiteral("tom.pdf"));
    QVERIFY(TReportRenderer::WritePdf(report, file));
    QCOMPARE(pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("1"));
    QVERIFY(pdfText(file).contains(QStringLiteral("Sida: 1")));
}

QTEST_MAIN(TestReportRender)
#include "tst_reportrender.moc"
