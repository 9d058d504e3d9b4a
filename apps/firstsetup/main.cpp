// Makes the per-user setup a new diary user needs (diary files and machine settings) when none
// exists, so the run script can start the program on a fresh machine.
#include "FbClient.h"
#include "FirstTimeSetup.h"
#include "Exception.h"
#include "DefReg.h"
#include "RegistryKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    EnsureFirebirdEnvironment();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    try {
        const TSetupReport report = EnsureFirstTimeSetup(args.size() > 1 ? args.at(1) : QString());
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        machine.OpenKey(RegKeys::Base, true);
        if (!machine.ValueExists(RegKeys::AppPath))
            machine.WriteString(RegKeys::AppPath, QString::fromUtf8(KVISTRA_PROGRAM_FOLDER));
        if (report.AlreadySetUp) {
            out << "Kvistra är redan installerad för denna användare.\n";
        } else {
            for (const QString& file : report.CreatedDiaries)
                out << "Skapade " << QDir::toNativeSeparators(file) << "\n";
            out << "Dagböckerna finns i " << QDir::toNativeSeparators(report.Folder) << "\n";
        }
    } catch (const Exception& e) {
        err << "Installationen misslyckades: " << e.Message() << "\n";
        return 1;
    }
    return 0;
}
