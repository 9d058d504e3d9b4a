#include "ActExport.h"
#include "ClasshieGolf.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "DiaryGenerator.h"
#include "TestAppDiary.h"

#include <QDate>
#include <QStringEncoder>
#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

const QString Title = QStringLiteral("Exporterat ifrån Kvistra 2.3.0");
const QString Today = QStringLiteral("2024-06-30");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A diary with a session of every family: runs with laps and zone values, a time session, a game,
// a distance session, a golf round with its card, workouts with and without a program, a body
// measurement, an "other" session and a weight check. Texts carry the characters an export must
// treat with care.
class ExportDiary : public TestAppDiary
{
public:
    ExportDiary()
    {
        zoneLow = AddZone(120, 140);
        zoneHigh = AddZone(150, 170);
        const qint32 bench = app->AddExercise(QStringLiteral("Bänkpress"));
        const qint32 squat = app->AddExercise(QStringLiteral("Knäböj <tung>"));
        app->SaveExercises();
        program = app->AddExerciseProgram(QStringLiteral("Bas & styrka"), QString());
        TProgramExerciseIds ids;
        ids[0] = QString::number(bench);
        ids[1] = QString::number(squat);
        app->SetProgramExercises(program, ids);
        app->SaveExercisePrograms();

        // Runs: one with laps and zone values, one without either.
        {
            auto* run = timeDistance(QStringLiteral("Löpning"), QStringLiteral("2024-05-01"),
                                     QStringLiteral("Café \"Åsen\" <€>"), QStringLiteral("45.30"), QStringLiteral("10"));
            const QStringList times = {QStringLiteral("14.00"), QStringLiteral("29.10"), QStringLiteral("40.00")};
            const QStringList distances = {QStringLiteral("3"), QStringLiteral("6.5"), QStringLiteral("9")};
            run->SetLaps(&times, &distances);
            const QList<int> zones = {zoneHigh, zoneLow};
            const QList<int> values = {20, 60};
            run->SetZoneValues(&zones, &values);
            run->SetMain(run->GetDate(), run->GetPlace(), QStringLiteral("Tungt\tpå slutet;\r\nkallt: ja, € och 😀"),
                         QStringLiteral("72.5"));
            run->SetPulse(QStringLiteral("48"), QStringLiteral("151"), QStringLiteral("178"));
            run->SetCalories(QStringLiteral("640"));
            run->SetWeather(2, 3, QStringLiteral("4.5"));
            run->SetTemperature(QStringLiteral("12.5"));
            run->SetRest(1, QStringLiteral("7.5"));
            run->SetKindComment(QStringLiteral("Nya skor"));
            save(run);
        }
        save(timeDistance(QStringLiteral("Löpning"), QStringLiteral("2024-05-02"), QStringLiteral("Hemma"),
                          QStringLiteral("30.00"), QStringLiteral("5")));
        {
            auto* tennis = static_cast<TTimeActivity*>(session(QStringLiteral("Tennis"), QStringLiteral("2024-05-03"),
                                                               QStringLiteral("Hallen")));
            tennis->SetDuration(QStringLiteral("60.00"));
            save(tennis);
        }
        {
            auto* game = static_cast<TGame*>(session(QStringLiteral("Innebandy"), QStringLiteral("2024-05-04"),
                                                     QStringLiteral("Arenan")));
            game->SetDuration(QStringLiteral("90.00"));
            game->SetGame(2, QStringLiteral("AIK & <Djurgården>"));
            save(game);
        }
        {
            auto* trek = static_cast<TDistanceActivity*>(session(QStringLiteral("Vandring"),
                                                                 QStringLiteral("2024-05-05"), QStringLiteral("Fjället")));
            trek->SetDistance(QStringLiteral("12.5"));
            save(trek);
        }
        {
            auto* round = static_cast<TGolf*>(session(QStringLiteral("Golf"), QStringLiteral("2024-05-06"),
                                                      QStringLiteral("Banan")));
            TGolfHoles holes;
            for (int h = 0; h < 18; ++h) {
                holes[size_t(h)] = {QString::number(h % 3 + 3), QString::number(300 + h), QString::number(h + 1),
                                    QString::number(h % 3 + 4), QStringLiteral("2"), QStringLiteral("2")};
            }
            round->SetRound(QStringLiteral("72"), QStringLiteral("90"), true, holes, QStringLiteral("36"),
                            QStringLiteral("2"), QStringLiteral("36"), QStringLiteral("128"), QStringLiteral("71.5"),
                            QStringLiteral("17.8"), QStringLiteral("18.2"));
            round->SetKindComment(QStringLiteral("Blåsigt\nmen fint"));
            save(round);
        }
        {
            auto* workout = static_cast<TWorkout*>(session(QStringLiteral("Styrketräning"),
                                                           QStringLiteral("2024-05-07"), QStringLiteral("Gymmet")));
            TWorkoutRows rows;
            rows[0] = {QString(), QStringLiteral("3x10"), QStringLiteral("60")};
            rows[1] = {QString(), QStringLiteral("3x8"), QStringLiteral("80")};
            rows[15] = {QStringLiteral("Chins"), QStringLiteral("3x6"), QString()};
            workout->SetRows(rows);
            workout->SetProgram(QString::number(program));
            save(workout);
        }
        {
            auto* workout = static_cast<TWorkout*>(session(QStringLiteral("Styrketräning"),
                                                           QStringLiteral("2024-05-08"), QStringLiteral("Gymmet")));
            TWorkoutRows rows;
            rows[0] = {QString(), QStringLiteral("2x12"), QStringLiteral("20")};
            rows[3] = {QString(), QStringLiteral("4x5"), QString()};
            rows[16] = {QStringLiteral("Plankan"), QStringLiteral("3x1"), QString()};
            rows[17] = {QStringLiteral("Chins"), QStringLiteral("2x5"), QStringLiteral("5")};
            workout->SetRows(rows);
            save(workout);
        }
        {
            auto* measure = static_cast<TCardioMeasure*>(session(QStringLiteral("Konditionsmätning"),
                                                                 QStringLiteral("2024-05-09"), QString()));
            measure->SetMeasure(QStringLiteral("48.5"));
            measure->SetGirths(QStringLiteral("38"), QStringLiteral("118"), QStringLiteral("38.5"),
                               QStringLiteral("58"), QStringLiteral("98"), QStringLiteral("84"),
                               QStringLiteral("29"), QStringLiteral("34"), QStringLiteral("102"));
            save(measure);
        }
        {
            auto* other = static_cast<TOther*>(session(QStringLiteral("Övrig"), QStringLiteral("2024-05-10"),
                                                       QStringLiteral("Klippan")));
            other->SetOtherActivity(QStringLiteral("Klättring <inne>"));
            save(other);
        }
        {
            TActivity* weight = session(QStringLiteral("Viktmätning"), QStringLiteral("2024-05-11"), QString());
            weight->SetMain(weight->GetDate(), QString(), QString(), QStringLiteral("71.8"));
            save(weight);
        }
    }

    // The kinds in the order the sessions were made, so a search lists them in that order.
    static QStringList Kinds()
    {
        return {QStringLiteral("Löpning"),       QStringLiteral("Tennis"),        QStringLiteral("Innebandy"),
                QStringLiteral("Vandring"),      QStringLiteral("Golf"),          QStringLiteral("Styrketräning"),
                QStringLiteral("Konditionsmätning"), QStringLiteral("Övrig"),     QStringLiteral("Viktmätning")};
    }

    // The result list as a search leaves it: every session listed with its result row only.
    QList<int> Search()
    {
        QList<int> found;
        app->SearchActivities(Kinds(), TSearchParams{}, found);
        return found;
    }
    // Then each listed session loaded whole, one at a time, as the edit page loads one.
    void SearchAndLoad()
    {
        for (int nr : Search())
            app->ReloadActivity(nr);
    }

    qint32 zoneLow = 0;
    qint32 zoneHigh = 0;
    qint32 program = 0;

private:
    TActivity* session(const QString& kind, const QString& date, const QString& place)
    {
        TActivity* s = app->GetActivity(app->NewActivity(kind));
        s->SetMain(date, place, QString(), QString());
        return s;
    }
    TTimeDistanceActivity* timeDistance(const QString& kind, const QString& date, const QString& place,
                                        const QString& duration, const QString& distance)
    {
        auto* s = static_cast<TTimeDistanceActivity*>(session(kind, date, place));
        s->SetDuration(duration);
        s->SetDistance(distance);
        return s;
    }
    void save(TActivity* s) { app->SaveActivity(s->GetSessionNr()); }
};

} // namespace

class TstActExport : public QObject
{
    Q_OBJECT
private:
    // The exporter the app object owns, run with a pinned date through the app's own references.
    static QByteArray exportOf(TVitrakApp* app, bool html, int separator = 0, bool replace = false,
                               const QString& replacement = QString(), int* columns = nullptr);

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden)); }

    // The whole file, byte for byte. A search lists sessions with their result rows only; the
    // export must write them as if each had been loaded whole.
    void goldenFiles_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("golden");
        QTest::newRow("text, sessions loaded one by one") << false << true << "export.txt";
        QTest::newRow("text, sessions as a search lists them") << false << false << "export.txt";
        QTest::newRow("html, sessions loaded one by one") << true << true << "export.htm";
        QTest::newRow("html, sessions as a search lists them") << true << false << "export.htm";
    }
    void goldenFiles()
    {
        QFETCH(bool, html);
        QFETCH(bool, loaded);
        QFETCH(QString, golden);
        ExportDiary d;
        if (loaded)
            d.SearchAndLoad();
        else
            d.Search();
        const QByteArray bytes = exportOf(d.app, html);
        const QString path = QStringLiteral(KVISTRA_GOLDEN_DIR "/") + golden;
        if (qEnvironmentVariableIsSet("KVISTRA_UPDATE_GOLDEN") && loaded) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const QByteArray expected = readAll(path);
        QVERIFY2(!expected.isEmpty(), qPrintable(path));
        if (bytes != expected) {
            const QList<QByteArray> got = bytes.split('\n');
            const QList<QByteArray> want = expected.split('\n');
            for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i)
                QCOMPARE(got.value(i), want.value(i));
        }
        QCOMPARE(bytes, expected);
    }

    // Every line has as many cells as the header has titles, whatever kinds the result mixes.
    void everyLineHasTheHeadersCells_data()
    {
        QTest::addColumn<int>("separator");
        QTest::addColumn<QByteArray>("cell");
        QTest::newRow("tab") << 0 << QByteArray("\t");
        QTest::newRow("semicolon") << 1 << QByteArray(";");
        QTest::newRow("colon") << 2 << QByteArray(":");
        QTest::newRow("comma") << 3 << QByteArray(",");
    }
    void everyLineHasTheHeadersCells()
    {
        QFETCH(int, separator);
        QFETCH(QByteArray, cell);
        ExportDiary d;
        d.Search();
        int columns = 0;
        // Values holding the separator would add cells; they are replaced here.
        const QList<QByteArray> lines = exportOf(d.app, false, separator, true, QStringLiteral("_"), &columns).split('\n');
        QCOMPARE(lines.size(), 3 + 1 + d.app->ResultCount() + 1); // title, date, blank; header; rows; after the last CRLF
        for (qsizetype i = 3; i < lines.size() - 1; ++i) {
            QVERIFY2(lines[i].endsWith('\r'), lines[i].constData());
            QCOMPARE(lines[i].count(cell) + 1, columns);
        }
    }

    // A value holding the separator keeps it unless replacing is on; an empty replacement removes it.
    void separatorsInsideValues_data()
    {
        QTest::addColumn<int>("separator");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QByteArray>("commentCell");
        QTest::newRow("tab kept") << 0 << false << "" << QByteArray("a\tb;c,d:e");
        QTest::newRow("tab replaced") << 0 << true << " " << QByteArray("a b;c,d:e");
        QTest::newRow("tab removed") << 0 << true << "" << QByteArray("ab;c,d:e");
        QTest::newRow("semicolon replaced") << 1 << true << "." << QByteArray("a\tb.c,d:e");
        QTest::newRow("colon replaced") << 2 << true << "-" << QByteArray("a\tb;c,d-e");
        QTest::newRow("comma replaced by two") << 3 << true << "<>" << QByteArray("a\tb;c<>d:e");
    }
    void separatorsInsideValues()
    {
        QFETCH(int, separator);
        QFETCH(bool, replace);
        QFETCH(QString, replacement);
        QFETCH(QByteArray, commentCell);
        TestAppDiary d;
        const int nr = d.app->NewActivity(QStringLiteral("Viktmätning"));
        d.app->GetActivity(nr)->SetMain(QStringLiteral("2024-01-02"), QString(), QStringLiteral("a\tb;c,d:e"), QString());
        d.app->SaveActivity(nr);
        const QByteArray row = exportOf(d.app, false, separator, replace, replacement).split('\n').value(4);
        const QByteArray sep = QByteArray("\t;:,").mid(separator, 1);
        // The comment is the last cell but one; the kind comment after it is empty.
        QVERIFY2(row.endsWith(QByteArray(sep + commentCell + sep + "\r")), row.constData());
    }

    // A result of runs: Datum, Aktivitet, Plats, Distans, Tid, speed, km time, 4 x 3 lap columns
    // and the 13 common ones; a run without laps gets all 12 lap cells empty.
    void runsOnlyWithThreeLaps()
    {
        TestAppDiary d;
        d.AddSession(QStringLiteral("Löpning"), QStringLiteral("2024-03-01"), QStringLiteral("30.00"),
                     QStringLiteral("6"));
        const int nr = d.app->NewActivity(QStringLiteral("Löpning"));
        auto* run = static_cast<TTimeDistanceActivity*>(d.app->GetActivity(nr));
        run->SetMain(QStringLiteral("2024-03-02"), QStringLiteral("Spåret"), QString(), QString());
        run->SetDuration(QStringLiteral("30.00"));
        run->SetDistance(QStringLiteral("6"));
        const QStringList times = {QStringLiteral("10.00"), QStringLiteral("20.00"), QStringLiteral("25.00")};
        const QStringList distances = {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")};
        run->SetLaps(&times, &distances);
        d.app->SaveActivity(nr);
        QList<int> found;
        d.app->SearchActivities({QStringLiteral("Löpning")}, TSearchParams{}, found);
        int columns = 0;
        const QList<QByteArray> html = exportOf(d.app, true, 0, false, QString(), &columns).split('\n');
        QCOMPARE(columns, 32);
        QVERIFY(html.contains("<table border=1 cols=32>\r"));
        const QList<QByteArray> text = exportOf(d.app, false).split('\n');
        const QList<QByteArray> withoutLaps = text.value(4).split('\t');
        QCOMPARE(withoutLaps.size(), 32);
        QCOMPARE(withoutLaps.mid(7, 12), QList<QByteArray>(12, QByteArray()));
        QCOMPARE(text.value(5).split('\t').mid(7, 4),
                 (QList<QByteArray>{"2.00", "4.00", "5.00", QByteArray()}.mid(0, 3) << "10.00"));
    }

    // A generated diary of every kind: the sessions as a search lists them give the file they give
    // loaded whole, and each HTML row holds the cells of its text row, an empty one as a line break.
    void generatedDiary_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 3") << quint32(3);
        QTest::newRow("seed 8") << quint32(8);
    }
    void generatedDiary()
    {
        QFETCH(quint32, seed);
        TestAppDiary d;
        TGenDiaryOptions options;
        options.Sessions = 400;
        options.Seed = seed;
        GenerateDiary(d.app->Database(), options);
        // Opened again, so the program holds the zones the generated sessions name.
        d.app->CloseDiary();
        d.app->OpenDiary();
        QStringList kinds;
        d.app->GetActivityNames(&kinds);
        QList<int> found;
        d.app->SearchActivities(kinds, TSearchParams{}, found);
        QCOMPARE(found.size(), 400);
        const QByteArray text = exportOf(d.app, false);
        const QByteArray html = exportOf(d.app, true);
        for (int nr : found)
            d.app->ReloadActivity(nr);
        QCOMPARE(exportOf(d.app, false), text);
        QCOMPARE(exportOf(d.app, true), html);

        // Nothing in the generated texts is escaped in HTML, so the rows can be told from the text's.
        for (const char c : {'<', '>', '&'})
            QVERIFY(!text.contains(c));
        const QList<QByteArray> textLines = text.split('\n');
        const QList<QByteArray> htmlLines = html.split('\n');
        const qsizetype firstHtmlRow = htmlLines.indexOf(QByteArray("</th></tr></thead>\r")) < 0
                                           ? 15 : htmlLines.indexOf(QByteArray("</th></tr></thead>\r")) + 1;
        for (int i = 0; i < found.size(); ++i) {
            QByteArray expected = "<tr>";
            for (const QByteArray& cell : textLines.value(4 + i).chopped(1).split('\t'))
                expected += "<td nowrap=\"1\">" + (cell.isEmpty() ? QByteArray("<br/>") : cell) + "</td>";
            expected += "</tr>\r";
            QCOMPARE(htmlLines.value(firstHtmlRow + i), expected);
        }
    }

    // A session comment of any length comes out whole, however the diary hands it over.
    void longSessionComments_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("short") << 40;
        QTest::newRow("just within a plain text") << 2000;
        QTest::newRow("just beyond") << 2001;
        QTest::newRow("long") << 9000;
    }
    void longSessionComments()
    {
        QFETCH(int, length);
        QString comment;
        for (int i = 0; comment.size() < length; ++i)
            comment += QChar(u"aåb"[i % 3]);
        TestAppDiary d;
        const int nr = d.app->NewActivity(QStringLiteral("Viktmätning"));
        d.app->GetActivity(nr)->SetMain(QStringLiteral("2024-01-02"), QString(), comment, QString());
        d.app->SaveActivity(nr);
        QList<int> found;
        d.app->SearchActivities({QStringLiteral("Viktmätning")}, TSearchParams{}, found);
        const QByteArray row = exportOf(d.app, false).split('\n').value(4);
        // The comment is the last cell but one; the kind comment after it is empty.
        QVERIFY2(row.endsWith(QByteArray("\t" + comment.toLatin1() + "\t\r")), row.right(60).constData());
    }

    // A typed text comes out in the row in the code page: what it lacks as "?" in text and as a
    // numeric reference in HTML, where the characters of markup are escaped as well.
    void typedTextInTheRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("html");
        QTest::newRow("euro and swedish letters") << QStringLiteral("€ och åÖ") << QByteArray("\x80 och \xE5\xD6")
                                                  << QByteArray("\x80 och \xE5\xD6");
        QTest::newRow("greek and cyrillic") << QStringLiteral("Ω ж") << QByteArray("? ?")
                                            << QByteArray("&#937; &#1078;");
        QTest::newRow("outside the basic plane") << QStringLiteral("a😀b") << QByteArray("a?b")
                                                 << QByteArray("a&#128512;b");
        QTest::newRow("C1 control") << QString(QChar(0x81)) << QByteArray("?") << QByteArray("&#129;");
        QTest::newRow("markup and quotes") << QStringLiteral("<b> & \"citat\" 'x'")
                                           << QByteArray("<b> & \"citat\" 'x'")
                                           << QByteArray("&lt;b&gt; &amp; \"citat\" 'x'");
        QTest::newRow("separators inside") << QStringLiteral("x;y,z:w") << QByteArray("x;y,z:w")
                                           << QByteArray("x;y,z:w");
    }
    void typedTextInTheRow()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, html);
        TestAppDiary d;
        const int nr = d.app->NewActivity(QStringLiteral("Viktmätning"));
        d.app->GetActivity(nr)->SetMain(QStringLiteral("2024-01-02"), typed, typed, QString());
        d.app->SaveActivity(nr);
        QList<int> found;
        d.app->SearchActivities({QStringLiteral("Viktmätning")}, TSearchParams{}, found);
        // The place is the third cell; the comment the last but one, before an empty kind comment.
        const QByteArray row = exportOf(d.app, false).split('\n').value(4);
        QVERIFY2(row.startsWith(QByteArray("2024-01-02\tViktm\xE4tning\t" + plain + "\t")), row.constData());
        QVERIFY2(row.endsWith(QByteArray("\t" + plain + "\t\r")), row.constData());
        const QByteArray page = exportOf(d.app, true);
        const QByteArray htmlRow = page.mid(page.indexOf("<tr><td"));
        const QByteArray cell = "<td nowrap=\"1\">";
        const QByteArray start = "<tr>" + cell + "2024-01-02</td>" + cell + "Viktm\xE4tning</td>" + cell + html + "</td>";
        QVERIFY2(htmlRow.startsWith(start), htmlRow.constData());
        const QByteArray end = cell + html + "</td>" + cell + "<br/></td></tr>\r\n</table>";
        QVERIFY2(htmlRow.contains(end), htmlRow.constData());
    }

    // An HTML row fills its empty cells with a line break. A value written as it is may itself
    // hold a "<"; the row comes out as the rule over the whole row gives it.
    void htmlRowWithRawAngle_data()
    {
        QTest::addColumn<QString>("reps");
        QTest::addColumn<QByteArray>("fragment");
        QTest::newRow("plain") << "3x10" << QByteArray("<td nowrap=\"1\">3x10</td><td nowrap=\"1\">60.0</td>");
        QTest::newRow("an end of cell") << "</td>" << QByteArray("<td nowrap=\"1\"><br/></td></td><td nowrap=\"1\">60.0</td>");
        QTest::newRow("a tag") << "3x<b>" << QByteArray("<td nowrap=\"1\">3x<b></td><td nowrap=\"1\">60.0</td>");
        QTest::newRow("an end of cell and a reference")
            << "</td>Ω" << QByteArray("<td nowrap=\"1\"><br/></td>&#937;</td><td nowrap=\"1\">60.0</td>");
    }
    void htmlRowWithRawAngle()
    {
        QFETCH(QString, reps);
        QFETCH(QByteArray, fragment);
        TestAppDiary d;
        const int nr = d.app->NewActivity(QStringLiteral("Styrketräning"));
        auto* workout = static_cast<TWorkout*>(d.app->GetActivity(nr));
        workout->SetMain(QStringLiteral("2024-01-02"), QString(), QString(), QString());
        TWorkoutRows rows;
        rows[0] = {QString(), reps, QStringLiteral("60")};
        workout->SetRows(rows);
        d.app->SaveActivity(nr);
        QList<int> found;
        d.app->SearchActivities({QStringLiteral("Styrketräning")}, TSearchParams{}, found);
        const QByteArray html = exportOf(d.app, true);
        QVERIFY2(html.contains(fragment), html.mid(html.indexOf("<tr><td"), 400).constData());
        // Every other empty cell is filled.
        QVERIFY(!html.contains("<td nowrap=\"1\"></td><td"));
    }

    void unknownSeparatorIsRefused_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("below") << -1;
        QTest::newRow("above") << 4;
    }
    void unknownSeparatorIsRefused()
    {
        QFETCH(int, number);
        TTextExport text;
        text.SetSeparator(1);
        QVERIFY_THROWS_EXCEPTION(EExport, text.SetSeparator(number));
    }

    // A failed export leaves what stood under the name as it was.
    void failedExportKeepsTheEarlierFile_data()
    {
        QTest::addColumn<bool>("folderInPlace");
        QTest::newRow("a folder in the file's place") << true;
        QTest::newRow("the disk fills up while writing") << false;
    }
    void failedExportKeepsTheEarlierFile()
    {
        QFETCH(bool, folderInPlace);
        ExportDiary d;
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/aktiviteter.txt");
        const QByteArray earlier("tidigare export\r\n");
        if (folderInPlace) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("aktiviteter.txt")));
            QFile inside(path + QStringLiteral("/kvar.txt"));
            QVERIFY(inside.open(QIODevice::WriteOnly));
            inside.write(earlier);
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        TVitrakApp::TExportChoice choice;
        bool failed = false;
        {
            // A file size limit stands in for a full disk; it binds the superuser too.
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            if (!folderInPlace) {
                rlimit small = old;
                small.rlim_cur = 600;
                setrlimit(RLIMIT_FSIZE, &small);
            }
            try {
                d.app->ExportActivities(Title, path, choice);
            } catch (const EExport&) {
                failed = true;
            }
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }
        QVERIFY(failed);
        if (folderInPlace) {
            QVERIFY(QFileInfo(path).isDir());
            QCOMPARE(readAll(path + QStringLiteral("/kvar.txt")), earlier);
        } else {
            QCOMPARE(readAll(path), earlier);
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 folderInPlace ? QStringList() : QStringList{QStringLiteral("aktiviteter.txt")});
        // The same export to a free name succeeds.
        d.app->ExportActivities(Title, dir.path() + QStringLiteral("/ny.txt"), choice);
        QVERIFY(readAll(dir.path() + QStringLiteral("/ny.txt")).startsWith(Title.toLatin1()));
    }

    // Each character the code page lacks is one "?" in text and a numeric reference in HTML; the
    // code page's own characters, "€" among them, are their single bytes.
    void characterEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("html");
        QTest::newRow("ascii") << "Abc 1;2" << QByteArray("Abc 1;2") << QByteArray("Abc 1;2");
        QTest::newRow("swedish letters") << "åäöÅÄÖé" << QByteArray("\xE5\xE4\xF6\xC5\xC4\xD6\xE9")
                                         << QByteArray("\xE5\xE4\xF6\xC5\xC4\xD6\xE9");
        QTest::newRow("code page's own range") << "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"
                                               << QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"
                                                             "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F")
                                               << QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"
                                                             "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F");
        QTest::newRow("C1 controls the code page lacks") << QString(QChar(0x81)) + QChar(0x9D)
                                                         << QByteArray("??") << QByteArray("&#129;&#157;");
        QTest::newRow("greek and cyrillic") << "Ωж" << QByteArray("??") << QByteArray("&#937;&#1078;");
        QTest::newRow("outside the basic plane") << "a😀b" << QByteArray("a?b") << QByteArray("a&#128512;b");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?") << QByteArray("&#65533;");
    }
    void characterEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, html);
        QByteArray out;
        Cp1252::Append(out, text, Cp1252::TUnmapped::Question);
        QCOMPARE(out, plain);
        out.clear();
        Cp1252::Append(out, text, Cp1252::TUnmapped::NumericReference);
        QCOMPARE(out, html);
        // What the code page holds reads back as it was written.
        if (!plain.contains('?'))
            QCOMPARE(Cp1252::ToUnicode(plain), text);
    }

    // The table agrees with the platform's codec where the platform has one.
    void codePageAgreesWithThePlatform()
    {
        QStringEncoder platform("windows-1252");
        if (!platform.isValid())
            QSKIP("this Qt has no windows-1252 codec");
        for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const QString s{QChar(char16_t(c))};
            const int mine = Cp1252::ByteOf(c);
            if (mine < 0)
                continue;
            const QByteArray theirs = platform.encode(s);
            QCOMPARE(theirs, QByteArray(1, char(mine)));
        }
    }

    // A reference not set is refused before any file is made.
    void missingReferencesAreRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/x.txt");
        TTextExport text;
        QVERIFY_THROWS_EXCEPTION(EExport, text.Export(path));
        QVERIFY(!QFile::exists(path));
    }
};

QByteArray TstActExport::exportOf(TVitrakApp* app, bool html, int separator, bool replace, const QString& replacement,
                                  int* columns)
{
    QTemporaryDir dir;
    const QString path = dir.path() + (html ? QStringLiteral("/aktiviteter.htm") : QStringLiteral("/aktiviteter.txt"));
    const QString before = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    app->ExportActivities(Title, path, {html, separator, replace, replacement});
    const QString after = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QByteArray bytes = readAll(path);
    // The date under the title is the day's; the files kept beside the test have a fixed one.
    const QByteArray tail = html ? QByteArray("<br/>\r\n") : QByteArray("\r\n");
    const QByteArray dateLine = "\r\n" + before.toLatin1() + tail;
    if (before == after && bytes.indexOf(dateLine) >= 0)
        bytes.replace(bytes.indexOf(dateLine), dateLine.size(), QByteArray("\r\n" + Today.toLatin1() + tail));
    if (columns) {
        const QList<QByteArray> lines = bytes.split('\n');
        const QByteArray header = lines.value(html ? 14 : 3);
        const QByteArray sep = html ? QByteArray("</th><th") : QByteArray("\t;:,").mid(separator, 1);
        *columns = int(header.count(sep)) + 1;
    }
    return bytes;
}

QTEST_GUILESS_MAIN(TstActExport)
#include "tst_actexport.moc"
