#pragma once

#include "InstallManifest.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The name the menu entry, the icon and the package metadata share.
inline const QString KvistraAppId = QStringLiteral("se.orvel.kvistra");

// Where a per-user installation puts its files. Nothing goes on the command path: the menu entry
// starts the program by its full path.
class TInstallLayout
{
public:
    // prefix: absolute and clean (see CheckedPrefix).
    explicit TInstallLayout(const QString& prefix);

    QString Prefix() const { return m_prefix; }
    QString ProgramFolder() const { return m_prefix + QStringLiteral("/lib/kvistra"); }
    QString Program() const { return ProgramFolder() + QStringLiteral("/vitrak"); }
    QString HelpFile() const { return ProgramFolder() + QStringLiteral("/Vitrak.rcc"); }
    QString Uninstaller() const { return ProgramFolder() + QStringLiteral("/uninstall"); }
    QString Manifest() const { return ProgramFolder() + QStringLiteral("/kvistra.manifest"); }

    // The user's menu and icon folders (below XDG_DATA_HOME).
    static QString MenuFolder();
    static QString IconFolder();
    static QString DesktopFile() { return MenuFolder() + QLatin1Char('/') + KvistraAppId + QStringLiteral(".desktop"); }
    static QString IconFile()
    {
        return IconFolder() + QStringLiteral("/hicolor/scalable/apps/") + KvistraAppId + QStringLiteral(".svg");
    }

private:
    QString m_prefix;
};

// ~/.local
QString DefaultPrefix();
// The prefix as it is used and recorded: absolute (a relative one from the working folder), clean.
// Refuses the root folder and names that a menu entry or the list could not carry (quotes, line
// breaks), with a Swedish message (EInstall).
QString CheckedPrefix(const QString& given);

// Writes files and folders and remembers each, so the list names exactly what was written.
class TInstallRecorder
{
public:
    // Entries of an earlier run of the same installation: folders it made and that still exist
    // stay recorded as made by the installation.
    void KeepFoldersOf(const TInstallManifest& earlier);
    // Folders made outside these (the user's data folder, say) are not the installation's own and
    // are not listed.
    void SetRoots(const QStringList& roots) { m_roots = roots; }
    void MakeFolder(const QString& path);
    // Writes whole or not at all. A link standing where the file goes is replaced, never followed.
    void WriteFile(const QString& target, const QByteArray& content, bool executable);
    void CopyFile(const QString& source, const QString& target, bool executable);
    void RecordFile(const QString& path);
    const QList<TManifestEntry>& Entries() const { return m_entries; }

private:
    void add(const TManifestEntry& entry);
    QList<TManifestEntry> m_entries;
    QStringList m_roots;
};

// The path with its existing part resolved to the real folder, so that what the installation
// lists matches what the uninstaller finds when it resolves the same folders.
QString RealPathOf(const QString& path);

// The program path as a menu entry's Exec field carries it: quoted, with the characters the
// desktop entry format reserves escaped, so a path with blanks or quotes starts the right file.
QString DesktopExecArgument(const QString& program);
// The menu entry of an installed program.
QString DesktopEntryText(const QString& program, const QString& icon);
// The icon, travelling inside the installer.
QByteArray KvistraIcon();

// The installed-programs entry (machine settings), recorded last by the installer and read by the
// uninstaller.
inline const QString UninstallKey = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\InterBase");
struct TUninstallEntry {
    bool Exists = false;
    QString DisplayName;
    QString UninstallString;
    QString Prefix;   // the installation folder as recorded
    QString Manifest; // the list of what was written
};
void RegisterUninstaller(const TInstallLayout& layout);
TUninstallEntry ReadUninstallEntry();
void RemoveUninstallEntry();
