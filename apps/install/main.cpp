// Installs Kvistra for the person running it: no administrator rights needed, safe to run again.
#include "CDialog.h"
#include "FbClient.h"
#include "Install.h"
#include "VitrakApplication.h"

#include <QCommandLineParser>
#include <QPushButton>
#include <QTextEdit>
#include <QTextStream>

int main(int argc, char** argv)
{
    EnsureFirebirdEnvironment();
    TVitrakApplication application(argc, argv);
    application.LoadSwedishTranslation();

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Installerar Kvistra för den här användaren."));
    options.addHelpOption();
    const QCommandLineOption prefix(QStringLiteral("prefix"),
                                    QStringLiteral("Installationsmappen (annars ~/.local). Programmet hamnar i "
                                                   "mappen lib/kvistra under den."),
                                    QStringLiteral("mapp"));
    const QCommandLineOption screenshots(QStringLiteral("screenshots"),
                                         QStringLiteral("Installerar utan frågor och sparar bilder av fönstret före och "
                                                        "efter installationen i mappen."),
                                         QStringLiteral("mapp"));
    options.addOption(prefix);
    options.addOption(screenshots);
    options.process(application);

    // SourceFolder is the installer's own folder, so the program files are taken from beside it;
    // Prefix is empty when --prefix is not given.
    TfrmInstall window({QCoreApplication::applicationDirPath(), options.value(prefix)});
    if (options.isSet(screenshots)) {
        // Nobody is there to answer: messages are written out and answered with "&Ok".
        SetModalRunner([](QDialog& dialog) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&dialog)) {
                QTextStream(stderr) << msg->windowTitle() << ": " << msg->MessageMemo()->toPlainText() << Qt::endl;
                return int(mrOk);
            }
            return int(QDialog::Rejected);
        });
        const QString folder = options.value(screenshots);
        window.show();
        // The first picture is taken after show and before the click, so it shows the starting
        // text.
        window.grab().save(folder + QStringLiteral("/install-start.png"));
        window.OnFinished = [&window, folder] { window.grab().save(folder + QStringLiteral("/install-klar.png")); };
        // The click runs the whole installation before it returns. The result is Accepted only if
        // btnOKClick reached accept, and that gives exit code 0.
        window.btnOK->click();
        return window.result() == QDialog::Accepted ? 0 : 1;
    }
    // Without --screenshots the dialog runs modally, and its result becomes the exit code in the
    // same way.
    return window.exec() == QDialog::Accepted ? 0 : 1;
}
