/*
 * Exercises the program's print windows through Qt Test: the page preview (navigation by buttons
 * and keys, zoom, Escape, F1 help), the print title dialog, grid reports printed to PDF or
 * previewed, the default PDF name, and record prints that copy a form's visible controls.
 * initTestCase installs a modal runner that answers dialogs in place of a user. Message dialogs
 * are logged into m_messages and confirmed. A print dialog is rejected when m_pdfFile is empty;
 * otherwise it is aimed at that PDF file and accepted, with m_whilePrinting queued on a zero
 * timer. init resets these three members before every test, so a test lets a print go through only
 * by setting m_pdfFile, and checks the result with the pdftotext and pdfinfo tools.
 */
#include "CDialog.h"
#include "CompGrid.h"
#include "GenReport.h"
#include "NumericalEdit.h"
#include "Preview.h"
#include "PrintTtl.h"
#include "RecPrint.h"
#include "ReportErrors.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <unistd.h>

namespace
{
// Runs pdftotext in layout mode with "-" as the output so the text comes back on standard output,
// waiting up to 60 seconds; if the tool cannot run, the result is empty and the callers' contains
// checks fail.
QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Returns what pdfinfo prints after "Pages:" up to the end of that line, trimmed, so "Pages:
// 2" gives "2"; the 6 skipped characters are the label itself, and an absent label gives an empty
// string.
QString pdfPages(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(60000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype at = info.indexOf(QStringLiteral("Pages:"));
    return at < 0 ? QString() : info.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// A result-like grid: kind, date, place, distance, an empty column and the hidden numbers.
void fillGrid(TComplexGrid& grid, int rows)
{
    // One fixed header row and no fixed columns, so row 0 holds the titles and the data starts at
    // row 1, which is why the row count is rows + 1.
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.SetColCount(6);
    grid.SetRowCount(rows + 1);
    // The "\r" splits the distance title over two lines; the PDF test looks for "Distans" and
    // "(km)" as separate pieces.
    const QStringList titles{"Aktivitet", "Datum", "Plats", "Distans\r (km)", "Väder", "Id"};
    for (int col = 0; col < 6; ++col) {
        grid.SetCells(col, 0, titles.at(col));
        // The last column gets width 1 so that it counts as hidden; the PDF test expects its "Id"
        // title to be left out of the print.
        grid.SetColWidths(col, col == 5 ? 1 : 90);
    }
    grid.SetColAlignment(3, caRight);
    // Each row gets one day later than the row before, the place alternates (odd rows Ålsta, even
    // rows Bergsjön) and the distance is row % 15 with ".20" appended, e.g. row 14 gives "14.20"
    // and row 15 gives "0.20"; the weather column stays empty.
    for (int row = 1; row <= rows; ++row)
        grid.SetRows(row, {QStringLiteral("Löpning"), QDate(2026, 1, 1).addDays(row).toString(Qt::ISODate),
                           row % 2 ? QStringLiteral("Ålsta") : QStringLiteral("Bergsjön"),
                           QStringLiteral("%1.20").arg(row % 15), QString(), QString::number(row)});
}

// The grid report of rows rows, three pages for 120.
std::shared_ptr<TGridReport> report(int rows)
{
    // Two columns, 80 and 120 wide, whose cells read "c<col>r<row>"; the preview tests rely on 120
    // rows filling three pages and 10 rows or none filling one.
    QList<TGridReportColumn> cols{{QStringLiteral("Datum"), 80, 1, false},
                                  {QStringLiteral("Plats"), 120, 1, false}};
    return std::make_shared<TGridReport>(
        cols, rows, [](int col, int row) { return QStringLiteral("c%1r%2").arg(col).arg(row); },
        QStringLiteral("Förhandsgranskning"), QDateTime::currentDateTime(), true);
}

QWidget* keyTarget(TfrmPreview& preview)
{
    // Keys are sent to the QGraphicsView inside the preview widget, the child that shows the
    // pages; if no view is found, the preview widget itself gets them.
    const QList<QGraphicsView*> views = preview.qrprvPreview->findChildren<QGraphicsView*>();
    return views.isEmpty() ? static_cast<QWidget*>(preview.qrprvPreview) : views.first();
}

// The page shown lies wholly inside the view (its item carries a shadow margin of 25 units).
bool wholePageShown(TfrmPreview& preview)
{
    QGraphicsView* view = preview.qrprvPreview->findChildren<QGraphicsView*>().first();
    QList<QGraphicsItem*> pages;
    // Each page is a top-level scene item. Sorting them by y lines them up in page order, because
    // scene()->items() gives no such order.
    for (QGraphicsItem* item : view->scene()->items())
        if (!item->parentItem())
            pages << item;
    std::sort(pages.begin(), pages.end(),
              [](const QGraphicsItem* a, const QGraphicsItem* b) { return a->pos().y() < b->pos().y(); });
    // value() gives nullptr for an index out of range, so a current page with no item makes the
    // check fail instead of crashing.
    const QGraphicsItem* page = pages.value(preview.CurrentPage() - 1);
    if (!page)
        return false;
    const QRectF paper = page->boundingRect().adjusted(25, 25, -25, -25);
    // The paper, without its shadow margin, is mapped from scene to view coordinates, and it must
    // fit inside the viewport's rectangle.
    const QRect shown = view->mapFromScene(page->mapRectToScene(paper)).boundingRect();
    return view->viewport()->rect().contains(shown);
}

// The zoom that shows a whole A4 page in the view, less 3: the page seen at 3 more percent fits
// the view, at 4 more it does not.
int fittedZoom(TfrmPreview& preview)
{
    const QGraphicsView* view = preview.qrprvPreview->findChildren<QGraphicsView*>().first();
    // The room for the page is the viewport less TfrmPreview::PageFrame in both directions,
    // matching what the preview keeps free around a page.
    const QSize room = view->viewport()->size() - QSize(TfrmPreview::PageFrame, TfrmPreview::PageFrame);
    const bool portrait = preview.qrprvPreview->orientation() == QPageLayout::Portrait;
    // A4 in pixels at the widget's logical DPI, with width and height swapped for landscape; at 96
    // DPI portrait this is about 794 by 1123 pixels.
    const double w = (portrait ? 210 : 297) / 25.4 * preview.qrprvPreview->logicalDpiX();
    const double h = (portrait ? 297 : 210) / 25.4 * preview.qrprvPreview->logicalDpiY();
    const auto fits = [&](int percent) {
        return w * percent / 100 <= room.width() && h * percent / 100 <= room.height();
    };
    int zoom = 1;
    // Counts up to the largest percent at which both sides fit. For example, 1123 pixels of height
    // in 1000 pixels of room stops at 89, since 90 percent would need 1010.
    while (fits(zoom + 1))
        ++zoom;
    return zoom - TfrmPreview::FitLess;
}
} // namespace

class TestPrintWindows : public QObject
{
    Q_OBJECT
private:
    // Holds the PDF files the tests write; it is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Texts of the message dialogs shown during the current test, in the order they appeared.
    QStringList m_messages;
    // What the print dialog answers: the PDF file it chooses, or empty to cancel.
    QString m_pdfFile;
    // Queued on a zero timer when a print dialog is accepted, so it runs the next time events are
    // processed, which the cancel tests rely on happening while pages are being made.
    std::function<void()> m_whilePrinting;

private Q_SLOTS:
    void initTestCase()
    {
        SetModalRunner([this](QDialog& d) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                m_messages << msg->MessageMemo()->toPlainText();
                // Message dialogs are confirmed with mrOk, so the code under test carries on as if
                // the user clicked OK.
                return int(mrOk);
            }
            if (auto* print = qobject_cast<QPrintDialog*>(&d)) {
                // No file chosen means the print dialog is cancelled; printDialogCancelled depends
                // on this default left by init.
                if (m_pdfFile.isEmpty())
                    return int(QDialog::Rejected);
                print->printer()->setOutputFormat(QPrinter::PdfFormat);
                print->printer()->setOutputFileName(m_pdfFile);
                if (m_whilePrinting)
                    QTimer::singleShot(0, this, m_whilePrinting);
                return int(QDialog::Accepted);
            }
            // Any other dialog is rejected, so no test waits on a window it does not handle.
            return int(QDialog::Rejected);
        });
    }
    void cleanupTestCase()
    {
        SetModalRunner({});
        // Tears down the application and forms objects once all tests have run; the runner is
        // removed first so nothing is answered during teardown.
        DestroyVitrakApp();
        DestroyVitrakForms();
    }
    void init()
    {
        // Resets the shared state so that every test starts with no logged messages, cancelled
        // print dialogs and nothing to do while printing.
        m_messages.clear();
        m_pdfFile.clear();
        m_whilePrinting = nullptr;
    }

    void previewPagesByButtonsAndKeys();
    void previewZoom_data();
    void previewZoom();
    void previewZoomFromTheList();
    void previewClosesOnEscapeAndStartsOverOnPageOne();
    void aLongPreviewCanBeStopped();
    void f1OpensThePrintHelp();
    void previewOfAnEmptyReport();
    void titleSuggestionsAndChoice();
    void titleTypedAndKept();
    void titleFromList();
    void gridReportRefusesSixtyColumns();
    void gridReportWithoutGrid();
    void gridReportPrintsToPdf();
    void gridReportPreview();
    void printToReadOnlyFolder();
    void printCancelledFromTheStatusBar();
    void defaultPdfName_data();
    void defaultPdfName();
    void theDialogOffersAPdfFileWithoutPrinters();
    void printDialogCancelled();
    void recordPrintCopiesTheVisibleControls();
};

void TestPrintWindows::previewPagesByButtonsAndKeys()
{
    TfrmPreview preview;
    preview.SetReport(report(120));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QVERIFY(preview.ReportComplete());
    QVERIFY(preview.btnClose->isEnabled());
    QVERIFY(preview.isMaximized());
    // A preview opened directly, without a print job behind it, is expected to show no print
    // button.
    QVERIFY(preview.btnPrint->isHidden());
    QCOMPARE(preview.PageCount(), 3);
    // Packs the status text and the enabled flags of First, Prior, Next and Last as 0 or 1, so
    // "Sida 1 av 3 0011" means only Next and Last can be used on page 1.
    const auto state = [&preview] {
        return QStringLiteral("%1 %2%3%4%5")
            .arg(preview.StatusText())
            .arg(preview.btnFirst->isEnabled())
            .arg(preview.btnPrior->isEnabled())
            .arg(preview.btnNext->isEnabled())
            .arg(preview.btnLast->isEnabled());
    };
    QCOMPARE(state(), QStringLiteral("Sida 1 av 3 0011"));
    QTest::mouseClick(preview.btnNext, Qt::LeftButton);
    QCOMPARE(state(), QStringLiteral("Sida 2 av 3 1111"));
    QTest::mouseClick(preview.btnLast, Qt::LeftButton);
    QCOMPARE(state(), QStringLiteral("Sida 3 av 3 1100"));
    QTest::mouseClick(preview.btnPrior, Qt::LeftButton);
    QCOMPARE(state(), QStringLiteral("Sida 2 av 3 1111"));
    QTest::mouseClick(preview.btnFirst, Qt::LeftButton);
    QCOMPARE(state(), QStringLiteral("Sida 1 av 3 0011"));

    QWidget* view = keyTarget(preview);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int page;
    } keys[] = {{Qt::Key_End, Qt::NoModifier, 3},        {Qt::Key_PageUp, Qt::NoModifier, 2},
                {Qt::Key_Home, Qt::NoModifier, 1},       {Qt::Key_PageUp, Qt::NoModifier, 1},
                {Qt::Key_PageDown, Qt::NoModifier, 2},   {Qt::Key_PageDown, Qt::NoModifier, 3},
                {Qt::Key_PageDown, Qt::NoModifier, 3},   {Qt::Key_PageDown, Qt::ControlModifier, 1},
                {Qt::Key_PageUp, Qt::ControlModifier, 3}};
    for (const auto& k : keys) {
        QTest::keyClick(view, k.key, k.mods);
        QCOMPARE(preview.CurrentPage(), k.page);
        QCOMPARE(preview.StatusText(), QStringLiteral("Sida %1 av 3").arg(k.page));
    }
    QCOMPARE(state(), QStringLiteral("Sida 3 av 3 1100"));
}

void TestPrintWindows::previewZoom_data()
{
    QTest::addColumn<QString>("typed");
    // Rows show the zoom rules: a number above 300 becomes 300, input is cut to three characters
    // ("12345" gives 123), 0 becomes 1, and anything that is not a number fits the page.
    QTest::addColumn<int>("zoom"); // -1: fitted to the page
    QTest::addColumn<QString>("shown");
    QTest::newRow("a step") << "150" << 150 << "150";
    QTest::newRow("a number between steps") << "110" << 110 << "110";
    QTest::newRow("above the largest") << "999" << 300 << "300";
    QTest::newRow("cut at three characters") << "12345" << 123 << "123";
    QTest::newRow("zero is the smallest") << "0" << 1 << "1";
    QTest::newRow("not a number fits the page") << "abc" << -1 << "Anpassa till sidan";
}

void TestPrintWindows::previewZoom()
{
    QFETCH(QString, typed);
    QFETCH(int, zoom);
    QFETCH(QString, shown);
    TfrmPreview preview;
    preview.SetReport(report(10));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // A new preview starts fitted to the page, and its zoom must equal the one fittedZoom computes
    // for the same view.
    QCOMPARE(preview.cmbbxZoom->currentText(), TfrmPreview::FitText);
    const int fitted = preview.Zoom();
    QVERIFY(fitted > 1);
    QCOMPARE(fitted, fittedZoom(preview));

    QLineEdit* edit = preview.cmbbxZoom->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    // A typed zoom takes effect only when Return is pressed; the fitted case compares with the
    // zoom measured at the start.
    QCOMPARE(preview.Zoom(), zoom < 0 ? fitted : zoom);
    QCOMPARE(preview.cmbbxZoom->currentText(), shown);

    // Enter again fits the page from anything that is no number.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("x"));
    // The keypad Enter key is used here, against Return above, so both keys must apply the typed
    // text.
    QTest::keyClick(edit, Qt::Key_Enter);
    QCOMPARE(preview.Zoom(), fitted);
    QCOMPARE(preview.cmbbxZoom->currentText(), TfrmPreview::FitText);
}

void TestPrintWindows::previewZoomFromTheList()
{
    TfrmPreview preview;
    preview.SetReport(report(10));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const int fitted = preview.Zoom();
    preview.cmbbxZoom->setFocus();
    // From the fitted entry, two steps down the list land on 50, and two steps back up return to
    // the fitted entry.
    QTest::keyClick(preview.cmbbxZoom, Qt::Key_Down);
    QTest::keyClick(preview.cmbbxZoom, Qt::Key_Down);
    QCOMPARE(preview.cmbbxZoom->currentText(), QStringLiteral("50"));
    QCOMPARE(preview.Zoom(), 50);
    QTest::keyClick(preview.cmbbxZoom, Qt::Key_Up);
    QTest::keyClick(preview.cmbbxZoom, Qt::Key_Up);
    QCOMPARE(preview.cmbbxZoom->currentText(), TfrmPreview::FitText);
    QCOMPARE(preview.Zoom(), fitted);
    QVERIFY(wholePageShown(preview));
    // A fitted page follows the window's size; a chosen zoom stays.
    preview.showNormal();
    preview.resize(500, 400);
    // QTRY because the refit happens only after the resize events are processed.
    QTRY_COMPARE(preview.Zoom(), fittedZoom(preview));
    QVERIFY(preview.Zoom() < fitted);
    QVERIFY(wholePageShown(preview));
    // One step down chooses 25 percent, a fixed zoom that the following resize must leave alone.
    QTest::keyClick(preview.cmbbxZoom, Qt::Key_Down);
    preview.resize(700, 700);
    QTest::qWait(50);
    QCOMPARE(preview.Zoom(), 25);
}

void TestPrintWindows::previewClosesOnEscapeAndStartsOverOnPageOne()
{
    TfrmPreview preview;
    preview.SetReport(report(120));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QTest::keyClick(keyTarget(preview), Qt::Key_End);
    QCOMPARE(preview.CurrentPage(), 3);
    // Escape hides the window rather than deleting it, so it can be shown again, starting once
    // more at page 1.
    QTest::keyClick(keyTarget(preview), Qt::Key_Escape);
    QVERIFY(preview.isHidden());
    preview.show();
    QCOMPARE(preview.CurrentPage(), 1);
    QCOMPARE(preview.StatusText(), QStringLiteral("Sida 1 av 3"));
    QTest::mouseClick(preview.btnClose, Qt::LeftButton);
    QVERIFY(preview.isHidden());
}

void TestPrintWindows::aLongPreviewCanBeStopped()
{
    TfrmPreview preview;
    // The window is shown before it has a report, so the pages are made while it is visible.
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    bool progressShown = false;
    // Escape while the first pages are made stops the making; the window stays with what it has.
    QTimer::singleShot(0, this, [&] {
        auto* bar = preview.sbarPreview->findChild<QProgressBar*>(QStringLiteral("pgsbrPrint"));
        progressShown = bar && bar->isVisible() && bar->maximum() == 100;
        QTest::keyClick(keyTarget(preview), Qt::Key_Escape);
    });
    preview.SetReport(report(5000));
    QVERIFY(progressShown);
    QVERIFY(preview.isVisible());
    // Far fewer than the 5000 rows' pages are made once stopped, yet at least one page remains to
    // show.
    QVERIFY(preview.PageCount() >= 1 && preview.PageCount() < 100);
    QVERIFY(preview.btnClose->isEnabled());
    QCOMPARE(preview.StatusText(), QStringLiteral("Sida 1 av %1").arg(preview.PageCount()));
    // Once making stops, the cancel button is gone from the status bar.
    QVERIFY(!preview.sbarPreview->findChild<QPushButton*>(QStringLiteral("btnCancelPrint")));
}

void TestPrintWindows::f1OpensThePrintHelp()
{
    struct Display : THelpDisplay {
        QStringList addresses;
        void ShowHelpTopic(const QString&, const QString& address) override { addresses << address; }
        void ShowHelpMessage(const QString& text) override { addresses << text; }
    } display;
    QTemporaryDir folder;
    // An empty file with THelp::HelpFileName is written in the temporary folder the help is
    // pointed at, so the help lookup finds its file.
    QFile file(folder.filePath(THelp::HelpFileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    THelp& help = GetVitrakApp()->Help();
    help.SetHelpFolder(folder.path());
    help.SetDisplay(&display);
    TfrmPreview preview;
    preview.SetReport(report(10));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QTest::keyClick(keyTarget(preview), Qt::Key_F1);
    TfrmPrintTitle title;
    title.SuggestFromList({}, QStringLiteral("Rapport"));
    title.show();
    QVERIFY(QTest::qWaitForWindowExposed(&title));
    QTest::keyClick(title.lstbxTitle, Qt::Key_F1);
    // The display is unset before it goes out of scope, because the help object keeps only the
    // pointer.
    help.SetDisplay(nullptr);
    // F1 in each window asks for its own topic: the preview's anchor and then the title dialog's,
    // in the order pressed.
    QCOMPARE(display.addresses, QStringList({"print.htm#Preview", "print.htm#Title"}));
}

void TestPrintWindows::previewOfAnEmptyReport()
{
    TfrmPreview preview;
    preview.SetReport(report(0));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // An empty report still counts as one page, and no navigation button is enabled.
    QCOMPARE(preview.StatusText(), QStringLiteral("Sida 1 av 1"));
    for (QToolButton* b : {preview.btnFirst, preview.btnPrior, preview.btnNext, preview.btnLast})
        QVERIFY(!b->isEnabled());
}

void TestPrintWindows::titleSuggestionsAndChoice()
{
    TComplexGrid grid;
    fillGrid(grid, 4);
    TfrmPrintTitle dialog;
    // The last column (the hidden numbers) is passed as the column index. Suggestions are the
    // default, the single activity kind, both joined, and the two places joined.
    dialog.SuggestFromGrid(&grid, grid.ColCount() - 1, QStringLiteral("Aktiviteter"));
    QCOMPARE(dialog.Suggestions(),
             QStringList({"Aktiviteter", "Löpning", "Aktiviteter - Löpning", "Ålsta - Bergsjön"}));
    // The weather column has no data.
    QVERIFY(dialog.chkbxPrintEmpty->isEnabled());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.lstbxTitle);
    QCOMPARE(dialog.cmbbxOwnText->currentText(), QStringLiteral("Aktiviteter"));
    // Item 2 is "Aktiviteter - Löpning"; clicking a suggestion copies it into the own-text box, as
    // does moving with the arrow keys.
    QListWidgetItem* item = dialog.lstbxTitle->item(2);
    QTest::mouseClick(dialog.lstbxTitle->viewport(), Qt::LeftButton, {},
                      dialog.lstbxTitle->visualItemRect(item).center());
    QCOMPARE(dialog.cmbbxOwnText->currentText(), QStringLiteral("Aktiviteter - Löpning"));
    QTest::keyClick(dialog.lstbxTitle, Qt::Key_Down);
    QCOMPARE(dialog.cmbbxOwnText->currentText(), QStringLiteral("Ålsta - Bergsjön"));
    QTest::keyClick(dialog.chkbxPrintEmpty, Qt::Key_Space);
    QVERIFY(dialog.GetPrintEmpty());
    // Return in the list accepts the dialog, with the title taken from the current suggestion.
    QTest::keyClick(dialog.lstbxTitle, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.GetTitle(), QStringLiteral("Ålsta - Bergsjön"));

    // Every column has data: the box cannot be chosen.
    grid.DeleteColumn(4);
    dialog.SuggestFromGrid(&grid, grid.ColCount() - 1, QStringLiteral("Aktiviteter"));
    QVERIFY(!dialog.chkbxPrintEmpty->isEnabled());
}

void TestPrintWindows::titleTypedAndKept()
{
    TComplexGrid grid;
    fillGrid(grid, 3);
    TfrmPrintTitle dialog;
    dialog.SuggestFromGrid(&grid, grid.ColCount() - 1, QStringLiteral("Aktiviteter"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* own = dialog.cmbbxOwnText->lineEdit();
    own->setFocus();
    own->selectAll();
    // "Vårens pass " has 12 characters, so six of them make 72, and the own text keeps only the
    // first 50.
    QTest::keyClicks(own, QStringLiteral("Vårens pass ").repeated(6));
    QCOMPARE(own->text().size(), 50);
    const QString typed = own->text();
    QCOMPARE(dialog.GetTitle(), typed);
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Cancelled or not, the title is kept for the run.
    QVERIFY(dialog.cmbbxOwnText->findText(typed) >= 0);

    // A blank own text and no selected suggestion give the default title.
    dialog.SuggestFromGrid(&grid, grid.ColCount() - 1, QStringLiteral("Aktiviteter"));
    dialog.show();
    own->setFocus();
    own->selectAll();
    QTest::keyClicks(own, QStringLiteral("   "));
    dialog.lstbxTitle->clearSelection();
    // Three spaces count as blank, and with no selection the title falls back to the default
    // passed to SuggestFromGrid.
    QCOMPARE(dialog.GetTitle(), QStringLiteral("Aktiviteter"));
    QTest::keyClick(own, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestPrintWindows::titleFromList()
{
    TfrmPrintTitle dialog;
    dialog.chkbxPrintEmpty->setChecked(true);
    // With a plain list the print-empty option is hidden, and GetPrintEmpty reports false even
    // though the box was checked before.
    dialog.SuggestFromList({QStringLiteral("kg/Datum")}, QStringLiteral("Rapport"));
    QCOMPARE(dialog.Suggestions(), QStringList({"Rapport", "kg/Datum"}));
    QVERIFY(dialog.chkbxPrintEmpty->isHidden());
    QVERIFY(!dialog.GetPrintEmpty());
    // An empty list and an empty default leave no suggestions, which is why the own text gets the
    // focus when shown.
    dialog.SuggestFromList({}, QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Nothing to choose from: the own text takes the focus.
    QVERIFY(dialog.cmbbxOwnText->hasFocus());
}

void TestPrintWindows::gridReportRefusesSixtyColumns()
{
    TComplexGrid grid;
    grid.SetColCount(60);
    TfrmPrint print;
    // 60 columns are refused with a message and EAbort, leaving the print unprepared; 59 is the
    // most accepted.
    QVERIFY_THROWS_EXCEPTION(EAbort, print.Prepare(&grid, QStringLiteral("T"), false));
    QCOMPARE(m_messages, QStringList{QStringLiteral("Antalet kolumner > 59")});
    QVERIFY(!print.Prepared());
    grid.SetColCount(59);
    print.Prepare(&grid, QStringLiteral("T"), false);
    QVERIFY(print.Prepared());
}

void TestPrintWindows::gridReportWithoutGrid()
{
    TfrmPrint print;
    // Returns the message of an EReportError thrown by f, or an empty string when nothing is
    // thrown.
    const auto code = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const EReportError& e) {
            return e.Message();
        }
        return QString();
    };
    // Each misuse has its own code: no grid for Prepare, printing without a prepared report, and
    // previewing without one.
    QCOMPARE(code([&] { print.Prepare(nullptr, QString(), false); }), QStringLiteral("GenReport 01"));
    QCOMPARE(code([&] { print.Print(nullptr, nullptr); }), QStringLiteral("GenReport 02"));
    QCOMPARE(code([&] { print.Preview(); }), QStringLiteral("GenReport 03"));
}

void TestPrintWindows::gridReportPrintsToPdf()
{
    TComplexGrid grid;
    fillGrid(grid, 70);
    TfrmPrint print;
    print.Prepare(&grid, QStringLiteral("Aktiviteter - Löpning"), false);
    m_pdfFile = m_dir.filePath(QStringLiteral("lista.pdf"));
    // 70 rows make two pages; "Sida: 2" and the date of row 70, the last row, must appear in the
    // text.
    QCOMPARE(print.Print(nullptr, nullptr), PrintJob::prPrinted);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(pdfPages(m_pdfFile), QStringLiteral("2"));
    const QString text = pdfText(m_pdfFile);
    for (const char* expected : {"Aktiviteter - Löpning", "Tid: ", "Sida: 2", "Aktivitet", "Distans", "(km)",
                                 "Bergsjön", "2026-03-12"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    // The empty weather column and the hidden numbers are left out.
    QVERIFY(!text.contains(QStringLiteral("Väder")));
    QVERIFY(!text.contains(QStringLiteral("Id")));
}

void TestPrintWindows::gridReportPreview()
{
    TComplexGrid grid;
    fillGrid(grid, 120);
    // PrintReport gives the shared print object, so its preview window stays alive after close and
    // is reused by the next Preview.
    TfrmPrint* print = PrintReport();
    print->Prepare(&grid, QStringLiteral("Aktiviteter"), true);
    print->Preview();
    TfrmPreview* preview = print->PreviewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QCOMPARE(preview->StatusText(), QStringLiteral("Sida 1 av 3"));
    // The one preview window is kept: a second preview reuses it.
    preview->close();
    // Filling the same grid again resets its row count, so the second preview has 10 rows and one
    // page.
    fillGrid(grid, 10);
    print->Preview();
    QCOMPARE(print->PreviewWindow(), preview);
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->StatusText(), QStringLiteral("Sida 1 av 1"));
    preview->close();
}

void TestPrintWindows::printToReadOnlyFolder()
{
    TComplexGrid grid;
    fillGrid(grid, 5);
    QTemporaryDir dir;
    // The folder is made readable and enterable but not writable for its owner, so the PDF cannot
    // be created in it.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    TfrmPrint print;
    print.Prepare(&grid, QStringLiteral("T"), false);
    // Permissions do not hold back the superuser; a folder of the kernel's does.
    m_pdfFile = ::geteuid() == 0 ? QStringLiteral("/proc/kvistra-lista.pdf")
                                 : dir.filePath(QStringLiteral("lista.pdf"));
    QVERIFY_THROWS_EXCEPTION(EAbort, print.Print(nullptr, nullptr));
    // Write permission is restored before the checks, so a failing check still lets QTemporaryDir
    // remove the folder.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().startsWith(QStringLiteral("Det gick inte att skriva filen ")),
             qPrintable(m_messages.first()));
    // The failed print must leave no file behind.
    QVERIFY(!QFile::exists(m_pdfFile));
}

void TestPrintWindows::printCancelledFromTheStatusBar()
{
    QMainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TComplexGrid grid;
    // 2000 rows give enough pages that the print is still running when m_whilePrinting fires.
    fillGrid(grid, 2000);
    TfrmPrint print;
    print.Prepare(&grid, QStringLiteral("Lång lista"), true);
    m_pdfFile = m_dir.filePath(QStringLiteral("avbruten.pdf"));
    bool buttonShown = false;
    // While the first pages are made: the cancel button is in the status bar, and clicking it
    // stops the print; a click elsewhere waits.
    m_whilePrinting = [&] {
        auto* cancel = window.statusBar()->findChild<QPushButton*>(QStringLiteral("btnCancelPrint"));
        buttonShown = cancel && cancel->isVisible();
        if (cancel)
            QTest::mouseClick(cancel, Qt::LeftButton);
    };
    // Passing a window and its status bar is what makes the print put its cancel button there; a
    // stopped print leaves no file and removes the button.
    QCOMPARE(print.Print(&window, window.statusBar()), PrintJob::prStopped);
    QVERIFY(buttonShown);
    QVERIFY(!QFile::exists(m_pdfFile));
    QVERIFY(!window.statusBar()->findChild<QPushButton*>(QStringLiteral("btnCancelPrint")));

    // Escape does the same.
    m_whilePrinting = [&] { QTest::keyClick(&window, Qt::Key_Escape); };
    QCOMPARE(print.Print(&window, window.statusBar()), PrintJob::prStopped);
    QVERIFY(!QFile::exists(m_pdfFile));
}

void TestPrintWindows::defaultPdfName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "Aktiviteter - Löpning"
                           << "Aktiviteter - Löpning.pdf";
    // Slash, colon, backslash, asterisk and question mark each become an underscore; a blank title
    // or one starting with a dot gives "Utskrift.pdf"; CR LF becomes one space; a long title is
    // cut to 60 characters.
    QTest::newRow("folder marks") << "kg/Datum: 1\\2 *?"
                                  << "kg_Datum_ 1_2 __.pdf";
    QTest::newRow("blank") << "   "
                           << "Utskrift.pdf";
    QTest::newRow("hidden file") << "..ut"
                                 << "Utskrift.pdf";
    QTest::newRow("lines") << "Två\r\nrader"
                           << "Två rader.pdf";
    QTest::newRow("long") << QString(200, QLatin1Char('x')) << QString(60, QLatin1Char('x')) + ".pdf";
}

void TestPrintWindows::defaultPdfName()
{
    QFETCH(QString, title);
    QFETCH(QString, file);
    const QString name = PrintJob::DefaultPdfName(title);
    QCOMPARE(QFileInfo(name).fileName(), file);
    // The name is a full path whose folder exists, not just a file name.
    QVERIFY(QFileInfo(QFileInfo(name).path()).isDir());
}

void TestPrintWindows::theDialogOffersAPdfFileWithoutPrinters()
{
    // With a printer installed, the dialog would not be expected to offer a PDF file, so the test
    // only runs without printers.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("this machine has a printer");
    TComplexGrid grid;
    fillGrid(grid, 3);
    TfrmPrint print;
    print.Prepare(&grid, QStringLiteral("Aktiviteter - Löpning"), false);
    QString offered;
    bool toFile = false;
    SetModalRunner([&](QDialog& d) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(&d)) {
            offered = dialog->printer()->outputFileName();
            toFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
        }
        return int(QDialog::Rejected);
    });
    const PrintJob::TResult result = print.Print(nullptr, nullptr);
    // Reinstalls the normal runner before the checks, so a failed check does not leave this runner
    // in place for later tests.
    initTestCase();
    QCOMPARE(result, PrintJob::prDialogCancelled);
    QVERIFY(toFile);
    QCOMPARE(offered, PrintJob::DefaultPdfName(QStringLiteral("Aktiviteter - Löpning")));
}

void TestPrintWindows::printDialogCancelled()
{
    TComplexGrid grid;
    fillGrid(grid, 5);
    TfrmPrint print;
    print.Prepare(&grid, QStringLiteral("T"), false);
    // m_pdfFile was cleared by init, so the runner cancels the dialog and no file is written.
    QCOMPARE(print.Print(nullptr, nullptr), PrintJob::prDialogCancelled);
}

void TestPrintWindows::recordPrintCopiesTheVisibleControls()
{
    QWidget page;
    page.resize(600, 400);
    auto* kind = new QLabel(QStringLiteral("&Aktivitet"), &page);
    kind->setGeometry(10, 10, 60, 20);
    auto* place = new QLineEdit(QStringLiteral("Ålsta"), &page);
    place->setGeometry(80, 10, 120, 24);
    auto* empty = new QLineEdit(&page);
    empty->setGeometry(80, 40, 120, 24);
    auto* hidden = new QLineEdit(QStringLiteral("dold text"), &page);
    hidden->setGeometry(80, 70, 120, 24);
    hidden->hide();
    auto* distance = new TNumericalEdit(&page);
    distance->setGeometry(220, 10, 80, 24);
    distance->SetNumDecimals(2);
    distance->SetValue(QStringLiteral("10.20"));
    auto* indoor = new QCheckBox(QStringLiteral("&Inomhus"), &page);
    indoor->setGeometry(320, 10, 100, 20);
    indoor->setChecked(true);
    auto* group = new QGroupBox(QStringLiteral("Väder"), &page);
    group->setGeometry(10, 100, 300, 120);
    auto* weather = new QComboBox(group);
    weather->addItems({QStringLiteral("Molnigt"), QStringLiteral("Sol")});
    weather->setGeometry(20, 30, 100, 24);
    auto* comment = new QPlainTextEdit(QStringLiteral("Första raden\nAndra raden"), &page);
    comment->setGeometry(320, 100, 200, 80);
    auto* slider = new QSlider(Qt::Horizontal, &page);
    slider->setGeometry(10, 240, 100, 20);
    auto* button = new QPushButton(QStringLiteral("Pulszoner..."), &page);
    button->setGeometry(120, 240, 100, 24);
    auto* grid = new TComplexGrid(&page);
    grid->setGeometry(320, 200, 200, 100);
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->SetCells(0, 0, QStringLiteral("Zon"));
    grid->SetCells(1, 0, QStringLiteral("Tid"));
    grid->SetCells(0, 1, QStringLiteral("120-140"));
    grid->SetCells(1, 1, QStringLiteral("25.00"));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    TReportPage band;
    // Copies the page's controls into the band, moved by 10 in both directions. Labels keep their
    // top, e.g. 10 + 10 = 20, while edit texts sit 5 lower, e.g. 10 + 10 + 5 = 25.
    TfrmRecordPrint::CopyControls(band, &page, 10, 10);
    QMap<QString, QPointF> at;
    for (const TReportText& t : band.Texts)
        at.insert(t.Text, t.Rect.topLeft());
    QCOMPARE(at.value(QStringLiteral("Aktivitet")), QPointF(20, 20));
    QCOMPARE(at.value(QStringLiteral("Ålsta")), QPointF(90, 25));
    // An empty line edit prints "--", while a hidden edit prints nothing.
    QCOMPARE(at.value(QStringLiteral("--")), QPointF(90, 55));
    QVERIFY(!at.contains(QStringLiteral("dold text")));
    // A number ends where its edit ends.
    QVERIFY(at.contains(QStringLiteral("10.20")));
    for (const TReportText& t : band.Texts)
        if (t.Text == QStringLiteral("10.20"))
            QCOMPARE(t.Rect.right(), 10.0 + 220 + 80);
    // The check box text starts 20 to the right of its box, and its box is a 16 by 16 picture at
    // the control's left, 330 = 10 + 320.
    QCOMPARE(at.value(QStringLiteral("Inomhus")), QPointF(10 + 320 + 20, 25));
    // Inside the group box, which prints nothing of its own.
    QCOMPARE(at.value(QStringLiteral("Molnigt")), QPointF(10 + 10 + 20, 10 + 100 + 30 + 5));
    QVERIFY(!at.contains(QStringLiteral("Väder")));
    QVERIFY(at.contains(QStringLiteral("Första raden\nAndra raden")));
    // Grid cells start at the grid's corner with no 5-pixel drop, and each later cell is moved by
    // the widths and heights of the columns and rows before it.
    QCOMPARE(at.value(QStringLiteral("Zon")), QPointF(330, 210));
    QCOMPARE(at.value(QStringLiteral("25.00")), QPointF(330 + grid->ColWidths(0), 210 + grid->RowHeights(0)));
    QVERIFY(!at.contains(QStringLiteral("Pulszoner...")));
    QCOMPARE(band.Pictures.size(), 1);
    QCOMPARE(band.Pictures.first().Rect, QRectF(330, 25, 16, 16));
    QCOMPARE(band.Pictures.first().Image, TfrmRecordPrint::CheckBoxPicture(true));
    QVERIFY(TfrmRecordPrint::CheckBoxPicture(true) != TfrmRecordPrint::CheckBoxPicture(false));
    for (const TReportText& t : band.Texts)
        if (t.Text == QStringLiteral("Aktivitet"))
            QVERIFY(t.Font.Underline);

    TfrmRecordPrint record;
    // The record print gathers the same controls itself; the PDF must be one page and must not
    // contain the hidden edit's text.
    record.Prepare(&page, QStringLiteral("Löpning"));
    m_pdfFile = m_dir.filePath(QStringLiteral("pass.pdf"));
    QCOMPARE(record.Print(nullptr, nullptr), PrintJob::prPrinted);
    QCOMPARE(pdfPages(m_pdfFile), QStringLiteral("1"));
    const QString text = pdfText(m_pdfFile);
    for (const char* expected : {"Löpning", "Sida: 1", "Aktivitet", "Ålsta", "10.20", "Inomhus", "Molnigt",
                                 "Första raden", "Andra raden", "120-140"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(!text.contains(QStringLiteral("dold")));

    TfrmPreview* preview = record.Preview(nullptr);
    QPointer<TfrmPreview> guard(preview);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QCOMPARE(preview->StatusText(), QStringLiteral("Sida 1 av 1"));
    preview->close();
    // The record preview deletes itself once closed, which the QPointer shows by becoming null.
    QTRY_VERIFY(guard.isNull());
}

QTEST_MAIN(TestPrintWindows)
#include "tst_printwindows.moc"
