// Removes what the installer wrote for this user, as its list names it; diaries and settings stay.
#include "CDialog.h"
#include "Uninstall.h"
#include "VitrakApplication.h"

#include <QCommandLineParser>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv)
{
    TVitrakApplication application(argc, argv);
    application.LoadSwedishTranslation();

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Avinstallerar Kvistra för den här användaren. Dagböckerna och "
                                                     "inställningarna finns kvar."));
    options.addHelpOption();
    options.addPositionalArgument(QStringLiteral("förteckning"),
                                  QStringLiteral("Installationens förteckning (annars den som installationen registrerade)."),
                                  QStringLiteral("[förteckning]"));
    const QCommandLineOption screenshots(QStringLiteral("screenshots"),
                                         QStringLiteral("Avinstallerar utan frågor och sparar bilder av fönstret före "
                                                        "och efter i mappen."),
                                         QStringLiteral("mapp"));
    options.addOption(screenshots);
    options.process(application);
    if (options.positionalArguments().size() > 1) {
        QTextStream(stderr) << "Ange högst en förteckning.\n\n" << options.helpText();
        return 2;
    }

    TfrmUninstall window(options.positionalArguments().value(0));
    if (options.isSet(screenshots)) {
        const QString folder = options.value(screenshots);
        // Nobody is there to answer: the question is answered "&Ja", the picture of the window is
        // taken while it asks, and messages are written out.
        SetModalRunner([&window, folder](QDialog& dialog) {
            auto* msg = qobject_cast<TMsgDialog*>(&dialog);
            if (!msg)
                return int(QDialog::Rejected);
            QTextStream(stderr) << msg->windowTitle() << ": " << msg->MessageMemo()->toPlainText() << Qt::endl;
            if (msg->windowTitle() == QStringLiteral("Fråga")) {
                window.grab().save(folder + QStringLiteral("/uninstall-start.png"));
                return int(mrYes);
            }
            return int(mrOk);
        });
        // The picture is taken once the window has laid out its last state.
        window.OnFinished = [&window, folder] {
            QTimer::singleShot(100, &window, [&window, folder] {
                window.grab().save(folder + QStringLiteral("/uninstall-klar.png"));
                window.accept();
            });
        };
    }
    window.exec();
    return window.Complete() ? 0 : 1;
}
