#include "FbClient.h"
#include "Main.h"
#include "VitrakApp.h"
#include "VitrakApplication.h"
#include "VitrakForms.h"

#include <QCommandLineParser>

int main(int argc, char** argv)
{
    EnsureFirebirdEnvironment();
    TVitrakApplication application(argc, argv);
    application.LoadSwedishTranslation();

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Kvistra träningsdagbok"));
    options.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Sparar en bild av huvudfönstret när dagboken är öppnad och avslutar."),
                                        QStringLiteral("fil"));
    options.addOption(screenshot);
    options.process(application);

    CreateVitrakApp();
    int result = 1;
    {
        TfrmMain main;
        if (main.SetUpOk()) {
            main.SetScreenshotFile(options.value(screenshot));
            main.show();
            result = application.exec();
        }
    }
    DestroyVitrakApp();
    DestroyVitrakForms();
    return result;
}
