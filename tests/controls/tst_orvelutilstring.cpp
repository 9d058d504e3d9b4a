/*
 * Data-driven Qt tests pin down the TOrvelUtilString text helpers and the fixed text tables. Rows
 * from each *_data slot are replayed through the matching slot. Some slots check two helpers
 * against one row: ReplaceAll must match ReplaceFrom whenever the start is 1, and CountText must
 * equal the count, a space and SelectPlural's result. ReplaceFrom indexes are 1-based, and
 * LeftChars lengths count UTF-16 code units.
 */
#include "LumoUtils.h"

#include <QTest>

class TestOrvelUtilString : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void removeChars_data();
    void removeChars();
    void replaceFrom_data();
    void replaceFrom();
    void replaceFromBadIndex();
    void selectPlural_data();
    void selectPlural();
    void titleLines_data();
    void titleLines();
    void padAndBool();
    void leftCharsKeepsPairsWhole_data();
    void leftCharsKeepsPairsWhole();
    void textTables();
};

void TestOrvelUtilString::removeChars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chars");
    QTest::addColumn<bool>("bySpace");
    QTest::addColumn<QString>("expected");
    // With bySpace true, each listed character becomes a space, so "\r\n" yields two spaces; with
    // false, the characters are dropped.
    QTest::newRow("line break to spaces") << "a\r\nb" << "\r\n" << true << "a  b";
    QTest::newRow("accelerator dropped") << "&Arkiv" << "&" << false << "Arkiv";
    QTest::newRow("tab to space") << "x\ty\tz" << "\t" << true << "x y z";
    QTest::newRow("nothing to remove") << "abc" << "&" << false << "abc";
}

void TestOrvelUtilString::removeChars()
{
    QFETCH(QString, text);
    QFETCH(QString, chars);
    QFETCH(bool, bySpace);
    QFETCH(QString, expected);
    QCOMPARE(TOrvelUtilString::RemoveChars(text, chars, bySpace), expected);
}

void TestOrvelUtilString::replaceFrom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("expected");
    QTest::newRow("html escape") << "a<b<c" << "<" << "&lt;" << 1 << "a&lt;b&lt;c";
    // Scanning resumes after the inserted text, so "aa" with a→aa gives "aaaa" instead of growing
    // without end.
    QTest::newRow("inserted text not rescanned") << "aa" << "a" << "aa" << 1 << "aaaa";
    // Start is 1-based: position 3 is 'b', so the '-' at position 2 stays and only the later one
    // is replaced.
    QTest::newRow("only from start index") << "a-b-c" << "-" << "+" << 3 << "a-b+c";
    QTest::newRow("start beyond end") << "abc" << "a" << "x" << 10 << "abc";
    QTest::newRow("absent") << "abc" << "z" << "x" << 1 << "abc";
    // An empty old text leaves the input unchanged instead of inserting between characters.
    QTest::newRow("empty old") << "abc" << "" << "x" << 1 << "abc";
    QTest::newRow("empty cell to line break") << "<td></td>" << "<td></td>" << "<td><br></td>" << 1
                                              << "<td><br></td>";
}

void TestOrvelUtilString::replaceFrom()
{
    QFETCH(QString, text);
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(int, start);
    QFETCH(QString, expected);
    QCOMPARE(TOrvelUtilString::ReplaceFrom(text, oldText, newText, start), expected);
    // Start 1 covers the whole text, so ReplaceAll must give the same result for these rows.
    if (start == 1)
        QCOMPARE(TOrvelUtilString::ReplaceAll(text, oldText, newText), expected);
}

void TestOrvelUtilString::replaceFromBadIndex()
{
    try {
        // Index 0 lies below the 1-based range and raises EStringError.
        TOrvelUtilString::ReplaceFrom(QStringLiteral("abc"), QStringLiteral("a"), QStringLiteral("b"), 0);
        QFAIL("no exception");
    } catch (const EStringError& e) {
        QCOMPARE(e.Message(), QStringLiteral("Ogiltigt index"));
    }
}

void TestOrvelUtilString::selectPlural_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("plural");
    QTest::addColumn<QString>("countText");
    // A choice is written #singular\plural#; here the singular part is empty and the plural part
    // is "er". Only a count of exactly 1 selects the singular, so 0 and -1 take the plural.
    QTest::newRow("one") << 1 << "aktivitet#\\er#" << "aktivitet" << "1 aktivitet";
    QTest::newRow("zero is plural") << 0 << "aktivitet#\\er#" << "aktiviteter" << "0 aktiviteter";
    QTest::newRow("three") << 3 << "banbeskrivning#\\ar#" << "banbeskrivningar" << "3 banbeskrivningar";
    QTest::newRow("negative one is plural") << -1 << "aktivitet#\\er#" << "aktiviteter" << "-1 aktiviteter";
    // CountText puts the count and one space before the chosen text, so a template starting with a
    // space gives two spaces.
    QTest::newRow("export text") << 1 << " aktivitet#\\er# exporterades" << " aktivitet exporterades"
                                 << "1  aktivitet exporterades";
    QTest::newRow("two groups") << 2 << "#en\\två# bil#\\ar#" << "två bilar" << "2 två bilar";
    QTest::newRow("two groups singular") << 1 << "#en\\två# bil#\\ar#" << "en bil" << "1 en bil";
    // A group that lacks its closing # or its backslash is left as written, marks included.
    QTest::newRow("no closing mark") << 2 << "aktivitet#\\er" << "aktivitet#\\er" << "2 aktivitet#\\er";
    QTest::newRow("no backslash") << 2 << "a#b#c" << "a#b#c" << "2 a#b#c";
}

void TestOrvelUtilString::selectPlural()
{
    QFETCH(int, count);
    QFETCH(QString, templ);
    QFETCH(QString, plural);
    QFETCH(QString, countText);
    QCOMPARE(TOrvelUtilString::SelectPlural(count, templ), plural);
    QCOMPARE(TOrvelUtilString::CountText(count, templ), countText);
}

void TestOrvelUtilString::titleLines_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Titles split at \r. FirstLine is the text before the first \r, SecondLine the text between
    // the first and second, and anything after a second \r is dropped.
    QTest::newRow("distance") << "Distans\r (km)" << "Distans" << " (km)";
    QTest::newRow("one line") << "Datum" << "Datum" << "";
    QTest::newRow("three lines") << "a\rb\rc" << "a" << "b";
    // When the only \r is the last character, FirstLine returns the whole title with the \r, and
    // SecondLine is empty.
    QTest::newRow("return last") << "Tid\r" << "Tid\r" << "";
}

void TestOrvelUtilString::titleLines()
{
    QFETCH(QString, title);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QCOMPARE(TOrvelUtilString::FirstLine(title), first);
    QCOMPARE(TOrvelUtilString::SecondLine(title), second);
}

void TestOrvelUtilString::padAndBool()
{
    // PadLeft fills up to the width but never shortens a longer text.
    QCOMPARE(TOrvelUtilString::PadLeft(QStringLiteral("7"), 2, QLatin1Char('0')), QStringLiteral("07"));
    QCOMPARE(TOrvelUtilString::PadLeft(QStringLiteral("123"), 2, QLatin1Char('0')), QStringLiteral("123"));
    QCOMPARE(TOrvelUtilString::BoolToText(true), QStringLiteral("1"));
    QCOMPARE(TOrvelUtilString::BoolToText(false), QStringLiteral("0"));
    // Only the exact text "1" is true: there is no trimming and no "true".
    QVERIFY(TOrvelUtilString::TextToBool(QStringLiteral("1")));
    QVERIFY(!TOrvelUtilString::TextToBool(QStringLiteral(" 1")));
    QVERIFY(!TOrvelUtilString::TextToBool(QStringLiteral("true")));
}

void TestOrvelUtilString::leftCharsKeepsPairsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("left");
    const QString clef = QStringLiteral("\U0001D11E"); // musical G clef, two units
    QTest::newRow("short text as it is") << QStringLiteral("Rodd") << 30 << QStringLiteral("Rodd");
    QTest::newRow("plain cut") << QStringLiteral("Bänkpress") << 4 << QStringLiteral("Bänk");
    QTest::newRow("pair that fits") << QStringLiteral("ab") + clef << 4 << QStringLiteral("ab") + clef;
    // With length 4, the fourth unit would be the clef's first half, so the cut moves before the
    // pair and "abc" is returned.
    QTest::newRow("pair across the cut") << QStringLiteral("abc") + clef << 4 << QStringLiteral("abc");
    QTest::newRow("pair after the cut") << QStringLiteral("abcd") + clef << 4 << QStringLiteral("abcd");
    // A trailing lone first half is dropped even when the length is not reached.
    QTest::newRow("first half already alone") << QStringLiteral("ab") + clef.left(1) << 30 << QStringLiteral("ab");
    QTest::newRow("nothing asked") << QStringLiteral("ab") << 0 << QString();
    // Length 1 falls inside the only pair, so nothing is left.
    QTest::newRow("only a pair, cut in it") << clef << 1 << QString();
}

void TestOrvelUtilString::leftCharsKeepsPairsWhole()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, left);
    QCOMPARE(TOrvelUtilString::LeftChars(text, length), left);
}

void TestOrvelUtilString::textTables()
{
    // These counts fix each table's size, so adding or removing an entry fails here.
    QCOMPARE(ExerciseShortNames.size(), 15);
    QCOMPARE(DifficultyTexts.size(), 6);
    QCOMPARE(FeelingTexts.size(), 6);
    QCOMPARE(MonthAbbreviations.size(), 12);
    QCOMPARE(WeekdayNames.size(), 7);
    QCOMPARE(PeriodNames.size(), 5);
    QCOMPARE(WeatherTexts.size(), 15);
    QCOMPARE(WindTexts.size(), 10);
    QCOMPARE(RestTexts.size(), 4);
    // DayOfWeekMonday is 1-based, hence the minus one before indexing WeekdayNames.
    QCOMPARE(WeekdayNames.at(TOrvelUtilTimeDate::DayOfWeekMonday(QDate(2024, 6, 2)) - 1),
             QStringLiteral("Söndag"));
    // TableText returns an empty QString for an index above or below the table, and index 0 of
    // WindTexts also gives an empty string.
    QCOMPARE(TableText(WeatherTexts, 14), QStringLiteral("Dimma"));
    QCOMPARE(TableText(WindTexts, 0), QString());
    QCOMPARE(TableText(RestTexts, 99), QString());
    QCOMPARE(TableText(RestTexts, -1), QString());
}

QTEST_APPLESS_MAIN(TestOrvelUtilString)
#include "tst_orvelutilstring.moc"
