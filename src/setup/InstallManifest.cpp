/*
 * Turns the installer's list of written files and folders into text and back, and removes what
 * such a list names during an uninstallation. RemoveInstalled sorts the entries with files first
 * and deeper folders before shallower ones. It then asks RefusalReason about each entry just
 * before touching it, so every check sees the file system as it is at that moment. RefusalReason
 * allows a removal only inside the prefix or a desktop folder, turns away diary files, protected
 * folders and protected files, and turns away paths reached through a link. Lines that parse as no
 * entry go into the manifest's unreadable list and are reported as refused.
 */
#include "InstallManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
const QString fileTag = QStringLiteral("file");
const QString folderTag = QStringLiteral("folder");

// Goes through QFile::encodeName so the std::filesystem calls see the same bytes Qt would use for
// the name.
fs::path native(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

// The entry itself, not what a link points to.
fs::file_type typeOf(const QString& path)
{
    // symlink_status does not follow a final link, so a link reports as a symlink even when it
    // points at a folder. Any error counts as the entry being absent.
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(native(path), ec);
    return ec ? fs::file_type::not_found : status.type();
}

QString realPath(const QString& path)
{
    // canonicalFilePath is empty for a path that does not exist, and the given path is then used
    // unchanged.
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

// Real means every folder on the way exists as a plain folder, Gone means one of them is missing,
// and Link means one of them is something other than a folder.
enum class Way { Real, Gone, Link };

// Every folder from root down to the entry's own folder must be a real folder: a link on the way
// would carry a removal to a place outside the installation.
Way wayTo(const QString& path, const QString& root)
{
    // A root that exists but resolves elsewhere makes every entry below it refused. Example: root
    // /opt/k as a link to /srv/k resolves to /srv/k, which differs from /opt/k.
    if (QFileInfo(root).exists() && realPath(root) != root)
        return Way::Link;
    const QString parent = QFileInfo(path).path();
    // An entry lying directly in root, or whose own folder is not below root (the root folder
    // listed as itself), needs only root checked.
    if (parent == root || !IsInside(parent, root))
        return typeOf(root) == fs::file_type::directory ? Way::Real : Way::Gone;
    QString walked = root;
    // Checks each folder between root and the entry's folder, top down. Example: root /p and path
    // /p/lib/k/x give the parts lib and k, checked as /p/lib and then /p/lib/k.
    for (const QString& part : parent.mid(root.size() + 1).split(QLatin1Char('/'))) {
        walked += QLatin1Char('/') + part;
        switch (typeOf(walked)) {
        case fs::file_type::directory:
            break;
        case fs::file_type::not_found:
            return Way::Gone;
        default:
            return Way::Link;
        }
    }
    return Way::Real;
}

bool isEmptyFolder(const QString& path)
{
    // Hidden and system entries count, so a folder holding only a dot-file is not empty and is
    // kept.
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

// Only the relative order of depths matters, because the result is used in the removal sort.
int depth(const QString& path) { return int(path.count(QLatin1Char('/'))); }
} // namespace

bool IsCleanAbsolute(const QString& path)
{
    // cleanPath leaves a clean path unchanged, so any difference means dots or doubled or trailing
    // separators. A newline is refused because the list holds one entry per line.
    return path.startsWith(QLatin1Char('/')) && QDir::cleanPath(path) == path && !path.contains(QLatin1Char('\n'));
}

bool IsInside(const QString& path, const QString& folder, bool orSame)
{
    // With an empty folder the base would be "/", and every absolute path would count as inside
    // it.
    if (folder.isEmpty())
        return false;
    if (path == folder)
        return orSame;
    // The added separator keeps /opt/kv from counting as inside /opt/k.
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(base);
}

QString ManifestText(const QList<TManifestEntry>& entries)
{
    // The heading line starts with '#', which ParseManifest skips.
    QString text = QStringLiteral("# Kvistra: vad installationen skrev; avinstallationen tar bort just detta\n");
    for (const TManifestEntry& e : entries)
        text += (e.kind == TManifestEntry::File ? fileTag : folderTag) + QLatin1Char('\t') + e.path + QLatin1Char('\n');
    return text;
}

TInstallManifest ParseManifest(const QString& text)
{
    TInstallManifest manifest;
    // A text ending in a newline splits into a final empty part, which is skipped like any blank
    // line.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A line with no tab (-1) or an empty tag (0) fails tab > 0. The path is everything after
        // the first tab, so further tabs stay part of it.
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString tag = line.left(tab);
        if (tab > 0 && (tag == fileTag || tag == folderTag))
            manifest.entries << TManifestEntry{tag == fileTag ? TManifestEntry::File : TManifestEntry::Folder,
                                               line.mid(tab + 1)};
        else
            manifest.unreadable << line;
    }
    return manifest;
}

void WriteManifest(const QString& path, const QList<TManifestEntry>& entries)
{
    // QSaveFile writes a temporary file that only commit puts in place, so on failure any earlier
    // list stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ManifestText(entries).toUtf8()) < 0 || !file.commit())
        throw EInstall(QStringLiteral("Kan inte skriva installationsförteckningen %1: %2").arg(path, file.errorString()));
}

TInstallManifest ReadManifest(const QString& path)
{
    QFile file(path);
    // A list is a few kilobytes; anything far larger is not one the installer wrote.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        throw EInstall(QStringLiteral("Kan inte läsa installationsförteckningen %1").arg(path));
    return ParseManifest(QString::fromUtf8(file.readAll()));
}

QString RefusalReason(const TManifestEntry& entry, const TRemovalBounds& bounds)
{
    const QString& path = entry.path;
    // Every later test compares text, so a path with ".." parts could look inside a root while
    // pointing out of it; such a path is refused first.
    if (!IsCleanAbsolute(path))
        return QStringLiteral("sökvägen är inte fullständig och normaliserad");
    const bool folder = entry.kind == TManifestEntry::Folder;
    QString root;
    // A path equal to a root counts as inside only for a folder entry (orSame = folder). Example:
    // with prefix /home/u/.local, folder /home/u/.local is accepted and file /home/u/.local is
    // refused. "/" is never taken as a root.
    if (IsCleanAbsolute(bounds.prefix) && bounds.prefix != QLatin1String("/") && IsInside(path, bounds.prefix, folder))
        root = bounds.prefix;
    for (const QString& desktop : bounds.desktopFolders)
        if (root.isEmpty() && IsCleanAbsolute(desktop) && desktop != QLatin1String("/") && IsInside(path, desktop, folder))
            root = desktop;
    if (root.isEmpty())
        return QStringLiteral("ligger utanför installationsmappen och menymapparna");
    // A diary file is refused wherever it lies, and the extension test ignores case.
    if (path.endsWith(QLatin1String(".gdb"), Qt::CaseInsensitive))
        return QStringLiteral("en dagbok tas aldrig bort");
    // Each protected path is compared both resolved and as written, because recorded paths are
    // real paths while a bound may name a path through a link.
    for (const QString& kept : bounds.protectedFolders)
        if (!kept.isEmpty() && (IsInside(path, realPath(QDir::cleanPath(kept)), true) || IsInside(path, QDir::cleanPath(kept), true)))
            return QStringLiteral("dagböcker och inställningar tas aldrig bort");
    for (const QString& kept : bounds.protectedFiles)
        if (!kept.isEmpty() && (path == realPath(kept) || path == QDir::cleanPath(kept)))
            return QStringLiteral("inställningarna tas aldrig bort");
    // A root folder has no folders to walk between it and itself; RemoveInstalled still keeps it
    // when it is not empty.
    if (path == root && folder)
        return {};
    if (wayTo(path, root) == Way::Link)
        return QStringLiteral("en mapp på vägen dit är en länk");
    const fs::file_type type = typeOf(path);
    if (!folder && type == fs::file_type::directory)
        return QStringLiteral("är en mapp men står som fil");
    // A folder entry that is now a link is allowed, and fs::remove then takes away only the link.
    if (folder && type != fs::file_type::directory && type != fs::file_type::symlink && type != fs::file_type::not_found)
        return QStringLiteral("är ingen mapp men står som mapp");
    return {};
}

TRemovalResult RemoveInstalled(const TInstallManifest& manifest, const TRemovalBounds& bounds,
                               const std::function<void(const QString&, int)>& progress)
{
    TRemovalResult result;
    // Unreadable lines make the result incomplete even though nothing is done with them.
    for (const QString& line : manifest.unreadable)
        result.refused << line + QStringLiteral(" – raden är ingen post i förteckningen");

    // Files before folders, and deeper folders before the folders that hold them.
    QList<TManifestEntry> order = manifest.entries;
    // stable_sort keeps list order among files and among folders of equal depth. Example: folder
    // /p/a, file /p/a/x and folder /p/a/b become /p/a/x, then /p/a/b, then /p/a.
    std::stable_sort(order.begin(), order.end(), [](const TManifestEntry& a, const TManifestEntry& b) {
        if (a.kind != b.kind)
            return a.kind == TManifestEntry::File;
        return a.kind == TManifestEntry::Folder && depth(a.path) > depth(b.path);
    });

    // The percentage counts entries done. Example: 3 entries report 33, 66 and 100.
    const int total = std::max<int>(1, int(order.size()));
    int done = 0;
    for (const TManifestEntry& entry : order) {
        ++done;
        // Asked here rather than up front, so the answer reflects the removals already made.
        const QString reason = RefusalReason(entry, bounds);
        QString line;
        if (!reason.isEmpty()) {
            result.refused << entry.path + QStringLiteral(" – ") + reason;
            line = QStringLiteral("Tas inte bort: %1 (%2)").arg(entry.path, reason);
        } else {
            const fs::file_type type = typeOf(entry.path);
            std::error_code ec;
            // An entry that is already gone counts as removed, so running the uninstaller again
            // completes.
            if (type == fs::file_type::not_found) {
                result.removed << entry.path;
                line = QStringLiteral("Finns inte längre: %1").arg(entry.path);
            } else if (entry.kind == TManifestEntry::Folder && type == fs::file_type::directory &&
                       !isEmptyFolder(entry.path)) {
                // A kept folder does not make the result incomplete.
                result.keptFolders << entry.path;
                line = QStringLiteral("Mappen är inte tom och får stå kvar: %1").arg(entry.path);
            } else if (fs::remove(native(entry.path), ec) && !ec) {
                // remove() takes a link away as a link, and a folder only when it is empty.
                result.removed << entry.path;
                line = QStringLiteral("Tog bort %1").arg(entry.path);
            } else {
                const QString why = QString::fromLocal8Bit(ec.message().c_str());
                result.refused << entry.path + QStringLiteral(" – ") + why;
                line = QStringLiteral("Kunde inte ta bort %1 (%2)").arg(entry.path, why);
            }
        }
        if (progress)
            progress(line, done * 100 / total);
    }
    return result;
}
