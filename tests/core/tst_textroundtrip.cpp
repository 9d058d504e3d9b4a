/*
 * Checks that every text field the diary model stores gives back the same text after a save and a
 * reload. The texts stress quoting, a NUL, characters outside the basic plane, line breaks,
 * control characters and length. The data function crosses each field with each hostile text and
 * adds two rows per limited field that place a character outside the basic plane at the field's
 * last position. The test function predicts the expected text from the field's kept and limit
 * numbers, stores the text through the model's own calls and reads it back as the program does. On
 * a mismatch it reports the first differing position, while a text over the limit must be refused
 * with nothing written.
 */
#include "ClasshieOther.h"
#include "TestAppDiary.h"
#include "TestQueries.h"

#include <QTest>

namespace {

// The first n characters, never half of one.
QString firstCharacters(const QString& text, int n)
{
    // toUcs4 makes n count code points, so "ab🏃" with n = 2 gives "ab" and with n = 3 keeps the
    // runner whole instead of one surrogate; a text of n code points or fewer is returned
    // unchanged. The cast relies on uint and char32_t both being 32 bits wide.
    const QList<uint> all = text.toUcs4();
    return all.size() <= n ? text : QString::fromUcs4(reinterpret_cast<const char32_t*>(all.constData()), n);
}

// Texts that have broken programs before: the database's own metacharacters, a NUL, characters
// outside the basic plane (stored as two UTF-16 units in the program, one character in the file),
// line breaks and control characters, and a comment longer than anyone types.
QList<QPair<QString, QString>> hostileTexts()
{
    const QString sql = QStringLiteral("Robert'); DELETE FROM TrainingSession; --");
    const QString quotes = QStringLiteral("\"dubbla\" 'enkla' ''två'' \\'");
    const QString like = QStringLiteral("100 % _ [a-z] ^$ | ?:param :snr");
    const QString nul = QStringLiteral("före") + QChar(0) + QStringLiteral("efter");
    const QString emoji = QStringLiteral("Löprunda 🏃‍♀️🔥 med 👍🏽 i 🇸🇪");
    const QString swedish = QStringLiteral("Åsa Ögren på Ängsvägen: åäö ÅÄÖ é ü ß");
    const QString lines = QStringLiteral("rad ett\nrad två\r\nrad\ttre");
    const QString control = QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(0x1f) + QStringLiteral("c") +
                            QChar(0x7f) + QStringLiteral("d");
    QString longText;
    // size() counts UTF-16 units, and each tree takes two of them, while firstCharacters counts
    // code points; trimmed() then drops a blank left at the end.
    while (longText.size() < 100000)
        longText += QStringLiteral("Långpass i skogen 🌲 ");
    longText = firstCharacters(longText, 100000).trimmed();
    return {{QStringLiteral("sql"), sql},           {QStringLiteral("quotes"), quotes},
            {QStringLiteral("like"), like},         {QStringLiteral("nul"), nul},
            {QStringLiteral("emoji"), emoji},       {QStringLiteral("swedish"), swedish},
            {QStringLiteral("line breaks"), lines}, {QStringLiteral("control"), control},
            {QStringLiteral("100000 characters"), longText}};
}

// The number of characters the database counts: a character outside the basic plane is one.
int characters(const QString& text)
{
    // A surrogate pair counts as one: "🏃" is 2 units in a QString but 1 here, and "👍🏽" is 2, the
    // hand and the skin tone modifier.
    return int(text.toUcs4().size());
}

// Names are cleaned as they are typed into a list: no line breaks or tabs, no "&".
QString asName(const QString& text)
{
    // "\r" is removed before "\n" becomes a blank, so "a\r\nb" ends as "a b", a single blank, the
    // same as "a\nb".
    QString name = text;
    name.remove(QLatin1Char('&'));
    name.remove(QLatin1Char('\r'));
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    name.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return name;
}

// Every stored session gets this date, so readBack's one-day search window finds it.
const QString day = QStringLiteral("2023-04-05");

// A stored session of the kind read back from the diary as a search finds it.
TActivity* readBack(TVitrakApp* app, const QString& kind, int nr)
{
    app->ClearResult();
    TSearchParams p;
    p.DateFrom = day;
    p.DateTo = day;
    QList<int> found;
    app->SearchActivities({kind}, p, found);
    // A session the search misses gives nullptr, which the caller's QVERIFY turns into a failure.
    if (!found.contains(nr))
        return nullptr;
    app->ReloadActivity(nr);
    return app->GetActivity(nr);
}

} // namespace

class TstTextRoundTrip : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every text field the model stores, with every hostile text. "kept" is what a field keeps of a
    // text: all of it, or the first n characters where the field is meant to keep that many;
    // "limit" is the most characters the field stores, beyond which the model refuses the text.
    void aTextComesBackAsItWasStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("limit");
        // A kept value of 0 means the whole text is kept. A limit of 0 means the model never
        // refuses the text. For example, "kind comment" keeps the first 250 characters and "place"
        // refuses anything over 100.
        struct Field {
            const char* name;
            int kept;
            int limit;
        };
        const Field fields[] = {
            {"session comment", 0, 0}, {"place", 0, 100},        {"kind comment", 250, 0},
            {"game", 0, 100},          {"other activity", 0, 100}, {"extra exercise", 0, 60},
            {"course place", 0, 100},  {"course description", 0, 1000}, {"exercise", 60, 0},
            {"program", 60, 0},        {"program comment", 250, 0}, {"preset", 30, 0},
        };
        const QList<QPair<QString, QString>> texts = hostileTexts();
        for (const Field& f : fields) {
            for (const auto& [name, text] : texts)
                QTest::addRow("%s: %s", f.name, qPrintable(name)) << QString::fromLatin1(f.name) << text << f.kept << f.limit;
            // Fields with neither a kept count nor a limit get no boundary rows.
            if (f.kept || f.limit) {
                // A character outside the basic plane that straddles the field's last place.
                const int n = f.kept ? f.kept : f.limit;
                // n - 1 x's, the runner at place n, then "slut": n + 4 characters. For "place"
                // (limit 100) that is 104 characters, so the text is refused. For "preset" (kept
                // 30) the cut at 30 keeps the runner whole.
                QTest::addRow("%s: emoji at the limit", f.name)
                    << QString::fromLatin1(f.name) << QString(n - 1, QLatin1Char('x')) + QStringLiteral("🏃slut") << f.kept
                    << f.limit;
                // Exactly n characters but n + 1 UTF-16 units. For "place" that is 100 characters
                // in 101 units, which must be accepted, so the limit has to count characters and
                // not units.
                QTest::addRow("%s: exactly the limit", f.name)
                    << QString::fromLatin1(f.name) << QString(n - 1, QLatin1Char('x')) + QStringLiteral("🏃") << f.kept
                    << f.limit;
            }
        }
    }
    void aTextComesBackAsItWasStored()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, kept);
        QFETCH(int, limit);
        TestAppDiary d;
        TVitrakApp* app = d.app;
        // The refusal is predicted in code points, the same count the database uses.
        const bool refused = limit > 0 && characters(text) > limit;
        // The three name fields all have a kept count (60, 60 and 30), so their text is cleaned by
        // asName first and then cut.
        QString expected = kept > 0 ? firstCharacters(text, kept) : text;
        const bool isName = field == QLatin1String("exercise") || field == QLatin1String("program") ||
                            field == QLatin1String("preset");
        if (isName)
            expected = firstCharacters(asName(text), kept);
        // Reading trims, as every text of the diary is read; a cut may end in a blank.
        if (kept > 0)
            expected = expected.trimmed();

        QString stored;
        QString refusal;
        try {
            if (field == QLatin1String("session comment") || field == QLatin1String("place") ||
                field == QLatin1String("kind comment")) {
                const int nr = app->NewActivity(QStringLiteral("Tennis"));
                TActivity* s = app->GetActivity(nr);
                if (field == QLatin1String("kind comment"))
                    s->SetKindComment(text);
                else if (field == QLatin1String("place"))
                    s->SetMain(day, text, QString(), QString());
                else
                    s->SetMain(day, QStringLiteral("Hall"), text, QString());
                // The kind comment case still needs SetMain, because the date it sets is what
                // readBack searches on.
                if (field == QLatin1String("kind comment"))
                    s->SetMain(day, QStringLiteral("Hall"), QString(), QString());
                app->SaveActivity(nr);
                TActivity* back = readBack(app, QStringLiteral("Tennis"), nr);
                QVERIFY(back);
                // Each field is read with the getter that matches the setter used above.
                stored = field == QLatin1String("kind comment") ? back->GetKindComment()
                         : field == QLatin1String("place")      ? back->GetPlace()
                                                                : back->GetComment();
            } else if (field == QLatin1String("game")) {
                const int nr = app->NewActivity(QStringLiteral("Fotboll"));
                auto* s = dynamic_cast<TGame*>(app->GetActivity(nr));
                s->SetMain(day, QStringLiteral("Plan"), QString(), QString());
                s->SetGame(2, text);
                app->SaveActivity(nr);
                auto* back = dynamic_cast<TGame*>(readBack(app, QStringLiteral("Fotboll"), nr));
                QVERIFY(back);
                stored = back->GetGameName();
            } else if (field == QLatin1String("other activity")) {
                const int nr = app->NewActivity(QStringLiteral("Övrig"));
                auto* s = dynamic_cast<TOther*>(app->GetActivity(nr));
                s->SetMain(day, QStringLiteral("Berget"), QString(), QString());
                s->SetOtherActivity(text);
                app->SaveActivity(nr);
                auto* back = dynamic_cast<TOther*>(readBack(app, QStringLiteral("Övrig"), nr));
                QVERIFY(back);
                stored = back->GetOtherActivity();
            } else if (field == QLatin1String("extra exercise")) {
                const int nr = app->NewActivity(QStringLiteral("Styrketräning"));
                auto* s = dynamic_cast<TWorkout*>(app->GetActivity(nr));
                s->SetMain(day, QStringLiteral("Gymmet"), QString(), QString());
                TWorkoutRows rows;
                // The text becomes the name of row 16, and the same row's Name is read back.
                rows[16] = {text, QStringLiteral("3x10"), QStringLiteral("40")};
                s->SetRows(rows);
                app->SaveActivity(nr);
                auto* back = dynamic_cast<TWorkout*>(readBack(app, QStringLiteral("Styrketräning"), nr));
                QVERIFY(back);
                stored = back->GetRows()[16].Name;
            } else if (field == QLatin1String("course place") || field == QLatin1String("course description")) {
                const int nr = app->NewCourse();
                const bool place = field == QLatin1String("course place");
                // Only one of the place and the description carries the hostile text; the other
                // gets a plain value.
                app->SetCourseData(nr, QStringLiteral("Löpning"), 2, 10, place ? text : QStringLiteral("Ursvik"));
                const QStringList description{place ? QStringLiteral("Runt sjön") : text};
                app->SetCourseDescription(nr, &description);
                const QStringList laps;
                app->SetCourseLaps(nr, &laps);
                app->SaveCourse(nr);
                QString kind, desc, difficulty, distance, where;
                // Courses are read back through LookupCourse's out-parameters rather than through
                // a search.
                app->LookupCourse(nr, kind, desc, difficulty, distance, where);
                stored = place ? where : desc;
            } else if (field == QLatin1String("exercise")) {
                const qint32 id = app->AddExercise(text);
                // Saving and then reloading makes ExerciseName return the name as stored, not the
                // copy added in memory.
                app->SaveExercises();
                app->ReloadExercises();
                stored = app->ExerciseName(id);
            } else if (field == QLatin1String("program") || field == QLatin1String("program comment")) {
                const bool name = field == QLatin1String("program");
                const qint32 id = app->AddExerciseProgram(name ? text : QStringLiteral("Bas"), name ? QString() : text);
                app->SaveExercisePrograms();
                app->ReloadExercises();
                stored = name ? app->ExerciseProgramName(id) : app->ExerciseProgramComment(id);
            } else if (field == QLatin1String("preset")) {
                TColumnSettings& presets = app->ColumnSettings();
                const int id = presets.NextId();
                TColumnIdSet columns;
                columns.set(size_t(ciDate));
                presets.Add(id, text, columns);
                // After Save and LoadColumnPresets, Get reads the preset's name for the same id
                // into stored.
                presets.Save();
                app->LoadColumnPresets();
                TColumnIdSet back;
                presets.Get(id, stored, back);
            } else {
                QFAIL("unknown field");
            }
        } catch (const Exception& e) {
            // Any Exception the model throws is kept as the refusal text rather than ending the
            // test, so expected and unexpected refusals are both judged below.
            refusal = e.Message();
        }

        // A refused text must name its limit in the message, and neither table may hold a row, so
        // a refusal leaves nothing half saved.
        if (refused) {
            QVERIFY2(refusal.contains(QStringLiteral("högst %1 tecken").arg(limit)), qPrintable(refusal.left(300)));
            QCOMPARE(RowCount(d.Db(), QStringLiteral("TrainingSession")), 0);
            QCOMPARE(RowCount(d.Db(), QStringLiteral("CourseDescription")), 0);
            return;
        }
        // An exception the field was not expected to throw fails here, with at most 300 characters
        // of its message shown.
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal.left(300)));
        if (stored != expected) {
            // at is the length of the common prefix in UTF-16 units; the message shows 12 units
            // from 5 before it. For "abcX" against "abcY", at is 3 and both excerpts start at 0
            // because of qMax.
            const qsizetype at = [&] {
                qsizetype i = 0;
                while (i < stored.size() && i < expected.size() && stored[i] == expected[i])
                    ++i;
                return i;
            }();
            QFAIL(qPrintable(QStringLiteral("differs at %1 (stored %2 units, expected %3): \"%4\" / \"%5\"")
                                 .arg(at)
                                 .arg(stored.size())
                                 .arg(expected.size())
                                 .arg(stored.mid(qMax<qsizetype>(0, at - 5), 12), expected.mid(qMax<qsizetype>(0, at - 5), 12))));
        }
    }
};

QTEST_GUILESS_MAIN(TstTextRoundTrip)
#include "tst_textroundtrip.moc"
