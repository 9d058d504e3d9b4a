// GPS and watch files into the diary: "Importera..." and files dropped on the main window.
#include "ActivityName.h"
#include "CDialog.h"
#include "ControlGuard.h"
#include "ImportWindow.h"
#include "Main.h"
#include "VitrakApp.h"

#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>

namespace
{
// A dropped folder brings the files in it (not below it) that the import reads.
QStringList FilesOf(const QList<QUrl>& urls)
{
    // URLs that are not local files are skipped. A dropped file is taken whatever its suffix, but
    // a folder gives only the plain files directly in it that match the six suffix patterns, in
    // name order.
    QStringList paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isDir()) {
            for (const QFileInfo& f : QDir(info.filePath())
                                          .entryInfoList({QStringLiteral("*.gpx"), QStringLiteral("*.tcx"),
                                                          QStringLiteral("*.fit"), QStringLiteral("*.GPX"),
                                                          QStringLiteral("*.TCX"), QStringLiteral("*.FIT")},
                                                         QDir::Files, QDir::Name))
                paths << f.filePath();
        } else {
            paths << info.filePath();
        }
    }
    return paths;
}
} // namespace

void TfrmMain::ImportClick()
{
    QFileDialog dialog(this, QStringLiteral("Importera"));
    dialog.setObjectName(QStringLiteral("dlgImportFiles"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QStringLiteral("GPS- och klockfiler (*.gpx *.tcx *.fit *.GPX *.TCX *.FIT)"),
                           QStringLiteral("Alla filer (*)")});
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    ImportFiles(dialog.selectedFiles());
}

void TfrmMain::ImportFiles(const QStringList& paths)
{
    // An empty list, as from a dialog that returned no files, opens no import window.
    if (paths.isEmpty())
        return;
    TVitrakApp* app = GetVitrakApp();
    QHash<QString, QString> names;
    // The import window gets the diary's display name for each of these five activity codes.
    for (const char* code : {"RUN", "BIK", "SKI", "SWI", "INL"}) {
        const QString c = QString::fromLatin1(code);
        names.insert(c, app->ActivityNames()->NameOfCode(c));
    }
    // The plan settings carry the saved sport map, the pulse zones and the present time in seconds
    // since the epoch.
    TPlanSettings settings;
    settings.Sports = TSportMap::Load();
    settings.Zones = TTrackImporter::ZonesOf(*app->Pulses());
    settings.Now = QDateTime::currentSecsSinceEpoch();
    TfrmImport window(TTrackImporter(app->Database(), app->ActivityNames(), app->Pulses()), settings, names, this);
    window.OnSportsChosen = [](const TSportMap& sports) { sports.Save(); };
    window.OnHelp = [app] { app->Help().ShowTopic(TfrmImport::HelpTopic); };
    // The window is shown before Load, so the files are read while it is on screen, and only then
    // does it run modally.
    window.show();
    window.Load(paths);
    RunModal(window);
    const int stored = int(window.StoredNrs().size());
    // The status and a new search come only when sessions were stored; for example, 3 gives "3
    // pass importerade".
    if (stored > 0) {
        SetStatusText(stored == 1 ? QStringLiteral("1 pass importerat") : QStringLiteral("%1 pass importerade").arg(stored));
        RunSearch();
    }
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag that carries URLs is accepted; what is readable is sorted out only at the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    const QStringList paths = FilesOf(event->mimeData()->urls());
    // A drop with nothing to import, such as only remote URLs or folders without matching files,
    // is left unaccepted.
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop finishes before the import window's own event loop starts.
    QMetaObject::invokeMethod(
        this, [this, paths] { RunGuarded([this, &paths] { ImportFiles(paths); }); }, Qt::QueuedConnection);
}
