/*
 * Starts the diary program, or runs the backup command without a window system when the arguments
 * ask for it. It parses the screenshot and dark-colour options. For unattended runs (screenshots
 * or a start trace), it swaps modal dialogs for an answerer that writes messages to stderr. The
 * main window lives in an inner scope, so it is destroyed before the app and forms are torn down.
 */
#include "BackupCommand.h"
#include "CDialog.h"
#include "FbClient.h"
#include "Main.h"
#include "Screenshots.h"
#include "StartTrace.h"
#include "TerminationSignals.h"
#include "VitrakApp.h"
#include "VitrakApplication.h"
#include "VitrakForms.h"

#include <QCommandLineParser>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv)
{
    // Runs before the backup branch, so both the command-line and the windowed paths have it.
    EnsureFirebirdEnvironment();
    // Scripts run the backup without a window system.
    if (WantsBackupCommand(argc, argv))
        return RunBackupCommand(argc, argv);
    TVitrakApplication application(argc, argv);
    application.LoadSwedishTranslation();

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Kvistra träningsdagbok"));
    options.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Sparar en bild av huvudfönstret när dagboken är öppnad och avslutar."),
                                        QStringLiteral("fil"));
    const QCommandLineOption screenshots(QStringLiteral("screenshots"),
                                         QStringLiteral("Sparar bilder av alla fönster i mappen när dagboken är öppnad och avslutar."),
                                         QStringLiteral("mapp"));
    const QCommandLineOption dark(QStringLiteral("morkt"), QStringLiteral("Visar programmet i mörka färger."));
    options.addOption(screenshot);
    options.addOption(screenshots);
    options.addOption(dark);
    options.process(application);
    if (options.isSet(dark)) {
        // Fusion draws with the palette on every desktop, as the desktops' own dark themes do.
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(TVitrakApplication::DarkPalette());
    }

    const QString traceFile = TStartTrace::RequestedFile();
    const bool pictures = options.isSet(screenshot) || options.isSet(screenshots);
    if (pictures || !traceFile.isEmpty()) {
        // Nobody is there to answer: messages are written out and answered with "&Ok".
        SetModalRunner([](QDialog& dialog) {
            // Message dialogs are answered with mrOk after being printed; any other dialog is
            // rejected as if cancelled.
            if (auto* msg = qobject_cast<TMsgDialog*>(&dialog)) {
                QTextStream(stderr) << msg->windowTitle() << ": " << msg->MessageMemo()->toPlainText() << Qt::endl;
                return int(mrOk);
            }
            return int(QDialog::Rejected);
        });
    }

    CreateVitrakApp();
    // Stays 1 when the window's setup fails and the event loop never runs.
    int result = 1;
    {
        TfrmMain main;
        if (main.SetUpOk()) {
            main.SetScreenshotFile(options.value(screenshot));
            if (options.isSet(screenshots)) {
                const QString folder = options.value(screenshots);
                QObject::connect(&main, &TfrmMain::DiaryOpened, &main, [&main, folder] {
                    // Waits 200 ms after the diary opens, writes every rendered file's path to
                    // stdout, and exits with 0 whatever was written.
                    QTimer::singleShot(200, &main, [&main, folder] {
                        for (const QString& file : RenderWindows(main, folder))
                            QTextStream(stdout) << file << Qt::endl;
                        QCoreApplication::exit(0);
                    });
                });
            }
            if (!traceFile.isEmpty())
                TStartTrace::Follow(main, traceFile);
            main.show();
            // Made after the engine has started (the server check above), so these handlers take
            // the place of the engine's own.
            TTerminationSignals endRequests([&main] { main.EndWithoutAsking(); });
            result = application.exec();
        }
    }
    // Comes after the scope above closes, so main is already gone when the app it used is
    // destroyed.
    DestroyVitrakApp();
    DestroyVitrakForms();
    return result;
}
