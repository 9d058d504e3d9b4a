/*
 * Checks printing, previewing, export and import from the main window over three seeded run
 * sessions. When the diary holds no activity, openMain saves the three entries of Sessions, then
 * clears the result so each test runs its own search. All modal windows go to the runner set in
 * initTestCase, which acts by class. It types the export file name, picks the import file, clicks
 * through the import window, records messages and print-title suggestions, and sends print dialogs
 * to a PDF file through TestPdf. Tests then compare the class names recorded in m_shown, the
 * messages, and the PDF's pages and text.
 */
#include "CDialog.h"
#include "ClasshieTimeDist.h"
#include "CompGrid.h"
#include "EntryPage.h"
#include "Export.h"
#include "FirstTimeSetup.h"
#include "ImportWindow.h"
#include "TrackGenerator.h"
#include "Main.h"
#include "Preview.h"
#include "PrintTtl.h"
#include "SessionEntry.h"
#include "TestPdf.h"
#include "TestSettings.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace
{
class FakeProbe : public IServerProbe
{
public:
    std::optional<QString> EngineVersion() override
    {
        return QStringLiteral("LI-V6.3.11.33637 Firebird 3.0");
    }
};

struct Session {
    const char* kind;
    const char* date;
    const char* place;
    const char* distance;
};
const Session Sessions[] = {
    {"Löpning", "2025-03-02", "Ursvik", "10.5"},
    {"Löpning", "2025-03-09", "Täby", "5"},
    {"Löpning", "2025-03-04", "Ursvik", "12"},
};

// Returns the first visible top-level preview window, or null when none is shown; previews are not
// run modally, so they are looked up after the command returns.
TfrmPreview* visiblePreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TfrmPreview*>(w); p && p->isVisible())
            return p;
    return nullptr;
}
} // namespace

// "Skriv ut" and "Förhandsgranska" of the main window: the result list as a table, the session
// on "Ändra" as a page.
class TstMainPrint : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    QTemporaryDir m_dir;
    QStringList m_shown;      // the class of every modal window run
    QString m_statusAtDialog; // the first status panel while the print dialog was up
    QStringList m_suggestions;
    QString m_pdfFile;
    QString m_exportFile;     // typed into the export window, which then exports
    QStringList m_messages;
    QString m_importFile;     // chosen in the file dialog of "Importera..."
    QStringList m_importReport; // the import window's report, one line per file
    QStringList m_importPreview; // the first session's remark in each import preview
    bool m_acceptTitle = true;
    // The running test's window, read by the modal runner for the status text while a print dialog
    // is up.
    TfrmMain* m_main = nullptr;

    std::unique_ptr<TfrmMain> openMain()
    {
        CreateVitrakApp(std::make_shared<FakeProbe>());
        auto main = std::make_unique<TfrmMain>();
        QSignalSpy opened(main.get(), &TfrmMain::DiaryOpened);
        main->show();
        if (!opened.wait(20000))
            return {};
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get()))
            return {};
        TVitrakApp* app = GetVitrakApp();
        // Sessions are saved only into an empty diary, so reopening the app in later tests does
        // not add them again.
        if (app->ActivityCount() == 0) {
            for (const Session& s : Sessions) {
                const int nr = app->NewActivity(QString::fromUtf8(s.kind));
                auto* td = static_cast<TTimeDistanceActivity*>(app->GetActivity(nr));
                td->SetMain(QString::fromLatin1(s.date), QString::fromUtf8(s.place),
                            QStringLiteral("Bra pass"), QString());
                td->SetDuration(QStringLiteral("45.30"));
                td->SetDistance(QString::fromLatin1(s.distance));
                td->SetCourseNr(QString());
                app->SaveActivity(nr);
            }
        }
        // Each test starts with an empty result list and fills it with RunSearch.
        app->ClearResult();
        m_main = main.get();
        return main;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_settings = std::make_unique<TestSettings>();
        EnsureFirstTimeSetup(m_settings->Folder() + QStringLiteral("/Databases/"));
        SetModalRunner([this](QDialog& d) {
            m_shown << QString::fromLatin1(d.metaObject()->className());
            // Export: Ctrl+A selects the field's text so typing replaces it, and Tab leaves the
            // field before OK is clicked.
            if (auto* exporter = qobject_cast<TfrmExport*>(&d)) {
                exporter->show();
                exporter->edtFilename->setFocus();
                QTest::keyClick(exporter->edtFilename, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(exporter->edtFilename, m_exportFile);
                QTest::keyClick(exporter->edtFilename, Qt::Key_Tab);
                QTest::mouseClick(exporter->btnOk, Qt::LeftButton);
                return exporter->result();
            }
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                files->selectFile(m_importFile);
                return int(QDialog::Accepted);
            }
            // Import: keeps column 7 of the first session in the first file's preview. When import
            // is disabled it cancels; otherwise it imports, collects column 1 of each report line,
            // and presses the same button again to close.
            if (auto* import = qobject_cast<TfrmImport*>(&d)) {
                QTreeWidgetItem* file = import->tvPreview->topLevelItem(0);
                m_importPreview << (file && file->childCount() > 0 ? file->child(0)->text(7) : QString());
                if (!import->btnImport->isEnabled()) {
                    QTest::mouseClick(import->btnCancel, Qt::LeftButton);
                    return import->result();
                }
                QTest::mouseClick(import->btnImport, Qt::LeftButton); // Importera
                for (int i = 0; i < import->tvReport->topLevelItemCount(); ++i)
                    m_importReport << import->tvReport->topLevelItem(i)->text(1);
                QTest::mouseClick(import->btnImport, Qt::LeftButton); // Stäng
                return import->result();
            }
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                m_messages << msg->MessageMemo()->toPlainText();
                return int(mrOk);
            }
            if (auto* title = qobject_cast<TfrmPrintTitle*>(&d)) {
                m_suggestions = title->Suggestions();
                return int(m_acceptTitle ? QDialog::Accepted : QDialog::Rejected);
            }
            // Any other dialog is taken as the print dialog: the first status panel is kept as it
            // reads now, and output goes to m_pdfFile.
            if (m_main)
                m_statusAtDialog = m_main->StatusPanelText(0);
            return TestPdf::AnswerPrintDialog(d, m_pdfFile);
        });
    }
    void init()
    {
        m_shown.clear();
        m_statusAtDialog.clear();
        m_suggestions.clear();
        m_pdfFile.clear();
        m_exportFile.clear();
        m_messages.clear();
        m_importReport.clear();
        m_importPreview.clear();
        m_acceptTitle = true;
    }
    void cleanup()
    {
        // The window is destroyed once the test returns, so the runner must not read it
        // afterwards.
        m_main = nullptr;
        DestroyVitrakApp();
    }
    void cleanupTestCase()
    {
        SetModalRunner({});
        DestroyVitrakForms();
        m_settings.reset();
    }

    void theCommandsFollowThePage()
    {
        auto main = openMain();
        QVERIFY(main);
        QAction* print = main->Command(QStringLiteral("mnuiPrint"));
        QAction* preview = main->Command(QStringLiteral("mnuiPreview"));
        main->ShowPage(pgResult);
        QVERIFY(!print->isEnabled() && !preview->isEnabled()); // nothing found yet
        main->RunSearch();
        QCOMPARE(main->ResultCount(), 3);
        main->ShowPage(pgResult);
        QVERIFY(print->isEnabled() && preview->isEnabled());
        // The session on Ändra is printable too, so both commands stay on there; Sök has nothing
        // to print.
        main->ShowPage(pgEdit);
        QVERIFY(print->isEnabled() && preview->isEnabled());
        main->ShowPage(pgSearch);
        QVERIFY(!print->isEnabled() && !preview->isEnabled());
    }

    // "Exportera aktiviteter..." writes what the result list holds, in its order.
    void theExportCommandWritesTheResultList()
    {
        auto main = openMain();
        QVERIFY(main);
        QAction* exportCommand = main->Command(QStringLiteral("mnuiExport"));
        main->ShowPage(pgResult);
        QVERIFY(!exportCommand->isEnabled()); // nothing listed yet
        main->RunSearch();
        main->ShowPage(pgResult);
        QVERIFY(exportCommand->isEnabled());
        m_exportFile = m_dir.path() + QStringLiteral("/resultat.txt");
        exportCommand->trigger();
        // The export window runs first, then a message reporting how many sessions were written.
        QCOMPARE(m_shown, QStringList({"TfrmExport", "TMsgDialog"}));
        QCOMPARE(m_messages, QStringList{"3  aktiviteter exporterades"});
        QFile file(m_exportFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Four lines before the data, one per session, and the empty piece after the last newline.
        QCOMPARE(lines.size(), 4 + 3 + 1);
        QStringList dates;
        for (int i = 4; i < 7; ++i)
            dates << QString::fromLatin1(lines[i].split('\t').value(0));
        // Dates are column 0 and follow the result list's order.
        QCOMPARE(dates, main->ResultDates());
    }

    void theResultListPrintsToPdf()
    {
        auto main = openMain();
        QVERIFY(main);
        main->RunSearch();
        main->ShowPage(pgResult);
        m_pdfFile = m_dir.filePath(QStringLiteral("aktiviteter.pdf"));
        // Ctrl+P on the result page asks for a title first, then runs the print dialog.
        QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_shown, QStringList({"TfrmPrintTitle", "QPrintDialog"}));
        // Every session is a run with the same comment; the places are two.
        QCOMPARE(m_suggestions.mid(0, 3), QStringList({"Aktiviteter", "Löpning", "Bra pass"}));
        for (const char* title :
             {"Aktiviteter - Löpning", "Aktiviteter - Löpning - Bra pass", "Ursvik - Täby"})
            QVERIFY2(m_suggestions.contains(QString::fromUtf8(title)), title);
        // The first status panel says it is printing while the dialog is up and is cleared
        // afterwards.
        QCOMPARE(m_statusAtDialog, QStringLiteral("Skriver ut..."));
        QCOMPARE(main->StatusPanelText(0), QString());
        QCOMPARE(TestPdf::Info(m_pdfFile, QStringLiteral("Pages")), QStringLiteral("1"));
        const QString text = TestPdf::Text(m_pdfFile);
        QVERIFY2(text.contains(QStringLiteral("Aktiviteter")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Tid: ") + QDate::currentDate().toString(Qt::ISODate)));
        QVERIFY(text.contains(QStringLiteral("Sida: 1")));
        for (const char* cell : {"Ursvik", "Täby", "2025-03-09"})
            QVERIFY2(text.contains(QString::fromUtf8(cell)), cell);
    }

    void aCancelledTitleStopsThePrint()
    {
        auto main = openMain();
        QVERIFY(main);
        main->RunSearch();
        main->ShowPage(pgResult);
        // Rejecting the title ends the print before any print dialog runs and writes no file.
        m_acceptTitle = false;
        m_pdfFile = m_dir.filePath(QStringLiteral("aldrig.pdf"));
        main->Command(QStringLiteral("mnuiPrint"))->trigger();
        QCOMPARE(m_shown, QStringList({"TfrmPrintTitle"}));
        QVERIFY(!QFile::exists(m_pdfFile));
        QCOMPARE(main->StatusPanelText(0), QString());
    }

    void theResultListPreviews()
    {
        auto main = openMain();
        QVERIFY(main);
        main->RunSearch();
        main->ShowPage(pgResult);
        auto* button = main->findChild<QToolButton*>(QStringLiteral("tbtnPreview"));
        QVERIFY(button);
        // Previewing needs a title too, but no print dialog.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_shown, QStringList({"TfrmPrintTitle"}));
        TfrmPreview* preview = visiblePreview();
        QVERIFY(preview);
        QCOMPARE(preview->StatusText(), QStringLiteral("Sida 1 av 1"));
        QVERIFY(preview->btnClose->isEnabled());
        preview->close();
    }

    void theSessionOnEditPrintsAsAPage()
    {
        auto main = openMain();
        QVERIFY(main);
        main->RunSearch();
        main->ShowPage(pgResult);
        // Selects the second result row and loads that session into Ändra.
        main->ResultGrid()->SetRow(2);
        main->LoadSelectedSession();
        main->ShowPage(pgEdit);
        QCOMPARE(main->Entry()->EditPage()->KindName(), QStringLiteral("Löpning"));
        const QString place = main->Entry()->EditPage()->PlaceText();
        QVERIFY(!place.isEmpty());
        m_pdfFile = m_dir.filePath(QStringLiteral("pass.pdf"));
        // Printing from Ändra goes straight to the print dialog.
        QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier);
        // No title to choose for a page.
        QCOMPARE(m_shown, QStringList({"QPrintDialog"}));
        QCOMPARE(main->StatusPanelText(0), QString());
        // The page is wider than a portrait sheet.
        QCOMPARE(TestPdf::Info(m_pdfFile, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));
        const QString text = TestPdf::Text(m_pdfFile);
        QVERIFY2(text.contains(QStringLiteral("Löpning")), qPrintable(text));
        QVERIFY(text.contains(place));
        QVERIFY(text.contains(QStringLiteral("Bra pass")));
        QVERIFY(text.contains(QStringLiteral("Sida: 1")));

        main->Command(QStringLiteral("mnuiPreview"))->trigger();
        TfrmPreview* preview = visiblePreview();
        QVERIFY(preview);
        // The QPointer becomes null once the preview object is deleted, which QTRY_VERIFY waits
        // for.
        QPointer<TfrmPreview> guard(preview);
        QVERIFY(preview->PageCount() >= 1);
        // A page's preview is its own window and goes when it is closed.
        preview->close();
        QTRY_VERIFY(guard.isNull());
    }
    // "Importera..." takes the chosen file in and lists it; the same file dropped on the window
    // again is the duplicate, left out, so there is nothing to import. Last, as it adds a session.
    void importByMenuAndByDrop()
    {
        auto main = openMain();
        QVERIFY(main);
        TGenTrack run;
        // MakeFit turns this track into the file's bytes, and the file dialog later returns this
        // file.
        run.Start = 1767250800; // 2026-01-01
        m_importFile = m_dir.filePath(QStringLiteral("klocka.fit"));
        QFile file(m_importFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(MakeFit(run));
        file.close();
        main->RunSearch();
        QCOMPARE(main->ResultCount(), 3);
        // The menu runs the file dialog, then the import window, which saves one session; the
        // result count goes from 3 to 4.
        main->Command(QStringLiteral("mnuiImport"))->trigger();
        QCOMPARE(m_shown, QStringList({"QFileDialog", "TfrmImport"}));
        QCOMPARE(m_importReport, QStringList{"1 pass sparat"});
        QCOMPARE(main->ResultCount(), 4);

        // The new session's preview remark was empty on the first import.
        QCOMPARE(m_importPreview, QStringList{QString()});
        m_shown.clear();
        m_importReport.clear();
        m_importPreview.clear();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(m_importFile)});
        // The drag enter must be accepted before the drop is sent.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main.get(), &drop);
        // QTRY_COMPARE retries until the import window has been run for the dropped file.
        QTRY_COMPARE(m_shown, QStringList{"TfrmImport"});
        // The dropped file matches the session already imported and is marked finns redan, so the
        // import button is off, the runner cancels and no report is read.
        QCOMPARE(m_importPreview, QStringList{"finns redan"});
        QVERIFY(m_importReport.isEmpty());
        main->RunSearch();
        // The drop added nothing: the count is still 4.
        QCOMPARE(main->ResultCount(), 4);
    }
};

QTEST_MAIN(TstMainPrint)
#include "tst_mainprint.moc"
