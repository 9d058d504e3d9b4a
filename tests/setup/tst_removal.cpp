/*
 * Checks that removing an installation deletes only what its list names inside the given bounds,
 * and nothing reached through links, `..`, relative paths or protected places. Each test builds a
 * fresh Tree in a temporary folder and turns short rows into list text with manifestOf, which
 * ParseManifest reads. RemoveInstalled then runs on that list and the Tree's bounds, and the test
 * compares the tree's sorted listing before and after along with Complete(). listRoundTrip checks
 * that ManifestText and ParseManifest give back the same entries.
 */
#include "InstallManifest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A small tree: an installation folder with the files an installation writes, a diary and a
// settings file inside it (a prefix of ~/.local holds both), the user's menu folder, and files
// outside that no list may reach.
struct Tree {
    QTemporaryDir dir;
    // below must be relative with no leading slash, since a '/' is always put between it and the
    // temporary folder.
    QString at(const QString& below) const { return dir.path() + QLatin1Char('/') + below; }
    QString prefix() const { return at(QStringLiteral("prefix")); }

    Tree()
    {
        // outside/lib/kvistra/vitrak repeats an installed path outside the prefix, so any removal
        // that leaves the prefix shows up as a missing entry there.
        for (const char* file : {"prefix/lib/kvistra/vitrak", "prefix/lib/kvistra/uninstall",
                                 "prefix/share/Orvel/Vitrak/Databases/Vitrak1.gdb", "prefix/config/Orvel/Vitrak.ini",
                                 "prefix/full/someone-elses", "menu/se.orvel.kvistra.desktop", "menu/other.desktop",
                                 "outside/precious", "outside/lib/kvistra/vitrak"})
            write(QString::fromLatin1(file));
    }
    void write(const QString& below) const
    {
        // mkpath makes the parent folders first; QFileInfo::path is the folder part of the file's
        // path.
        QDir().mkpath(QFileInfo(at(below)).path());
        QFile f(at(below));
        // A failed QVERIFY here returns only from write, but the failure is still recorded against
        // the running test.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    TRemovalBounds bounds() const
    {
        TRemovalBounds b;
        b.prefix = prefix();
        b.desktopFolders << at(QStringLiteral("menu"));
        b.protectedFolders << at(QStringLiteral("prefix/share/Orvel/Vitrak/Databases/"))
                           << at(QStringLiteral("prefix/config/Orvel"));
        b.protectedFiles << at(QStringLiteral("prefix/config/Orvel/Vitrak.ini"));
        return b;
    }
    // Every file, folder and link below the tree, links marked.
    QStringList entries() const
    {
        QStringList found;
        // System is what makes QDir list broken links. Without FollowSymlinks the iterator does
        // not descend through a link, so a link to outside/ shows up once and its target's
        // contents are not listed twice.
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // A link is marked with a trailing '@', so "prefix/escape@" means the link itself and
            // not a folder.
            found << QDir(dir.path()).relativeFilePath(path) + (QFileInfo(path).isSymLink() ? QStringLiteral("@") : QString());
        }
        // Sorting keeps the comparison independent of the order the file system returns entries
        // in.
        found.sort();
        return found;
    }
};

// "file:below" or "folder:below", with $ for the tree's own folder, so that rows can name paths
// outside the tree's parts.
TInstallManifest manifestOf(const Tree& tree, const QStringList& lines)
{
    QString text;
    // line is taken by value so that replace can change it; "file:$/outside/precious" becomes
    // "file", a tab, the temporary folder plus "/outside/precious", then a newline.
    for (QString line : lines)
        text += line.replace(QLatin1Char('$'), tree.dir.path()).replace(QLatin1Char(':'), QLatin1Char('\t')) +
                QLatin1Char('\n');
    return ParseManifest(text);
}
} // namespace

class TstRemoval : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A list that names things the installation did not write removes nothing of them; what the
    // installation wrote still goes, and the uninstallation is reported incomplete.
    void hostileListsRemoveNothingElse_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("links");   // "link=target", made before the removal
        QTest::addColumn<QStringList>("removed"); // tree entries that are gone afterwards
        QTest::addColumn<bool>("complete");

        const QStringList ours{"file:$/prefix/lib/kvistra/vitrak", "file:$/menu/se.orvel.kvistra.desktop"};
        // The same two files as in ours, written as relative tree entries in sorted order, as
        // entries() lists them.
        const QStringList ourFiles{"menu/se.orvel.kvistra.desktop", "prefix/lib/kvistra/vitrak"};
        QTest::newRow("the installation's own files")
            << ours << QStringList{} << ourFiles << true;
        QTest::newRow("a file outside the prefix")
            << (ours + QStringList{"file:$/outside/precious"}) << QStringList{} << ourFiles << false;
        // Neither path exists; they only start with the prefix's spelling, so a plain
        // string-prefix test would wrongly treat them as inside.
        QTest::newRow("the same prefix name with more after it")
            << QStringList{"file:$/prefix-other/x", "folder:$/prefix2"} << QStringList{} << QStringList{} << false;
        QTest::newRow("climbing out with ..")
            << QStringList{"file:$/prefix/lib/kvistra/../../../outside/precious"} << QStringList{} << QStringList{} << false;
        QTest::newRow("a relative path")
            << QStringList{"file:outside/precious", "file:prefix/lib/kvistra/uninstall"} << QStringList{} << QStringList{}
            << false;
        QTest::newRow("a doubled separator")
            << QStringList{"file:$/prefix//lib/kvistra/uninstall"} << QStringList{} << QStringList{} << false;
        QTest::newRow("a link to a file outside is removed as a link")
            << QStringList{"file:$/prefix/lib/kvistra/link"} << QStringList{"prefix/lib/kvistra/link=outside/precious"}
            << QStringList{"prefix/lib/kvistra/link@"} << true;
        QTest::newRow("a link to a diary is removed as a link")
            << QStringList{"file:$/menu/diary"} << QStringList{"menu/diary=prefix/share/Orvel/Vitrak/Databases/Vitrak1.gdb"}
            << QStringList{"menu/diary@"} << true;
        // Both files are reached through the link prefix/escape, which points at outside/, so
        // nothing may be removed.
        QTest::newRow("a linked folder on the way")
            << QStringList{"file:$/prefix/escape/precious", "file:$/prefix/escape/lib/kvistra/vitrak"}
            << QStringList{"prefix/escape=outside"} << QStringList{} << false;
        QTest::newRow("a linked folder listed as a folder is removed as a link")
            << QStringList{"folder:$/prefix/escape"} << QStringList{"prefix/escape=outside"}
            << QStringList{"prefix/escape@"} << true;
        // A folder that still holds files is kept without making the result incomplete.
        QTest::newRow("a folder that is not empty")
            << QStringList{"folder:$/prefix/full", "folder:$/menu"} << QStringList{} << QStringList{} << true;
        QTest::newRow("a folder listed as a file")
            << QStringList{"file:$/prefix/full"} << QStringList{} << QStringList{} << false;
        QTest::newRow("a diary in the prefix")
            << QStringList{"file:$/prefix/share/Orvel/Vitrak/Databases/Vitrak1.gdb", "folder:$/prefix/share/Orvel/Vitrak/Databases"}
            << QStringList{} << QStringList{} << false;
        QTest::newRow("the settings")
            << QStringList{"file:$/prefix/config/Orvel/Vitrak.ini", "folder:$/prefix/config/Orvel"} << QStringList{}
            << QStringList{} << false;
        QTest::newRow("lines that are no entries")
            << QStringList{"rm -rf $", "delete:$/outside/precious", "file"} << QStringList{} << QStringList{} << false;
        // Every row also checks afterwards that /etc/hostname still exists.
        QTest::newRow("the root folder")
            << QStringList{"folder:/", "file:/etc/hostname"} << QStringList{} << QStringList{} << false;
    }
    void hostileListsRemoveNothingElse()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, links);
        QFETCH(QStringList, removed);
        QFETCH(bool, complete);
        Tree tree;
        for (const QString& link : links) {
            const QStringList parts = link.split(QLatin1Char('='));
            // QFile::link takes the target first and the link name second; a row like "a=b" makes
            // a link at a that points to b.
            QVERIFY(QFile::link(tree.at(parts[1]), tree.at(parts[0])));
        }
        // The snapshot is taken after the links are made, so link entries count as present before
        // the removal.
        const QStringList before = tree.entries();

        const TRemovalResult result = RemoveInstalled(manifestOf(tree, lines), tree.bounds());

        QStringList expected = before;
        for (const QString& gone : removed)
            QVERIFY2(expected.removeOne(gone), qPrintable(gone));
        QCOMPARE(tree.entries(), expected);
        QCOMPARE(result.Complete(), complete);
        QVERIFY(QFile::exists(QStringLiteral("/etc/hostname")));
    }

    // Files first, then the folders the installation made, deepest first, each only when empty.
    void madeFoldersGoOnlyWhenEmpty()
    {
        Tree tree;
        const TInstallManifest manifest = manifestOf(
            tree, {"folder:$/prefix", "folder:$/prefix/lib", "folder:$/prefix/lib/kvistra", "file:$/prefix/lib/kvistra/vitrak",
                   "file:$/prefix/lib/kvistra/uninstall"});
        const TRemovalResult result = RemoveInstalled(manifest, tree.bounds());
        QVERIFY(result.Complete());
        // Once both files are gone, kvistra and then lib are empty and are removed, deepest first.
        // prefix still holds share, config and full, so it is the only kept folder.
        QVERIFY(!QFileInfo::exists(tree.at(QStringLiteral("prefix/lib"))));
        QCOMPARE(result.keptFolders, QStringList{tree.prefix()});
        QVERIFY(QFile::exists(tree.at(QStringLiteral("prefix/share/Orvel/Vitrak/Databases/Vitrak1.gdb"))));
    }

    void listRoundTrip()
    {
        // The space in "/a b" checks that paths with spaces survive the text form unchanged.
        const QList<TManifestEntry> entries{{TManifestEntry::Folder, QStringLiteral("/a b/lib")},
                                            {TManifestEntry::File, QStringLiteral("/a b/lib/vitrak")}};
        const TInstallManifest read = ParseManifest(ManifestText(entries));
        QCOMPARE(read.entries, entries);
        QVERIFY(read.unreadable.isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TstRemoval)
#include "tst_removal.moc"
