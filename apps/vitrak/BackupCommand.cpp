/*
 * Parses the backup or restore command, opens the current user's diary through the application
 * object, runs one of the two and turns each outcome into a TBackupExit code with a message on the
 * error output. WantsBackupCommand only looks at the raw argv bytes. RunBackupCommand creates its
 * own QCoreApplication and parser, and then the application object. Every return after
 * CreateVitrakApp goes through end, which destroys that object before passing the code on.
 */
#include "BackupCommand.h"
#include "DiaryBackup.h"
#include "VitrakApp.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {
// Qt::endl also flushes, so each message appears at once even if the process stops right after.
void tell(const QString& text)
{
    QTextStream(stderr) << text << Qt::endl;
}
} // namespace

bool WantsBackupCommand(int argc, char** argv)
{
    // Runs on the raw bytes before any QCoreApplication exists. "--backup", "--restore" and either
    // of them followed by "=value" count; "--backupfile" does not. A value given after a space is
    // left for the parser.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        for (const char* name : {"--backup", "--restore"})
            if (arg == name || arg.startsWith(QByteArray(name).append('=')))
                return true;
    }
    return false;
}

int RunBackupCommand(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Kvistra träningsdagbok"));
    options.addHelpOption();
    const QCommandLineOption backup(QStringLiteral("backup"),
                                    QStringLiteral("Säkerhetskopierar den aktuella användarens dagbok till filen."),
                                    QStringLiteral("fil"));
    const QCommandLineOption restore(QStringLiteral("restore"),
                                     QStringLiteral("Återställer den aktuella användarens dagbok från säkerhetskopian."),
                                     QStringLiteral("fil"));
    options.addOption(backup);
    options.addOption(restore);
    // parse rather than process: an unknown option or a missing value returns beBadFile with the
    // parser's text, instead of the parser ending the process itself.
    if (!options.parse(application.arguments())) {
        tell(options.errorText());
        return beBadFile;
    }
    // Exactly one of the two options, no positional arguments, and that option given once.
    // "--backup a --backup b" has two values and is refused, and so is giving both options or
    // neither.
    if (options.isSet(backup) == options.isSet(restore) || !options.positionalArguments().isEmpty() ||
        options.values(options.isSet(backup) ? backup : restore).size() != 1) {
        tell(QStringLiteral("Ange antingen --backup FIL eller --restore FIL, en gång."));
        return beBadFile;
    }

    TVitrakApp* app = CreateVitrakApp();
    // From here on the application object exists, so each exit must destroy it; end does that and
    // returns the code unchanged.
    const auto end = [](int code) {
        DestroyVitrakApp();
        return code;
    };
    if (!app->ServerFound()) {
        tell(QStringLiteral("Databasmotorn Firebird 3 hittades inte."));
        return end(beNoDiary);
    }
    // A failing version check or open both give beNoDiary, with the diary's native path in the
    // message.
    try {
        app->CheckDiaryVersion();
        app->OpenDiary();
    } catch (const Exception& e) {
        tell(QStringLiteral("Dagboken %1 kunde inte öppnas. Info: %2")
                 .arg(QDir::toNativeSeparators(app->UserFullPath()), e.Message()));
        return end(beNoDiary);
    }
    // Handlers are tried in order, so the three backup-file kinds give beBadFile and any other
    // Exception from the backup or restore gives beFailed.
    try {
        if (options.isSet(backup)) {
            const QString file = options.value(backup);
            app->BackupDiary(file);
            tell(QStringLiteral("Dagboken är säkerhetskopierad till %1.").arg(QDir::toNativeSeparators(file)));
        } else {
            const QString file = options.value(restore);
            // The number RestoreDiary returns is the session count given in the message.
            const qint64 sessions = app->RestoreDiary(file);
            tell(QStringLiteral("Dagboken är återställd från %1: %2 aktiviteter.")
                     .arg(QDir::toNativeSeparators(file))
                     .arg(sessions));
        }
    } catch (const ENotABackup& e) {
        tell(e.Message());
        return end(beBadFile);
    } catch (const EBackupDamaged& e) {
        tell(e.Message());
        return end(beBadFile);
    } catch (const EBackupTooNew& e) {
        tell(e.Message());
        return end(beBadFile);
    } catch (const Exception& e) {
        tell(e.Message());
        return end(beFailed);
    }
    return end(beDone);
}
