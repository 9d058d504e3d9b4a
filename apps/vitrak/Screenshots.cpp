/*
 * Drives the main window and its dialogs through a fixed tour and hands each resulting window, and
 * each printed report, to a TWindowVisitor under a fixed name. VisitWindows runs the tour through
 * a TShooter, which lets pending events run before each visit. RenderWindows pairs the tour with
 * TPictureWriter, which saves PNG files and returns their paths. Modal dialogs met on the way are
 * answered by replacement runners set with SetModalRunner, and each previous runner is put back
 * afterwards. The tour changes state as it goes (pages, searches, a column preset, imported
 * sessions), so the order of its steps matters.
 */
#include "Screenshots.h"
#include "About.h"
#include "CDialog.h"
#include "Calendar.h"
#include "CourseReplay.h"
#include "CourseReplayInfo.h"
#include "Frequency.h"
#include "Report.h"
#include "Summary.h"
#include "Records.h"
#include "NewObjective.h"
#include "Objectives.h"
#include "ChooseCourse.h"
#include "ColumnPresets.h"
#include "CompGrid.h"
#include "Course.h"
#include "CurrentCourse.h"
#include "Exercise.h"
#include "DatePicker.h"
#include "EntryPage.h"
#include "Export.h"
#include "ImportWindow.h"
#include "TrackGenerator.h"
#include "Find.h"
#include "GenReport.h"
#include "GenericName.h"
#include "GolfCard.h"
#include "HelpWindow.h"
#include "LapEntry.h"
#include "Main.h"
#include "Preview.h"
#include "PrintTtl.h"
#include "Pulse.h"
#include "PulseSelect.h"
#include "RecPrint.h"
#include "ReportRenderer.h"
#include "NumericalEdit.h"
#include "OrvelCalendar.h"
#include "SessionEntry.h"
#include "SearchPage.h"
#include "Settings.h"
#include "DbSelect.h"
#include "Sorting.h"
#include "Splash.h"
#include "ActivityName.h"
#include "VitrakApp.h"
#include "VitrakForms.h"
#include "WorkoutPanel.h"

#include <QFile>
#include <QFileDialog>
#include <QProgressDialog>
#include <QListWidget>
#include <QTabWidget>
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QProcess>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextStream>

namespace
{
// Hands every window to the visitor once its queued work (layouts, paints) is done.
class TShooter
{
public:
    explicit TShooter(TWindowVisitor& visitor) : m_visitor(visitor) {}

    void Shoot(QWidget& widget, const QString& name)
    {
        // Lets queued layouts and paints run first, so the visitor sees the window in its finished
        // state rather than half laid out.
        QApplication::processEvents();
        m_visitor.Visit(widget, name);
    }
    // A dialog as it looks when shown; it is closed again without an answer.
    void ShootDialog(QDialog& dialog, const QString& name)
    {
        // Shown before adjustSize, so the size comes from the laid-out contents. done(Rejected)
        // closes the dialog with no answer, so its accepted path does not run.
        dialog.show();
        dialog.adjustSize();
        Shoot(dialog, name);
        dialog.done(QDialog::Rejected);
    }
    // A window at its design size, as the person first sees it; hidden again afterwards.
    void ShootAsDesigned(QDialog& dialog, const QString& name)
    {
        // No adjustSize here, so the window keeps the size it was built with. hide rather than
        // done leaves it usable again, as ShootExport shoots the same window twice.
        dialog.show();
        Shoot(dialog, name);
        dialog.hide();
    }
    TWindowVisitor& Visitor() { return m_visitor; }

private:
    TWindowVisitor& m_visitor;
};

// The backup's dialogs as the person meets them: the file chosen, the progress, the message when
// it is done; a restore's question and its message for a file that is no backup (which changes
// nothing). The backup goes to a temporary folder and is removed again.
void ShootBackup(TShooter& shooter, TfrmMain& main)
{
    QTemporaryDir folder;
    // The progress window is shot on its own at a fixed value of 60 and destroyed by reset before
    // the real backup starts.
    std::unique_ptr<QProgressDialog> progress = NewBackupProgress(&main, QStringLiteral("Säkerhetskopierar dagboken..."));
    progress->setValue(60);
    progress->show();
    progress->adjustSize();
    shooter.Shoot(*progress, QStringLiteral("backup-progress"));
    progress.reset();

    QString step;
    // A small text file with the backup extension, so the restore step meets a file that is no
    // backup.
    const QString notBackup = folder.filePath(QStringLiteral("anteckningar.kvbak"));
    {
        QFile text(notBackup);
        if (text.open(QIODevice::WriteOnly))
            text.write("Träningsanteckningar\n");
    }
    // While BackupClick and RestoreClick run, every modal dialog goes through this runner. A file
    // dialog is shot, given a file and accepted; a message is shot and answered Yes if it is a
    // question, Ok otherwise; anything else is rejected. The runner in place before is kept and
    // set back at the end.
    const TModalRunner previous = SetModalRunner([&](QDialog& dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            files->show();
            files->resize(720, 420);
            // step gives the picture its prefix, for example "backup-file" or "restore-question".
            shooter.Shoot(*files, step + QStringLiteral("-file"));
            files->hide();
            // The backup is written inside the temporary folder, so QTemporaryDir removes it on
            // return; the restore gets the text file instead.
            files->selectFile(step == QLatin1String("backup") ? folder.filePath(QStringLiteral("Dagbok.kvbak")) : notBackup);
            return int(QDialog::Accepted);
        }
        if (auto* msg = qobject_cast<TMsgDialog*>(&dialog)) {
            const QString kind = msg->windowTitle() == QStringLiteral("Fråga") ? QStringLiteral("-question")
                                                                                : QStringLiteral("-message");
            msg->show();
            msg->adjustSize();
            shooter.Shoot(*msg, step + kind);
            msg->hide();
            // Yes to the restore question is what lets the restore try the text file and show its
            // message for a file that is no backup.
            return int(kind == QLatin1String("-question") ? mrYes : mrOk);
        }
        return int(QDialog::Rejected);
    });
    // step must be set before each click, since the runner reads it only when the dialogs appear.
    step = QStringLiteral("backup");
    main.BackupClick();
    step = QStringLiteral("restore");
    main.RestoreClick();
    SetModalRunner(previous);
}

// A printed report, for visitors that look at printed pages.
void ShootReport(TShooter& shooter, const TReportDocument& report, const QString& name)
{
    shooter.Visitor().VisitPrint(report, name);
}

// Saves each window as a PNG file, and the first page of a printed report as the person would
// look at it: written to PDF and turned into a picture with poppler's pdftoppm, when that is
// installed.
class TPictureWriter : public TWindowVisitor
{
public:
    // The folder is made up front, parents included; mkpath also succeeds when it already exists.
    explicit TPictureWriter(const QString& folder) : m_folder(folder) { QDir().mkpath(folder); }

    void Visit(QWidget& window, const QString& name) override
    {
        const QString file = m_folder + QLatin1Char('/') + name + QStringLiteral(".png");
        // A file is listed only when it was saved, so Files names only pictures that exist.
        if (window.grab().save(file))
            m_files << file;
    }
    void VisitPrint(const TReportDocument& report, const QString& name) override
    {
        // The PDF stays inside a temporary folder that is removed on return; only the PNG is kept.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        try {
            TReportRenderer::WritePdf(report, pdf);
        } catch (const Exception& e) {
            QTextStream(stderr) << e.Message() << Qt::endl;
            return;
        }
        const QString base = m_folder + QLatin1Char('/') + name;
        // pdftoppm renders page 1 only (-f 1 -l 1) at 80 dpi, and -singlefile makes it write
        // base.png without a page number. A non-zero exit, or a negative result when pdftoppm
        // cannot be started, lists no file.
        if (QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                               QStringLiteral("-singlefile"), pdf, base}) == 0)
            m_files << base + QStringLiteral(".png");
    }
    QStringList Files() const { return m_files; }

private:
    QString m_folder;
    QStringList m_files;
};

// The export window over the result list, and the top left of the HTML page it writes as a browser
// window shows it: the first rows, which is what the person looks at first.
// The import of a morning's files: a watch's run with laps, the phone's copy of it (a duplicate), a
// ride, a file cut short and a rowing session whose sport has no kind yet; then the report after
// the rowing is made a skiing session. Shot last, as it adds sessions to the diary.
void ShootImport(TShooter& shooter, QWidget* parent)
{
    QTemporaryDir dir;
    QStringList paths;
    // Each generated file is written into the temporary folder; its path is listed even when
    // opening or writing it failed.
    const auto add = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        paths << f.fileName();
    };
    TGenTrack run;
    // Times are epoch seconds. The run starts two days ago at 07:05 and the phone copy 14 seconds
    // later, so the same run comes twice. The ride starts 86400 + 9 × 3600 seconds after the run,
    // the next day at 16:05, and the rowing one day before the run.
    run.Start = QDateTime(QDate::currentDate().addDays(-2), QTime(7, 5)).toSecsSinceEpoch();
    run.Metres = 11800;
    run.Laps = {{1200, 4000}, {1200, 4000}, {1200, 3800}};
    TGenTrack phone = run;
    phone.Start += 14;
    TGenTrack ride;
    ride.Sport = QStringLiteral("cycling");
    ride.Start = run.Start + 86400 + 9 * 3600;
    ride.Seconds = 5400;
    ride.Metres = 41250;
    TGenTrack row;
    row.Sport = QStringLiteral("rowing");
    row.Start = run.Start - 86400;
    row.Seconds = 2700;
    row.Metres = 8000;
    QByteArray cut = MakeFit(ride);
    // Dropping the last 200 bytes of the ride's FIT data gives the file cut short; it is still
    // listed for loading.
    cut.chop(200);
    add(QStringLiteral("2026-klocka-lopning.fit"), MakeFit(run));
    add(QStringLiteral("telefon-lopning.gpx"), MakeGpx(phone));
    add(QStringLiteral("cykel-kvall.tcx"), MakeTcx(ride));
    add(QStringLiteral("avbruten-overforing.fit"), cut);
    add(QStringLiteral("rodd.fit"), MakeFit(row));
    TVitrakApp* app = GetVitrakApp();
    QHash<QString, QString> names;
    // The diary's names for five activity codes, keyed by code, for the window to show.
    for (const char* code : {"RUN", "BIK", "SKI", "SWI", "INL"})
        names.insert(QString::fromLatin1(code), app->ActivityNames()->NameOfCode(QString::fromLatin1(code)));
    TPlanSettings settings;
    settings.Now = QDateTime::currentSecsSinceEpoch();
    // The pulse zones are taken from the diary's own heart-rate list, and Now is the present
    // moment.
    settings.Zones = TTrackImporter::ZonesOf(*app->Pulses());
    TfrmImport window(TTrackImporter(app->Database(), app->ActivityNames(), app->Pulses()), settings, names, parent);
    window.resize(980, 420);
    window.show();
    // Loaded after show and resize, so the preview is laid out at the window's size when it is
    // shot.
    window.Load(paths);
    shooter.Shoot(window, QStringLiteral("import-forhandsgranskning"));
    // Entry 3 of the rowing row's sport chooser is chosen and activated is emitted by hand, since
    // setCurrentIndex alone does not emit it. processEvents lets the window react before the
    // import. Without such a chooser, the import goes on unchanged.
    if (QComboBox* chooser = window.SportChooser(QStringLiteral("rowing"))) {
        chooser->setCurrentIndex(3);
        Q_EMIT chooser->activated(3);
        QApplication::processEvents();
    }
    // The click imports into the diary; the second picture shows the report that follows.
    window.btnImport->click();
    shooter.Shoot(window, QStringLiteral("import-rapport"));
    window.hide();
}

// The export window is shot twice at its design size, first for HTML and then for text with
// separator 1 and a comma as the replacement. After that the activities are really exported to
// HTML in a temporary folder, and the head of that page is shown in a text browser.
void ShootExport(TShooter& shooter, QWidget* parent)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("aktiviteter.html"));
    {
        // The window lives only in this scope, so it is gone before the real export runs.
        TfrmExport window(parent);
        window.edtFilename->setText(file);
        window.chkbxHtml->setChecked(true);
        shooter.ShootAsDesigned(window, QStringLiteral("export"));
        window.chkbxHtml->setChecked(false);
        window.rdbtnSeparator[1]->setChecked(true);
        window.chkbxReplace->setChecked(true);
        window.edtReplace->setText(QStringLiteral(","));
        shooter.ShootAsDesigned(window, QStringLiteral("export-text"));
    }
    // The real export uses its own choice with only Html set, not what the window was given.
    TVitrakApp::TExportChoice html;
    html.Html = true;
    try {
        GetVitrakApp()->ExportActivities(QStringLiteral("Exporterat ifrån Kvistra 2.3.0"), file, html);
    } catch (const Exception& e) {
        QTextStream(stderr) << e.Message() << Qt::endl;
        return;
    }
    QFile page(file);
    if (!page.open(QIODevice::ReadOnly))
        return;
    QStringList lines;
    int rows = 0;
    // Reads lines until 16 lines starting with "<tr>" have been seen or the file ends, decoding
    // each as Windows-1252; lines before the first row, such as the table head, are kept too.
    while (!page.atEnd() && rows < 16) {
        const QString line = Cp1252::ToUnicode(page.readLine());
        rows += line.startsWith(QStringLiteral("<tr>")) ? 1 : 0;
        lines << line;
    }
    // The cut page is closed by hand, so the browser gets a whole table and body.
    lines << QStringLiteral("</table></body></html>");
    QTextBrowser browser;
    browser.setObjectName(QStringLiteral("export-html"));
    // Qt's rich text reads neither the nowrap attribute nor a style sheet inside a comment; the
    // same rules given here make the page look as a web browser shows it.
    browser.document()->setDefaultStyleSheet(
        QStringLiteral("td, th { white-space: nowrap; padding: 2px; } "
                       "body { background-color: #79BCF2; font-family: Verdana, Arial, Helvetica, sans-serif; "
                       "font-size: 11px }"));
    // The widget's own background is given the page's colour, so no edge of another colour shows
    // around the page.
    browser.setStyleSheet(QStringLiteral("QTextBrowser { background-color: #79BCF2; }"));
    browser.setHtml(lines.join(QString()));
    browser.resize(1100, 520);
    browser.show();
    shooter.Shoot(browser, QStringLiteral("export-html"));
    browser.hide();
}

// The result list under its title as the title dialog offers it, the preview of it, and the
// printed page.
void ShootListPrint(TShooter& shooter, TfrmMain& main, const QString& name, bool withWindows)
{
    // Titles are suggested from the result grid, passing its last column index. The second
    // suggestion (index 1) becomes the printed title, or "Aktiviteter" when there is no second
    // one.
    TfrmPrintTitle* title = PrintTitleDialog();
    title->SuggestFromGrid(main.ResultGrid(), main.ResultGrid()->ColCount() - 1, QStringLiteral("Aktiviteter"));
    if (withWindows)
        shooter.ShootDialog(*title, QStringLiteral("printtitle"));
    TfrmPrint* print = PrintReport();
    print->Prepare(main.ResultGrid(), title->Suggestions().value(1, QStringLiteral("Aktiviteter")), false);
    // Only with withWindows are the title dialog and the preview shot; the printed report is
    // handed on either way.
    if (withWindows) {
        print->Preview();
        TfrmPreview* preview = print->PreviewWindow();
        // showNormal and resize give a fixed size, processEvents applies it, and only then is the
        // zoom set to fit, so the page fits the new size.
        preview->showNormal();
        preview->resize(900, 700);
        QApplication::processEvents();
        preview->ApplyZoomText(TfrmPreview::FitText);
        shooter.Shoot(*preview, QStringLiteral("preview"));
        preview->close();
    }
    ShootReport(shooter, *print->MakeReport(), name);
}

// The exercise and heart-rate zone windows over the diary's own lists.
void RenderModelWindows(TShooter& shooter)
{
    TfrmExercise exercise;
    shooter.ShootAsDesigned(exercise, QStringLiteral("exercise"));
    exercise.pgctrlExercise->setCurrentWidget(exercise.tshExercisePrograms);
    shooter.ShootAsDesigned(exercise, QStringLiteral("exercise-program"));
    TfrmPulse pulse;
    shooter.ShootAsDesigned(pulse, QStringLiteral("pulse"));
    TIntegerList ids, values;
    GetVitrakApp()->GetActivePulseIds(ids);
    // At most three active zones are kept, matched with shares of 25, 60 and 15; with fewer ids
    // only the first shares are used. The three-element array is why the list is cut to three.
    while (ids.Count() > 3)
        ids.Delete(ids.Count() - 1);
    const int shares[3] = {25, 60, 15};
    for (int i = 0; i < ids.Count(); ++i)
        values.Add(shares[i]);
    TfrmPulseSelect* select = TfrmPulseSelect::Shared();
    select->SetSelection(ids, values);
    shooter.ShootAsDesigned(*select, QStringLiteral("pulseselect"));
}

// The settings window, each page as the main window opens it, and the user dialog.
void RenderSettingsWindows(TShooter& shooter)
{
    TfrmSettings* settings = GetVitrakForms()->SettingsDialog();
    settings->EnablePages(15);
    settings->show();
    const std::pair<QWidget*, const char*> pages[] = {{settings->tshMain, "settings-main"},
                                                      {settings->tshSummary, "settings-summary"},
                                                      {settings->tshRecords, "settings-records"},
                                                      {settings->tshActivities, "settings-names"}};
    // Each page is made current in turn and the same window is shot under that page's name.
    for (const auto& [page, name] : pages) {
        settings->pgctrlSettings->setCurrentWidget(page);
        shooter.Shoot(*settings, QString::fromLatin1(name));
    }
    settings->hide();
    TfrmDbSelect select;
    shooter.ShootAsDesigned(select, QStringLiteral("dbselect"));
}

// The course windows over the diary's courses of its first time-and-distance kind.
void RenderCourseWindows(TShooter& shooter, TfrmMain& main)
{
    main.ShowCourseClick();
    // Without a course window nothing course-related is shot, but the choose-course dialog below
    // still is.
    if (TfrmCourse* course = main.CourseWindow()) {
        shooter.Shoot(*course, QStringLiteral("course-sok"));
        course->SearchClick();
        course->UpdateMenus();
        // The most used course, as the person would pick it to look at.
        TVitrakApp* app = GetVitrakApp();
        // Row 0 is the header. best starts at row 1 and most at -1, so the first data row wins
        // when every course has a use count of 0, and ties keep the earlier row. With no data
        // rows, row 1 is still chosen.
        int best = 1, most = -1;
        for (int row = 1; row < course->cplxgrdCourse->RowCount(); ++row) {
            const int used = app->CourseUsageCount(course->cplxgrdCourse->Cells(TfrmCourse::NumberCol, row).toInt());
            if (used > most) {
                most = used;
                best = row;
            }
        }
        course->cplxgrdCourse->SetRow(best);
        shooter.Shoot(*course, QStringLiteral("course-sokresultat"));
        // The chosen course's number is read before the page switches, for the current-course
        // window.
        const QString number = course->cplxgrdCourse->Cells(TfrmCourse::NumberCol, best);
        course->ShowPage(TfrmCourse::cpEdit);
        shooter.Shoot(*course, QStringLiteral("course-andra"));
        course->ShowPage(TfrmCourse::cpNew);
        shooter.Shoot(*course, QStringLiteral("course-ny"));
        course->hide();
        // The command is triggered only when it is unchecked, since triggering a checkable command
        // flips its state.
        if (!main.Command(QStringLiteral("mnuiCurrentCourse"))->isChecked())
            main.Command(QStringLiteral("mnuiCurrentCourse"))->trigger();
        if (TfrmCurrentCourse* current = main.CurrentCourseWindow()) {
            current->ShowCourse(number, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            shooter.Shoot(*current, QStringLiteral("currentcourse"));
        }
    }
    QStringList kinds;
    GetVitrakApp()->GetTimeDistanceKinds(kinds);
    TfrmChooseCourse* choose = TfrmChooseCourse::Shared();
    // The first time-and-distance kind, or an empty text when the diary has none.
    choose->SetCriteria(kinds.value(0), QString(), QString());
    shooter.ShootAsDesigned(*choose, QStringLiteral("choosecourse"));
}
} // namespace

namespace
{
// "Ny" as a person fills it in for a kind, shown without saving anything.
void ShootEntry(TfrmMain& main, TShooter& shooter, const QString& code, const QString& name,
                const std::function<void(TEntryPage*)>& fill)
{
    TVitrakApp* app = GetVitrakApp();
    // Fills a fresh "Ny" page, choosing the kind by its name; findText gives -1 when the name is
    // not listed, which clears the choice. ClearClick afterwards saves nothing and leaves the next
    // entry starting empty.
    main.ShowPage(pgNew);
    TEntryPage* page = main.Entry()->NewPage();
    page->KindList()->setCurrentIndex(page->KindList()->findText(app->NameOfCode(code)));
    page->DateEdit()->SetText(QStringLiteral("2026-03-16"));
    page->SetPlaceText(QStringLiteral("Slottsskogen"));
    page->WeatherBar()->setValue(6);
    page->WindBar()->setValue(3);
    page->SleepBar()->setValue(3);
    fill(page);
    shooter.Shoot(main, name);
    main.ClearClick();
}

void ShootEntries(TfrmMain& main, TShooter& shooter)
{
    // FloatCalcExit is run by hand after the time and distance are set, as leaving the time field
    // would, so the page's derived values are shown. Three laps follow, given as times and
    // distances.
    ShootEntry(main, shooter, QStringLiteral("RUN"), QStringLiteral("main-ny-lopning"), [](TEntryPage* page) {
        page->TdtTime()->SetValue(QStringLiteral("45.30"));
        page->TdtDist()->SetValue(QStringLiteral("10.2"));
        page->FloatCalcExit(page->TdtTime());
        const QStringList distances = {QStringLiteral("2.5"), QStringLiteral("5"), QStringLiteral("7.5")};
        const QStringList times = {QStringLiteral("10.45"), QStringLiteral("22.10"), QStringLiteral("33.20")};
        page->Laps()->SetLaps(times, distances);
    });
    ShootEntry(main, shooter, QStringLiteral("GOL"), QStringLiteral("main-ny-golf"), [](TEntryPage* page) {
        TGolfCard* golf = page->Golf();
        const int pars[18] = {4, 4, 3, 5, 4, 4, 3, 4, 5, 4, 3, 5, 4, 4, 4, 3, 5, 4};
        const int strokes[18] = {5, 6, 3, 6, 5, 7, 4, 5, 6, 5, 4, 7, 5, 4, 6, 3, 6, 5};
        const int lengths[18] = {352, 388, 148, 471, 305, 366, 162, 341, 498,
                                 377, 139, 512, 318, 402, 356, 171, 466, 384};
        for (int h = 0; h < 18; ++h) {
            golf->Grid()->SetCells(h + 1, TGolfCard::crPar, QString::number(pars[h]));
            golf->Grid()->SetCells(h + 1, TGolfCard::crLength, QString::number(lengths[h]));
            // The stroke index (h × 7) % 18 + 1 gives each hole a distinct index from 1 to 18,
            // because 7 and 18 share no factor: holes 1 to 4 get 1, 8, 15 and 4.
            golf->Grid()->SetCells(h + 1, TGolfCard::crIndex, QString::number((h * 7) % 18 + 1));
            golf->Grid()->SetCells(h + 1, TGolfCard::crStrokes, QString::number(strokes[h]));
        }
        golf->CourseRating()->SetValue(QStringLiteral("71.2"));
        golf->Slope()->SetValue(QStringLiteral("128"));
        golf->PrevHcp()->SetValue(QStringLiteral("18.4"));
        // Recomputed once, after every cell has been set.
        golf->RecalculateTotals();
        golf->CalculateAllowedStrokes();
        golf->CalculateScore();
    });
    ShootEntry(
        main, shooter, QStringLiteral("WOR"), QStringLiteral("main-ny-styrketraning"), [](TEntryPage* page) {
            TWorkoutPanel* workout = page->Workout();
            // For r from 1 to 6, cell (1, r) gets "3x10" and cell (2, r) gets 25 up to 50 in steps
            // of 5.
            for (int r = 1; r <= 6; ++r) {
                workout->Grid()->SetCells(1, r, QStringLiteral("3x10"));
                workout->Grid()->SetCells(2, r, QString::number(20 + 5 * r));
            }
            qobject_cast<QLineEdit*>(workout->FreeControl(0, 0))->setText(QStringLiteral("Chins"));
            qobject_cast<TLumoCustomEdit*>(workout->FreeControl(0, 1))->SetValue(QStringLiteral("3x8"));
            workout->Comment()->setPlainText(QStringLiteral("Tungt idag"));
        });
}
} // namespace

QStringList RenderWindows(TfrmMain& main, const QString& folder)
{
    // The pictures go to the folder; the list holds only the files that were saved.
    TPictureWriter writer(folder);
    VisitWindows(main, writer);
    return writer.Files();
}

void VisitWindows(TfrmMain& main, TWindowVisitor& visitor)
{
    TShooter shooter(visitor);
    // The page shown before the tour is restored after the page and entry shots, and again after
    // the advanced search.
    const TMainPage before = main.CurrentPage();
    const char* pages[4] = {"main-sok", "main-andra", "main-ny", "main-sokresultat"};
    // Pages 0 to 3 match the four names in order. A page is shot only if ShowPage really made it
    // current, so a page the main window refuses gives no picture.
    for (int page = 0; page < 4; ++page) {
        main.ShowPage(TMainPage(page));
        if (main.CurrentPage() == TMainPage(page))
            shooter.Shoot(main, QString::fromLatin1(pages[page]));
    }
    ShootEntries(main, shooter);
    main.ShowPage(before);
    // Each top-level menu is sized to its contents and shot under "menu-" followed by its object
    // name.
    for (QAction* top : main.menuBar()->actions()) {
        if (QMenu* menu = top->menu()) {
            menu->adjustSize();
            shooter.Shoot(*menu, QStringLiteral("menu-") + menu->objectName());
        }
    }

    TfrmAbout about(&main);
    shooter.ShootDialog(about, QStringLiteral("about"));

    TfrmGenericName* name = GetVitrakForms()->NameDialog();
    name->SetTexts(QStringLiteral("Kolumninställningsnamn"), QStringLiteral("&Kolumninställning"));
    name->SetNameText(QStringLiteral("Ny kolumninställning"), 30);
    shooter.ShootDialog(*name, QStringLiteral("genericname"));

    // The result of every kind over all years, in the default preset and in a preset for runs
    // that is never stored.
    main.SearchPage()->Clear();
    main.RunSearch();
    shooter.Shoot(main, QStringLiteral("main-sokresultat-alla"));
    // The calendar over the whole result, with the dates of May listed by a click on its title.
    main.CalendarClick();
    if (TfrmCalendar* calendar = main.CalendarWindow()) {
        // Block 5 gets a left-button press at (60, 8) in its own coordinates, with the matching
        // global position. Only the press is sent, no release.
        TOrvelCalendar* may = calendar->Block(5);
        const QPointF at(60, 8);
        QMouseEvent press(QEvent::MouseButtonPress, at, may->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(may, &press);
        shooter.Shoot(*calendar, QStringLiteral("calendar"));
        calendar->hide();
    }
    // The frequency by month over every year, and by week stacked per year.
    main.FrequencyClick();
    if (TfrmFrequency* frequency = main.FrequencyWindow()) {
        // Month mode is chosen, shot, then shot again with years shown separately (button 1);
        // button 0 is chosen again before hiding.
        frequency->rgCalcType->button(TFrequency::fkMonth)->click();
        shooter.Shoot(*frequency, QStringLiteral("frequency-manad"));
        frequency->rgIndYears->button(1)->click();
        shooter.Shoot(*frequency, QStringLiteral("frequency-manad-ar"));
        frequency->rgIndYears->button(0)->click();
        frequency->hide();
    }
    // Three of the fixed reports, and an own report of the calories against the distance.
    main.ReportClick();
    if (TfrmReport* report = main.ReportWindow()) {
        // Rows 0, 1 and 7 of the chart list, each under its own name.
        const std::pair<int, const char*> fixed[] = {{0, "report-vikt"}, {1, "report-distans"}, {7, "report-puls"}};
        for (const auto& [row, name] : fixed) {
            report->lstbxChart->setCurrentRow(row);
            // The last drawing's axes go by deferred deletion, before the picture is taken.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            shooter.Shoot(*report, QString::fromLatin1(name));
        }
        // The printed report is made from the chart last chosen, row 7.
        ShootReport(shooter, *report->MakeReport(report->PrintTitle()), QStringLiteral("report-utskrift"));
        report->pgctrlReport->setCurrentWidget(report->tshOwn);
        report->cmbbxDataX->setCurrentText(QStringLiteral("Distans (km)"));
        report->cmbbxDataY1->setCurrentText(QStringLiteral("kcal"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shooter.Shoot(*report, QStringLiteral("report-egen"));
        report->pgctrlReport->setCurrentWidget(report->tshPreDefined);
        report->hide();
    }
    // The summary of the whole diary over the whole year, years in order.
    main.SummaryClick();
    if (TfrmSummary* summary = main.SummaryWindow()) {
        summary->numedtToMonth->SetValue(QStringLiteral("12"));
        // The month is set first and its exit handler run by hand, then the day, in the order a
        // person would fill them.
        summary->numedtMonthExit(summary->numedtToMonth, summary->numedtToDay);
        summary->numedtToDay->SetValue(QStringLiteral("31"));
        summary->SearchClick();
        shooter.Shoot(*summary, QStringLiteral("summary"));
        summary->hide();
    }
    // The personal records of the whole diary, both pages.
    main.RecordClick();
    if (TfrmRecords* records = main.RecordWindow()) {
        records->SearchClick();
        shooter.Shoot(*records, QStringLiteral("records-tid"));
        records->ShowPage(TfrmRecords::rpWorkout);
        shooter.Shoot(*records, QStringLiteral("records-styrka"));
        records->hide();
    }
    // A month goal of cycling distance over a year, its page and its follow-up; the goal is only
    // in memory and is not saved.
    main.ObjectivesClick();
    if (TfrmObjectives* objectives = main.ObjectivesWindow()) {
        // The new-objective dialog is answered by a runner that names it, picks type 1 and
        // accepts; any other dialog is rejected. The previous runner is set back as soon as the
        // click returns.
        const TModalRunner before = SetModalRunner([](QDialog& d) {
            auto* dialog = qobject_cast<TfrmNewObjective*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->edtName->setText(QStringLiteral("Cykling 2023"));
            dialog->rbType[1]->setChecked(true);
            return int(QDialog::Accepted);
        });
        objectives->NewObjectiveClick();
        SetModalRunner(before);
        objectives->cmbbxObjectiveActivity->setCurrentText(QStringLiteral("Cykling"));
        // Amount button 1 is clicked only if the group has it.
        if (QAbstractButton* distance = objectives->rgAmountButtons->button(1))
            distance->click();
        objectives->numedtObjectiveAmount->SetValue(QStringLiteral("150"));
        objectives->wwdtpFromDate->SetText(QStringLiteral("2023-01-01"));
        objectives->wwdtpToDate->SetText(QStringLiteral("2023-12-31"));
        objectives->memObjectiveComment->setPlainText(QStringLiteral("Minst 15 mil i månaden hela året."));
        // ObjectiveChange is called by hand once every field is set, so the page reflects them
        // before it is shot.
        objectives->ObjectiveChange();
        shooter.Shoot(*objectives, QStringLiteral("objectives"));
        objectives->pgctrlObjective->setCurrentWidget(objectives->tsFollowUp);
        shooter.Shoot(*objectives, QStringLiteral("objectives-uppfoljning"));
        objectives->pgctrlObjective->setCurrentIndex(0);
        objectives->hide();
    }
    // The replay of the course with markers and most runners (up to a dozen, so every label can be read):
    // mid-race with a runner chosen, and nearer the end with the speeds and the first ones home.
    main.ReplayClick();
    if (TfrmReplay* replay = main.ReplayWindow()) {
        const std::vector<TReplayCourse>& courses = replay->Replay().Courses();
        // Markers first, so the picture has them and runners between them.
        const auto rank = [&](size_t i) {
            // The pair compares first whether a course has lap distances and then its number of
            // items, so courses with markers come first and, among those, the one with the most
            // runners.
            return std::make_pair(!courses[i].LapDistances.isEmpty(), courses[i].Items.size());
        };
        // Only courses without an error and with at most 12 items count. Example: A with markers
        // and 8 runners, B without markers and 12, C with markers and 11; C is chosen, and one
        // with 20 runners is never a choice. With none left, chosen stays -1 and nothing is shot.
        int chosen = -1;
        for (size_t i = 0; i < courses.size(); ++i)
            if (courses[i].Error.isEmpty() && courses[i].Items.size() <= 12 &&
                (chosen < 0 || rank(i) > rank(size_t(chosen))))
                chosen = int(i);
        if (chosen >= 0) {
            replay->cmbbxCourse->setCurrentIndex(chosen);
            // activated is emitted by hand, since setCurrentIndex alone does not emit it.
            Q_EMIT replay->cmbbxCourse->activated(chosen);
            const int longest = replay->Replay().LongestSeconds();
            const auto clickBar = [&](double part) {
                // A press and a release at the given share of the bar's width, 3 pixels down; on a
                // 400-pixel bar, 0.45 is x = 180.
                const QPointF at(replay->pgsbrReplay->width() * part, 3);
                QMouseEvent press(QEvent::MouseButtonPress, at, replay->pgsbrReplay->mapToGlobal(at), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(replay->pgsbrReplay, &press);
                QMouseEvent release(QEvent::MouseButtonRelease, at, replay->pgsbrReplay->mapToGlobal(at),
                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(replay->pgsbrReplay, &release);
            };
            // With no running time, clicks on the bar would have nothing to move to, so no replay
            // picture is taken.
            if (longest > 0) {
                clickBar(0.45);
                replay->lstbxPosition->setCurrentRow(1);
                shooter.Shoot(*replay, QStringLiteral("replay"));
                if (const TReplayCourse* course = replay->Replay().Course(); course && !course->Items.isEmpty()) {
                    const QList<TReplayItem*>& order = replay->Replay().StandingOrder();
                    TfrmReplayInfo info(replay);
                    // The second in the standing order, or the first when there is no second.
                    info.Fill(*order.value(1, order.first()));
                    shooter.ShootDialog(info, QStringLiteral("replay-info"));
                }
                // The chosen runner is cleared before the second picture, which shows the speeds
                // page near the end.
                replay->lstbxPosition->clearSelection();
                replay->lstbxPosition->setCurrentRow(-1);
                clickBar(0.85);
                replay->pgctrlPosition->setCurrentIndex(1);
                shooter.Shoot(*replay, QStringLiteral("replay-staplar"));
                replay->pgctrlPosition->setCurrentIndex(0);
            }
        }
        replay->hide();
    }
    ShootListPrint(shooter, main, QStringLiteral("print-lista"), true);
    TColumnSettings& presets = GetVitrakApp()->ColumnSettings();
    TColumnIdSet runs;
    // The run preset's columns; ciLapTime1 + 1 is the id right after the first lap time.
    for (int id : std::initializer_list<int>{ciDate, ciActivity, ciPlace, ciDistance, ciDuration, ciKmTime, ciSpeed,
                                             ciLapTime1, ciLapTime1 + 1, ciKmLapTime1, ciTemp, ciAveragePulse,
                                             ciComment, ciId})
        runs.set(size_t(id));
    // The preset is added under the next free id and made current, and FillColumnPresets makes the
    // main window use it for the next picture.
    const int runsId = presets.NextId();
    presets.Add(runsId, QStringLiteral("Löpning"), runs);
    GetVitrakApp()->SetColumnSettingId(runsId);
    main.FillColumnPresets();
    shooter.Shoot(main, QStringLiteral("main-sokresultat-lopning"));
    // The same list printed again with the run preset, this time with no windows shot.
    ShootListPrint(shooter, main, QStringLiteral("print-lista-liggande"), false);
    // One session on "Ändra", printed as a page.
    main.LoadSelectedSession();
    main.ShowPage(pgEdit);
    if (main.CurrentPage() == pgEdit) {
        // processEvents lays the edit page out before Prepare reads it.
        QApplication::processEvents();
        TfrmRecordPrint record;
        record.Prepare(main.findChild<QTabWidget*>(QStringLiteral("pgctrlMain"))->widget(pgEdit),
                       main.Entry()->EditPage()->KindName());
        ShootReport(shooter, *record.MakeReport(), QStringLiteral("print-aktivitet"));
    }

    main.ShowPage(pgSearch);
    // Toggled twice, so the search page ends as it started.
    main.SearchPage()->ToggleAdvanced();
    shooter.Shoot(main, QStringLiteral("main-sok-avancerad"));
    main.SearchPage()->ToggleAdvanced();
    main.ShowPage(before);
    shooter.ShootDialog(*main.ColumnPresetsDialog(), QStringLiteral("columnpresets"));

    // The grid dialogs over a small grid of the result's kind, remembering nothing.
    TComplexGrid sample;
    // Four columns with only a header row, for the sort dialog to list.
    sample.SetColCount(4);
    sample.SetRows(0, {QStringLiteral("Datum"), QStringLiteral("Aktivitet"), QStringLiteral("Distans\r (km)"),
                       QStringLiteral("Tid\r (min)")});
    TfrmSort* sort = GetVitrakForms()->SortDialog();
    sort->SetRegistryKey(QString());
    sort->SetDateAllowed(true);
    sort->SetGrid(&sample);
    shooter.ShootDialog(*sort, QStringLiteral("sort"));
    TfrmFind* find = GetVitrakForms()->FindDialog();
    find->SetRegistryKey(QString());
    shooter.ShootDialog(*find, QStringLiteral("find"));

    // Built directly rather than through a runner; ShootDialog closes it unanswered.
    TMsgDialog message(QStringLiteral("Avsluta Kvistra?"), mkQuestion, mbYesNo, QString());
    shooter.ShootDialog(message, QStringLiteral("message"));

    // Export and backup run before the import, which changes the diary's sessions.
    ShootExport(shooter, &main);
    ShootBackup(shooter, main);

    RenderModelWindows(shooter);
    RenderSettingsWindows(shooter);
    RenderCourseWindows(shooter, main);
    ShootImport(shooter, &main);

    TfrmSplash splash;
    shooter.Shoot(splash, QStringLiteral("splash"));

    THelp& help = GetVitrakApp()->Help();
    // Topic 0 is opened; the help window is shot only if the viewer has one, and closed again.
    help.ShowTopic(0);
    if (TfrmHelp* window = GetVitrakForms()->HelpViewer().Window()) {
        shooter.Shoot(*window, QStringLiteral("help"));
        window->close();
    }
}
