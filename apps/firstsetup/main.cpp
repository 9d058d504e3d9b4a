// Makes the per-user setup a new diary user needs (diary files and machine settings) when none
// exists, so the run script can start the program on a fresh machine.
#include "FbClient.h"
#include "FirstTimeSetup.h"
#include "Exception.h"
#include "DefReg.h"
#include "Database.h"
#include "RegistryKeys.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>
#include <termios.h>
#include <unistd.h>

namespace {
// One line from standard input, not shown on a terminal; the password never travels on the
// command line, where other users' process lists would show it.
QString readSecretLine()
{
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        QTextStream(stdout) << "\n";
    }
    return line;
}
} // namespace

int main(int argc, char** argv)
{
    EnsureFirebirdEnvironment();
    QCoreApplication app(argc, argv);
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_sv"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Gör i ordning Kvistra för den här användaren: fyra dagböcker och inställningarna "
                       "som pekar ut dem. Finns inställningarna redan ändras ingenting."));
    const QCommandLineOption help = options.addHelpOption();
    options.addPositionalArgument(
        QStringLiteral("mapp"),
        QStringLiteral("Mappen för dagböckerna (annars %1). En relativ mapp räknas från användarens datamapp %2.")
            .arg(QDir::toNativeSeparators(RegKeys::DefaultDatabaseFolder()),
                 QDir::toNativeSeparators(RegKeys::UserDataFolder())),
        QStringLiteral("[mapp]"));
    const QCommandLineOption serverUser(
        QStringLiteral("server-user"),
        QStringLiteral("Användarnamnet på databasservern när mappen ligger på en server (\"värd/port:/mapp/\"); "
                       "lösenordet läses från standard in. Förval: SYSDBA."),
        QStringLiteral("namn"), QStringLiteral("SYSDBA"));
    options.addOption(serverUser);
    // Anything that is not a known option or a single folder is a mistake: say how it is used and
    // make nothing.
    if (!options.parse(app.arguments())) {
        err << options.errorText() << "\n\n" << options.helpText();
        return 2;
    }
    if (options.isSet(help) || options.isSet(QStringLiteral("help-all"))) {
        out << options.helpText();
        return 0;
    }
    const QStringList folders = options.positionalArguments();
    if (folders.size() > 1) {
        err << "Ange högst en mapp.\n\n" << options.helpText();
        return 2;
    }

    try {
        TServerLogin login;
        if (IsServerName(folders.value(0))) {
            login.UserName = options.value(serverUser);
            out << "Lösenord för " << login.UserName << " på databasservern: " << Qt::flush;
            login.Password = readSecretLine();
        }
        const TSetupReport report = EnsureFirstTimeSetup(folders.value(0), login);
        login.Password.fill(QLatin1Char(' '));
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
