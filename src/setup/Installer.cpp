/*
 * Lays out a per-user installation and writes it through TInstallRecorder. The recorder lists each
 * file it writes, and each folder it makes below its roots, so the list later given to
 * RemoveInstalled names what the installation created. CheckedPrefix fixes the prefix before a
 * TInstallLayout is built from it. RealPathOf resolves the existing part of a path so that
 * recorded paths match what the uninstaller resolves. The file also builds the menu entry text
 * with an escaped Exec field, loads the icon from the setup resources, and writes, reads and
 * clears the installed-programs entry in the machine settings.
 */
#include "Installer.h"
#include "DefReg.h"
#include "RegistryKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Registers the compiled-in setup resources so the icon can be opened from them.
static void initInstallerResources()
{
    Q_INIT_RESOURCE(setup);
}

TInstallLayout::TInstallLayout(const QString& prefix) : m_prefix(prefix) {}

QString TInstallLayout::MenuFolder()
{
    // Resolved with RealPathOf so the folder matches the desktop folders the uninstaller resolves,
    // even while parts of it do not yet exist.
    return RealPathOf(RegKeys::UserDataFolder() + QStringLiteral("/applications"));
}

QString TInstallLayout::IconFolder()
{
    return RealPathOf(RegKeys::UserDataFolder() + QStringLiteral("/icons"));
}

QString DefaultPrefix()
{
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local"));
}

QString CheckedPrefix(const QString& given)
{
    // These characters would break the quoted uninstall command, the tab-separated list or its
    // one-entry-per-line form.
    if (given.contains(QLatin1Char('"')) || given.contains(QLatin1Char('\n')) || given.contains(QLatin1Char('\r')) ||
        given.contains(QLatin1Char('\t')))
        throw EInstall(QStringLiteral("Installationsmappen får inte innehålla citattecken, tabbar eller radbrytningar: %1")
                           .arg(given));
    // A relative prefix is taken from the working folder, and an empty one gives DefaultPrefix.
    // Example: "inst" given in /home/u becomes /home/u/inst.
    const QString prefix = QDir::cleanPath(QDir::current().absoluteFilePath(given.isEmpty() ? DefaultPrefix() : given));
    // RefusalReason never accepts "/" as a root, so an installation there could never be removed.
    if (prefix == QLatin1String("/"))
        throw EInstall(QStringLiteral("Kvistra kan inte installeras direkt i rotmappen."));
    return prefix;
}

void TInstallRecorder::add(const TManifestEntry& entry)
{
    // Duplicates are dropped, so a folder kept from an earlier run and made again, or a file
    // written twice, is listed once.
    if (!m_entries.contains(entry))
        m_entries << entry;
}

void TInstallRecorder::KeepFoldersOf(const TInstallManifest& earlier)
{
    // Only folders that still exist as folders, and are not links, are carried over.
    for (const TManifestEntry& e : earlier.entries)
        if (e.kind == TManifestEntry::Folder && IsCleanAbsolute(e.path) && QFileInfo(e.path).isDir() &&
            !QFileInfo(e.path).isSymLink())
            add(e);
}

void TInstallRecorder::MakeFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    QStringList missing;
    // Walks upward, collecting missing folders with parents first, until it reaches one that
    // exists or is a link. exists() follows links, so the isSymLink test stops the walk at a
    // dangling link instead of making folders over it. Example: with only /p existing, /p/a/b
    // gives [/p/a, /p/a/b].
    for (QString at = clean; !QFileInfo::exists(at) && !QFileInfo(at).isSymLink(); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (at == QLatin1String("/"))
            break;
    }
    for (const QString& folder : missing) {
        // mkdir makes one level at a time so that each folder made here is known and can be
        // recorded.
        if (!QDir().mkdir(folder))
            throw EInstall(QStringLiteral("Kan inte skapa mappen %1").arg(folder));
        // Folders outside every root are still made but not listed, so the uninstaller never
        // considers them.
        for (const QString& root : m_roots)
            if (IsInside(folder, root, true)) {
                add({TManifestEntry::Folder, folder});
                break;
            }
    }
    // Catches a path that already existed as a file, or as a link to something that is not a
    // folder.
    if (!QFileInfo(clean).isDir())
        throw EInstall(QStringLiteral("%1 är ingen mapp").arg(clean));
}

QString RealPathOf(const QString& path)
{
    QString existing = QDir::cleanPath(path);
    QString rest;
    // Moves the parts that do not exist into rest, keeping their order. Example: /a/b/c with only
    // /a existing, /a being a link to /x, gives /x/b/c.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        rest = QFileInfo(existing).fileName() + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
        existing = QFileInfo(existing).path();
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    const QString base = real.isEmpty() ? existing : real;
    return rest.isEmpty() ? base : QDir::cleanPath(base + QLatin1Char('/') + rest);
}

void TInstallRecorder::WriteFile(const QString& target, const QByteArray& content, bool executable)
{
    // The parent folders are made and recorded before the file.
    MakeFolder(QFileInfo(target).path());
    // QSaveFile writes to the file a link points at; whatever a link here points at is not ours.
    if (QFileInfo(target).isSymLink() && !QFile::remove(target))
        throw EInstall(QStringLiteral("Kan inte ersätta länken %1").arg(target));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw EInstall(QStringLiteral("Kan inte skriva %1: %2").arg(target, file.errorString()));
    // Owner read and write, everyone else read (0644), plus execute for all when asked (0755).
    // They are set before commit so the file appears with its final rights.
    QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (executable)
        rights |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    file.setPermissions(rights);
    if (!file.commit())
        throw EInstall(QStringLiteral("Kan inte skriva %1: %2").arg(target, file.errorString()));
    // Recorded only after commit succeeds, so a failed write leaves no entry.
    add({TManifestEntry::File, target});
}

void TInstallRecorder::CopyFile(const QString& source, const QString& target, bool executable)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EInstall(QStringLiteral("Kan inte läsa %1: %2").arg(source, in.errorString()));
    WriteFile(target, in.readAll(), executable);
}

void TInstallRecorder::RecordFile(const QString& path)
{
    // Lists a path without writing or checking the file.
    add({TManifestEntry::File, path});
}

QString DesktopExecArgument(const QString& program)
{
    // Inside a quoted argument ", `, $ and \ take a backslash; the field itself is a string value,
    // in which a backslash is written twice; and % starts a field code unless doubled.
    QString quoted;
    // First level: quoting inside the double quotes. The doubling below must come after it, so the
    // backslashes added here are doubled too. Example: /o/a"b% becomes /o/a\"b%, then "/o/a\"b%",
    // then "/o/a\\"b%" and finally "/o/a\\"b%%".
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

QString DesktopEntryText(const QString& program, const QString& icon)
{
    // Both values are filled in one pass, so text inside the program path is not scanned again for
    // %2.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Kvistra\n"
                          "GenericName=Träningsdagbok\n"
                          "Comment=Personlig träningsdagbok\n"
                          "Exec=%1\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "Categories=Education;Sports;\n"
                          "Keywords=träning;dagbok;löpning;\n")
        .arg(DesktopExecArgument(program), icon);
}

QByteArray KvistraIcon()
{
    // The resources must be registered before the path below can be opened.
    initInstallerResources();
    QFile file(QStringLiteral(":/install/kvistra.svg"));
    if (!file.open(QIODevice::ReadOnly))
        throw EInstall(QStringLiteral("Ikonen saknas i installationsprogrammet"));
    return file.readAll();
}

namespace {
// Value names inside UninstallKey.
const QString displayName = QStringLiteral("DisplayName");
const QString uninstallString = QStringLiteral("UninstallString");
const QString installLocation = QStringLiteral("InstallLocation");
const QString installManifest = QStringLiteral("InstallManifest");
} // namespace

void RegisterUninstaller(const TInstallLayout& layout)
{
    TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
    machine.OpenKey(UninstallKey, true);
    machine.WriteString(displayName, QStringLiteral("Kvistra - Interbase"));
    // Both paths are quoted so blanks in them do not split arguments; CheckedPrefix keeps quotes
    // out of the prefix.
    machine.WriteString(uninstallString, QLatin1Char('"') + layout.Uninstaller() + QStringLiteral("\" \"") +
                                             layout.Manifest() + QLatin1Char('"'));
    machine.WriteString(installLocation, layout.Prefix());
    // ReadUninstallEntry counts the entry as present only when this value exists.
    machine.WriteString(installManifest, layout.Manifest());
}

TUninstallEntry ReadUninstallEntry()
{
    TUninstallEntry entry;
    TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
    // A missing key gives an entry with Exists false and all fields empty.
    if (!machine.OpenKey(UninstallKey, false))
        return entry;
    entry.Exists = machine.ValueExists(installManifest);
    entry.DisplayName = machine.ReadStringDef(displayName, QString());
    entry.UninstallString = machine.ReadStringDef(uninstallString, QString());
    entry.Prefix = machine.ReadStringDef(installLocation, QString());
    entry.Manifest = machine.ReadStringDef(installManifest, QString());
    return entry;
}

void RemoveUninstallEntry()
{
    TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
    if (!machine.OpenKey(UninstallKey, false))
        return;
    // Deletes every value but leaves the key, after which ReadUninstallEntry reports Exists false.
    for (const QString& name : machine.GetValueNames())
        machine.DeleteValue(name);
}
