#include "Database.h"
#include "ImportWindow.h"
#include "Pulses.h"
#include "TestDiary.h"
#include "TrackGenerator.h"
#include "VitrakHelp.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace
{
int Count(TDatabase* db, const QString& sql)
{
    TQuery q(db);
    q.SQL() << sql;
    q.Open();
    return q.Fields(0).toInt();
}

const QHash<QString, QString> Names = {{QStringLiteral("RUN"), QStringLiteral("Löpning")},
                                       {QStringLiteral("BIK"), QStringLiteral("Cykling")},
                                       {QStringLiteral("SKI"), QStringLiteral("Längdskidor")},
                                       {QStringLiteral("SWI"), QStringLiteral("Simning")},
                                       {QStringLiteral("INL"), QStringLiteral("Inlines")}};

QTreeWidgetItem* Row(QTreeWidget* tree, const QString& file, int session = -1)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == file)
            return session < 0 ? tree->topLevelItem(i) : tree->topLevelItem(i)->child(session);
    return nullptr;
}

// A folder of the files a person brings home: a run, the same run again from the phone, a
// broken watch file and a rowing session the program has no kind for.
struct TFolder {
    QTemporaryDir dir;
    QStringList paths;
    TFolder()
    {
        TGenTrack run;
        run.Laps = {{1200, 4000}, {1200, 4000}, {1200, 4000}};
        TGenTrack phone = run;
        phone.Start += 20;
        TGenTrack row;
        row.Sport = QStringLiteral("rowing");
        row.Start += 86400;
        QByteArray broken = MakeFit(run);
        broken.chop(30);
        add(QStringLiteral("klocka.fit"), MakeFit(run));
        add(QStringLiteral("telefon.gpx"), MakeGpx(phone));
        add(QStringLiteral("trasig.fit"), broken);
        add(QStringLiteral("rodd.fit"), MakeFit(row));
    }
    void add(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        paths << f.fileName();
    }
};
// Shows the window over the run and its copy from the phone and ticks the copy with the space bar.
void TickTheCopy(TfrmImport& window, const TFolder& folder, QTreeWidgetItem*& copy)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Load(folder.paths.mid(0, 2));
    QTreeWidget* tree = window.tvPreview;
    copy = Row(tree, QStringLiteral("telefon.gpx"), 0);
    QVERIFY(copy);
    tree->setFocus();
    tree->setCurrentItem(copy);
    QTest::keyClick(tree, Qt::Key_Space);
    QCOMPARE(copy->checkState(0), Qt::Checked);
}
} // namespace

class TestImportWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The preview marks the duplicate and leaves it out, names the broken file's fault and asks for
    // the rowing session's kind; the person picks a kind with the keys, ticks nothing more and
    // imports; the report says per file what happened, and the diary holds exactly that.
    void previewChooseImportReport()
    {
        TestDiary diary;
        TPulses pulses;
        pulses.SetDatabase(diary.Db());
        pulses.Load();
        TPlanSettings settings;
        settings.Now = 4000000000;
        TFolder folder;
        TfrmImport window(TTrackImporter(diary.Db(), nullptr, &pulses), settings, Names);
        TSportMap saved;
        bool sportsSaved = false;
        window.OnSportsChosen = [&](const TSportMap& m) {
            saved = m;
            sportsSaved = true;
        };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.Load(folder.paths);

        QTreeWidget* tree = window.tvPreview;
        QCOMPARE(Row(tree, QStringLiteral("klocka.fit"), 0)->checkState(0), Qt::Checked);
        QCOMPARE(Row(tree, QStringLiteral("klocka.fit"), 0)->text(1), QStringLiteral("Löpning"));
        QCOMPARE(Row(tree, QStringLiteral("klocka.fit"), 0)->text(6), QStringLiteral("2"));
        QCOMPARE(Row(tree, QStringLiteral("telefon.gpx"), 0)->checkState(0), Qt::Unchecked);
        QCOMPARE(Row(tree, QStringLiteral("telefon.gpx"), 0)->text(7), QStringLiteral("finns redan"));
        QCOMPARE(Row(tree, QStringLiteral("trasig.fit"))->text(7),
                 QStringLiteral("trasig FIT-fil: filen slutar mitt i en post"));
        QCOMPARE(Row(tree, QStringLiteral("rodd.fit"), 0)->checkState(0), Qt::Unchecked);
        QCOMPARE(Row(tree, QStringLiteral("rodd.fit"), 0)->text(7), QStringLiteral("okänd sport: rowing"));

        // "C" on the chooser picks "Cykling" as typing does in any list.
        QComboBox* chooser = window.SportChooser(QStringLiteral("rowing"));
        QVERIFY(chooser);
        chooser->setFocus();
        QTest::keyClicks(chooser, QStringLiteral("C"));
        QTest::qWait(20);
        QCOMPARE(Row(tree, QStringLiteral("rodd.fit"), 0)->text(1), QStringLiteral("Cykling"));
        QCOMPARE(Row(tree, QStringLiteral("rodd.fit"), 0)->checkState(0), Qt::Checked);
        QCOMPARE(window.lblSummary->text(),
                 QStringLiteral("4 filer med 3 pass: 2 valda för import, 1 finns redan; 1 fil kan inte läsas."));

        QTest::mouseClick(window.btnImport, Qt::LeftButton);
        QVERIFY(sportsSaved);
        QCOMPARE(saved.CodeOf(QStringLiteral("rowing")), QStringLiteral("BIK"));
        QTreeWidget* report = window.tvReport;
        QVERIFY(report->isVisible());
        QCOMPARE(Row(report, QStringLiteral("klocka.fit"))->text(1), QStringLiteral("1 pass sparat"));
        QCOMPARE(Row(report, QStringLiteral("telefon.gpx"))->text(1),
                 QStringLiteral("inget sparat: passet finns redan i dagboken"));
        QCOMPARE(Row(report, QStringLiteral("trasig.fit"))->text(1),
                 QStringLiteral("trasig FIT-fil: filen slutar mitt i en post"));
        QCOMPARE(Row(report, QStringLiteral("rodd.fit"))->text(1), QStringLiteral("1 pass sparat"));
        QCOMPARE(window.lblSummary->text(), QStringLiteral("2 pass sparade från 2 av 4 filer."));
        QCOMPARE(Count(diary.Db(), QStringLiteral("select count(*) from Running")), 1);
        QCOMPARE(Count(diary.Db(), QStringLiteral("select count(*) from Biking")), 1);
        QCOMPARE(window.StoredNrs().size(), 2);
        QCOMPARE(window.btnImport->text(), QStringLiteral("&Stäng"));
        QTest::mouseClick(window.btnImport, Qt::LeftButton);
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    // The person ticks the duplicate with the space bar; both copies are then stored.
    void tickDuplicate()
    {
        TestDiary diary;
        TPlanSettings settings;
        settings.Now = 4000000000;
        TFolder folder;
        TfrmImport window(TTrackImporter(diary.Db(), nullptr, nullptr), settings, Names);
        QTreeWidgetItem* copy = nullptr;
        TickTheCopy(window, folder, copy);
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(window.btnImport, Qt::LeftButton);
        QCOMPARE(Row(window.tvReport, QStringLiteral("telefon.gpx"))->text(1), QStringLiteral("1 pass sparat"));
        QCOMPARE(Count(diary.Db(), QStringLiteral("select count(*) from Running")), 2);
    }

    // A sport whose kind is known still has its list: the person changes running to cycling with
    // the keys, every running session follows, the duplicate the person ticked stays ticked, and
    // the change is what gets stored and kept for the next import.
    void changeKnownKind()
    {
        TestDiary diary;
        TPlanSettings settings;
        settings.Now = 4000000000;
        TFolder folder;
        TfrmImport window(TTrackImporter(diary.Db(), nullptr, nullptr), settings, Names);
        TSportMap saved;
        window.OnSportsChosen = [&saved](const TSportMap& m) { saved = m; };
        QTreeWidgetItem* copy = nullptr;
        TickTheCopy(window, folder, copy);
        if (QTest::currentTestFailed())
            return;
        QTreeWidget* tree = window.tvPreview;

        QComboBox* chooser = window.SportChooser(QStringLiteral("running"));
        QVERIFY(chooser);
        QCOMPARE(chooser->currentText(), QStringLiteral("Löpning"));
        chooser->setFocus();
        QTest::keyClicks(chooser, QStringLiteral("C"));
        QTest::qWait(20);
        for (const QString& file : {QStringLiteral("klocka.fit"), QStringLiteral("telefon.gpx")}) {
            QCOMPARE(Row(tree, file, 0)->text(1), QStringLiteral("Cykling"));
            QCOMPARE(Row(tree, file, 0)->checkState(0), Qt::Checked);
        }
        QCOMPARE(Row(tree, QStringLiteral("telefon.gpx"), 0)->text(7), QStringLiteral("finns redan"));
        QCOMPARE(window.SportChooser(QStringLiteral("running"))->currentText(), QStringLiteral("Cykling"));

        QTest::mouseClick(window.btnImport, Qt::LeftButton);
        QCOMPARE(saved.CodeOf(QStringLiteral("running")), QStringLiteral("BIK"));
        QCOMPARE(Count(diary.Db(), QStringLiteral("select count(*) from Biking")), 2);
        QCOMPARE(Count(diary.Db(), QStringLiteral("select count(*) from Running")), 0);
    }

    // F1 asks for the window's own page.
    void helpTopic()
    {
        TestDiary diary;
        TfrmImport window(TTrackImporter(diary.Db(), nullptr, nullptr), TPlanSettings(), Names);
        int asked = 0;
        window.OnHelp = [&asked] { ++asked; };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_F1);
        QCOMPARE(asked, 1);
        QTest::mouseClick(window.btnHelp, Qt::LeftButton);
        QCOMPARE(asked, 2);
        QCOMPARE(THelp::TopicAddress(TfrmImport::HelpTopic), QStringLiteral("import.htm"));
    }

    // With nothing chosen there is nothing to import, and Avbryt closes without storing.
    void cancelStoresNothing()
    {
        TestDiary diary;
        TPlanSettings settings;
        settings.Now = 4000000000;
        TFolder folder;
        TfrmImport window(TTrackImporter(diary.Db(), nullptr, nullptr), settings, Names);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.Load(folder.paths.mid(2));
        QVERIFY(!window.btnImport->isEnabled());
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(Count(diary.Db(), QStringLiteral("select count(*) from TrainingSession")), 0);
    }
};

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
