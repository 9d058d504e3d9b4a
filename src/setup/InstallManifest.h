#pragma once

#include "Exception.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

KV_EXCEPTION(EInstall, Exception)

// One thing the installer wrote: a file (program, help, icon, menu entry, the list itself) or a
// folder it had to make. Folders that were there before the installation are never listed.
struct TManifestEntry {
    enum Kind { File, Folder };
    Kind kind = File;
    QString path;
    bool operator==(const TManifestEntry&) const = default;
};

struct TInstallManifest {
    QList<TManifestEntry> entries;
    QStringList unreadable; // lines that name no entry; shown, never acted on
};

// The text form: a heading comment, then "file<TAB>path" and "folder<TAB>path", one a line.
QString ManifestText(const QList<TManifestEntry>& entries);
TInstallManifest ParseManifest(const QString& text);
// Written whole or not at all, so an interrupted installation never leaves half a list.
void WriteManifest(const QString& path, const QList<TManifestEntry>& entries);
TInstallManifest ReadManifest(const QString& path);

// What an uninstallation may touch. The prefix is the installation folder as recorded (its real
// path at installation time); the desktop folders are the menu and icon folders of the user.
// Nothing in a protected folder and no protected file is ever removed, whatever a list says.
struct TRemovalBounds {
    QString prefix;
    QStringList desktopFolders;
    QStringList protectedFolders; // the diary folder and the settings folder
    QStringList protectedFiles;   // the settings files
};

// Why an entry may not be removed, or the empty text when it may. An entry that no longer exists
// may be "removed" (there is nothing to do).
QString RefusalReason(const TManifestEntry& entry, const TRemovalBounds& bounds);

struct TRemovalResult {
    QStringList removed;     // paths taken away (or already gone)
    QStringList refused;     // "path – reason": left in place, the uninstallation is not complete
    QStringList keptFolders; // listed folders that hold something else now; left in place
    bool Complete() const { return refused.isEmpty(); }
};

// Removes the listed files, links (as links) and then the listed folders that are empty, deepest
// first, checking each entry right before it is touched. progress gets a line and a percentage.
TRemovalResult RemoveInstalled(const TInstallManifest& manifest, const TRemovalBounds& bounds,
                               const std::function<void(const QString&, int)>& progress = {});

// A path with no "." or ".." parts, no doubled or trailing separators and an absolute start.
bool IsCleanAbsolute(const QString& path);
// path lies below folder (or is it, when orSame).
bool IsInside(const QString& path, const QString& folder, bool orSame = false);
