/*
 * Tests the rules LibraryLoads uses to spot ICU library names, to decide which of them are refused
 * before any search, and to collect the ICU names found in library folders, then starts the engine
 * in this process to check that it gets its ICU with no failed load. The name rules are fed fixed
 * names and folder lists. The last two tests depend on the machine's installed libraries and skip
 * what they can't check.
 */
#include "Database.h"
#include "LibraryLoads.h"
#include "TestDiary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Converts for LibraryLoads' std::string interface while keeping the order, so expected lists must
// already be in the order the function returns.
std::vector<std::string> names(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& name : list)
        out.push_back(name.toStdString());
    return out;
}
} // namespace

class TstLibraryLoads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void icuNamesAreTheEnginesPlainNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("icu");
        QTest::newRow("common library, new numbering") << "libicuuc.so.72" << true;
        QTest::newRow("collation library") << "libicui18n.so.72" << true;
        QTest::newRow("major and minor with underscore") << "libicuuc.so.7_2" << true;
        QTest::newRow("old two-digit name") << "libicuuc.so.48" << true;
        // Only a bare file name of the common or collation library followed by a version is
        // accepted; the rows without a version, with any folder part, or naming the data library
        // or another library are not, while the last row expects text after the version to be
        // accepted too.
        QTest::newRow("no version") << "libicuuc.so." << false;
        QTest::newRow("development link") << "libicuuc.so" << false;
        QTest::newRow("with a folder") << "/opt/fb/lib/libicuuc.so.63" << false;
        QTest::newRow("relative folder") << "lib/libicuuc.so.63" << false;
        QTest::newRow("ICU data library") << "libicudata.so.72" << false;
        QTest::newRow("another library") << "libfbclient.so.2" << false;
        QTest::newRow("longer prefix") << "libicuuc.so.72.so" << true;
    }
    void icuNamesAreTheEnginesPlainNames()
    {
        QFETCH(QString, file);
        QFETCH(bool, icu);
        QCOMPARE(LibraryLoads::IsIcuName(file.toUtf8().constData()), icu);
    }

    void onlyNamesNoFolderHoldsAreRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<bool>("refused");
        const QStringList installed{"libicui18n.so.72", "libicuuc.so.72"};
        QTest::newRow("the installed version") << "libicuuc.so.72" << installed << false;
        QTest::newRow("the installed collation library") << "libicui18n.so.72" << installed << false;
        // A plain ICU name is refused when installed names are known and it isn't among them as
        // spelt: the underscore spelling of an installed version is refused.
        QTest::newRow("a version not installed") << "libicuuc.so.5" << installed << true;
        QTest::newRow("the installed version spelt another way") << "libicuuc.so.7_2" << installed << true;
        // With no installed names known nothing is refused, and names that aren't plain ICU names,
        // full paths included, never are.
        QTest::newRow("nothing found: the engine searches itself") << "libicuuc.so.5" << QStringList() << false;
        QTest::newRow("not an ICU name") << "libfoo.so.1" << installed << false;
        QTest::newRow("a full path is never refused") << "/usr/lib/libicuuc.so.5" << installed << false;
        QTest::newRow("two versions installed") << "libicuuc.so.63"
                                                << QStringList{"libicuuc.so.63", "libicuuc.so.72"} << false;
    }
    void onlyNamesNoFolderHoldsAreRefused()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, present);
        QFETCH(bool, refused);
        // The list is sorted before the call, the same name order that IcuNamesIn's result is
        // expected in.
        present.sort();
        QCOMPARE(LibraryLoads::RefusedWithoutSearch(file.toUtf8().constData(), names(present)), refused);
    }

    void theFoldersAreReadForIcuNamesOnly()
    {
        QTemporaryDir a;
        QTemporaryDir b;
        // Folder a mixes one ICU name with a development link, the data library and an unrelated
        // library; folder b repeats libicuuc.so.72.
        for (const QString& file : {QStringLiteral("libicuuc.so.72"), QStringLiteral("libicuuc.so"),
                                    QStringLiteral("libicudata.so.72"), QStringLiteral("libz.so.1")})
            QVERIFY(QFile(a.filePath(file)).open(QIODevice::WriteOnly));
        for (const QString& file : {QStringLiteral("libicui18n.so.72"), QStringLiteral("libicuuc.so.72")})
            QVERIFY(QFile(b.filePath(file)).open(QIODevice::WriteOnly));
        // A folder that doesn't exist is passed as well and must be passed over; the result holds
        // each of the two plain ICU names once, sorted.
        const auto found = LibraryLoads::IcuNamesIn({a.path().toStdString(), b.path().toStdString(), "/finns/inte"});
        QCOMPARE(found, names({QStringLiteral("libicui18n.so.72"), QStringLiteral("libicuuc.so.72")}));
    }

    void theSystemsIcuIsAmongTheFolders()
    {
        const auto found = LibraryLoads::IcuNamesIn(LibraryLoads::LibraryFolders());
        if (found.empty())
            QSKIP("no ICU library on this machine");
        // rfind with start 0 tests whether a name begins with the common library's prefix.
        QVERIFY(std::any_of(found.begin(), found.end(), [](const std::string& n) { return n.rfind("libicuuc.so.", 0) == 0; }));
    }

    // The engine starts in this process with the program's dlopen in front of the loader: it
    // finds its ICU on the first request that names an installed version, and the diary works
    // with text that needs it.
    void theEngineFindsItsIcuWithoutAFailedLoad()
    {
        TestDiary diary;
        TQuery q(diary.Db());
        q.SQL() << QStringLiteral("select upper(cast('åäö sträcka' as varchar(20) character set utf8)) as T")
                << QStringLiteral("from RDB$DATABASE");
        q.Open();
        // The text is checked before the skip below, so it is tested even where the folders hold
        // no ICU.
        QCOMPARE(q.FieldAsString(QStringLiteral("T")), QStringLiteral("ÅÄÖ STRÄCKA"));
        if (LibraryLoads::IcuNamesIn(LibraryLoads::LibraryFolders()).empty())
            QSKIP("no ICU library on this machine");
        // No load may have failed, yet at least one request was refused, so the refusal rule was
        // used on the way to an installed version.
        QCOMPARE(LibraryLoads::FailedCount(), 0);
        QVERIFY(LibraryLoads::RefusedCount() > 0);
    }
};

QTEST_GUILESS_MAIN(TstLibraryLoads)
#include "tst_libraryloads.moc"
