/*
 * Data-driven Qt tests for the time and date helpers reached through TD, which read times as
 * minutes-dot-seconds text, so "75.30" is 75 minutes 30 seconds. Each *_data slot builds a table
 * of rows, and its partner slot fetches the columns by name and compares one helper's result, so a
 * new column must be fetched under the same name and type. The rows pin down validation, splitting
 * a time into parts, speed and pace per kilometre, week numbering, month lengths and date text
 * parsing. They also fix the exception type and message each helper raises on bad input.
 */
#include "LumoUtils.h"

#include <QTest>
#include <limits>

using TD = TOrvelUtilTimeDate;

class TestOrvelUtilTimeDate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void isValidTime_data();
    void isValidTime();
    void timeParts_data();
    void timeParts();
    void timePartsInvalid();
    void speed_data();
    void speed();
    void kmTime_data();
    void kmTime();
    void speedErrors_data();
    void speedErrors();
    void weekNo_data();
    void weekNo();
    void weekNoInvalidDate();
    void daysInMonth();
    void dateTexts_data();
    void dateTexts();
    void secondsToTime();
};

// Rows for IsValidTime: blank text counts as valid and the seconds must stay below 60. "10.59996"
// is expected to fail as if it rounded up to .6000, while "10.59994" passes as .5999.
void TestOrvelUtilTimeDate::isValidTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "   " << true;
    QTest::newRow("10.59") << "10.59" << true;
    QTest::newRow("10.5999") << "10.5999" << true;
    QTest::newRow("10.60") << "10.60" << false;
    QTest::newRow("10.7") << "10.7" << false;
    QTest::newRow("10.59996 rounds to .6") << "10.59996" << false;
    QTest::newRow("10.59994 rounds below") << "10.59994" << true;
    // A whole number is read as minutes alone, so 125 minutes is valid even though it is more than
    // an hour.
    QTest::newRow("whole minutes over an hour") << "125" << true;
    QTest::newRow("negative") << "-1" << false;
    // A minus sign alone does not make the text invalid, only a value below zero does, so "-0.00"
    // passes where "-1" fails.
    QTest::newRow("negative zero") << "-0.00" << true;
    QTest::newRow("letters") << "abc" << false;
    // Exponent notation is refused even though it would parse as a number.
    QTest::newRow("exponent") << "1e2" << false;
}

void TestOrvelUtilTimeDate::isValidTime()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(TD::IsValidTime(text), valid);
}

// Expected parts of one time text. "75.30" is 75 minutes 30 seconds: the 75 minutes give 1 hour
// and 15 minutes, and the total is 75*60+30 = 4530 seconds, or 75.5 minutes.
void TestOrvelUtilTimeDate::timeParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("totalSeconds");
    QTest::addColumn<double>("totalMinutes");
    QTest::newRow("75.30") << "75.30" << 1 << 15 << 30 << 4530 << 75.5;
    QTest::newRow("60") << "60" << 1 << 0 << 0 << 3600 << 60.0;
    QTest::newRow("59.59") << "59.59" << 0 << 59 << 59 << 3599 << 59.0 + 59.0 / 60;
    // The seconds are read as a two-digit field, so "75.5" means .50, which is 50 seconds and not
    // 5, and the total is 75*60+50 = 4550.
    QTest::newRow("75.5 is 50 seconds") << "75.5" << 1 << 15 << 50 << 4550 << 75.0 + 50.0 / 60;
    // A third decimal is ignored, so ".305" still gives 30 seconds.
    QTest::newRow("third decimal ignored") << "75.305" << 1 << 15 << 30 << 4530 << 75.5;
    // Each of these hundredths lies just below its decimal value in binary.
    QTest::newRow("0.29") << "0.29" << 0 << 0 << 29 << 29 << 29.0 / 60;
    QTest::newRow("1.57") << "1.57" << 0 << 1 << 57 << 117 << 1.0 + 57.0 / 60;
    QTest::newRow("0.45") << "0.45" << 0 << 0 << 45 << 45 << 0.75;
    // Empty text gives zero for every part instead of throwing, in line with IsValidTime accepting
    // blanks.
    QTest::newRow("empty") << "" << 0 << 0 << 0 << 0 << 0.0;
}

// Each helper is called on its own, so every row checks that Hours, Minutes and Seconds agree with
// both totals worked out from the same text.
void TestOrvelUtilTimeDate::timeParts()
{
    QFETCH(QString, text);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(int, totalSeconds);
    QFETCH(double, totalMinutes);
    QCOMPARE(TD::Hours(text), hours);
    QCOMPARE(TD::Minutes(text), minutes);
    QCOMPARE(TD::Seconds(text), seconds);
    QCOMPARE(TD::TimeToSeconds(text), totalSeconds);
    QCOMPARE(TD::TimeToMinutes(text), totalMinutes);
    // There is no hours column. The expected value is totalMinutes divided by 60, for example 75.5
    // / 60 for "75.30", and QCOMPARE on doubles allows for rounding in that division.
    QCOMPARE(TD::TimeToHours(text), totalMinutes / 60.0);
}

// "10.60" is invalid only because of its 60 seconds. Each part helper throws ETimeError, and the
// message names the part and quotes the text.
void TestOrvelUtilTimeDate::timePartsInvalid()
{
    // Runs the call and returns the ETimeError message, or an empty string when nothing is thrown,
    // so a missing exception shows as a mismatch against the expected text. An exception of any
    // other type escapes and fails the test.
    auto message = [](auto f) {
        try {
            f();
        } catch (const ETimeError& e) {
            return e.Message();
        }
        return QString();
    };
    const QString bad = QStringLiteral("10.60");
    QCOMPARE(message([&] { TD::Hours(bad); }), QStringLiteral("Ogiltig tid för timmar (10.60)"));
    QCOMPARE(message([&] { TD::Minutes(bad); }), QStringLiteral("Ogiltig tid för minuter (10.60)"));
    QCOMPARE(message([&] { TD::Seconds(bad); }), QStringLiteral("Ogiltig tid för sekunder (10.60)"));
    // The composites report through Hours, which they call first.
    QCOMPARE(message([&] { TD::TimeToSeconds(bad); }), QStringLiteral("Ogiltig tid för timmar (10.60)"));
    QCOMPARE(message([&] { TD::TimeToMinutes(bad); }), QStringLiteral("Ogiltig tid för timmar (10.60)"));
}

// Speed divides the distance by the time in hours and gives the result as text with two decimals,
// or empty text when no speed can be given.
void TestOrvelUtilTimeDate::speed_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("expected");
    QTest::newRow("60 min 10 km") << "60" << "10" << "10.00";
    // Zero time gives empty text, so there is no division by zero, while zero distance in the next
    // row gives "0.00".
    QTest::newRow("zero time") << "0" << "10" << "";
    QTest::newRow("zero distance") << "30" << "0" << "0.00";
    QTest::newRow("empty distance") << "30" << "" << "";
    QTest::newRow("empty time") << " " << "10" << "";
    // "45.30" is 45.5 minutes, so 10.2 / (45.5 / 60) = 13.4505..., shown as "13.45".
    QTest::newRow("45.30 over 10.2") << "45.30" << "10.2" << "13.45";
    // The time is checked before the distance is parsed: with zero time the non-numeric "x" raises
    // nothing, whereas with "30" it throws (see speedErrors_data).
    QTest::newRow("zero time skips bad distance") << "0" << "x" << "";
}

void TestOrvelUtilTimeDate::speed()
{
    QFETCH(QString, time);
    QFETCH(QString, distance);
    QFETCH(QString, expected);
    QCOMPARE(TD::Speed(time, distance), expected);
}

// KmTime divides the time in seconds by the distance, rounds to whole seconds and writes the
// result back as minutes-dot-seconds.
void TestOrvelUtilTimeDate::kmTime_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("expected");
    QTest::newRow("300 s per km") << "50" << "10" << "5.00";
    // "51.14" is 3074 seconds, and over 10 km that is 307.4 s per km. It rounds to 307 s, which is
    // 5 minutes 7 seconds, "5.07".
    QTest::newRow("307.4 s per km") << "51.14" << "10" << "5.07";
    QTest::newRow("359.6 carries to 6.00") << "59.58" << "10" << "6.00";
    // An exact half goes to the even neighbour: "59.55" is 3595 s, so 359.5 s per km, which rounds
    // to 360 and carries into the minutes as "6.00".
    QTest::newRow("359.5 halves to even then carries") << "59.55" << "10" << "6.00";
    // "59.45" is 3585 s, so 358.5 s per km, which rounds down to the even 358, that is 5 minutes
    // 58 seconds, "5.58".
    QTest::newRow("358.5 halves to even") << "59.45" << "10" << "5.58";
    // Zero distance gives empty text, while zero time gives "0.00", the reverse of Speed.
    QTest::newRow("zero distance") << "50" << "0" << "";
    QTest::newRow("empty time") << "" << "10" << "";
    QTest::newRow("zero time") << "0" << "5" << "0.00";
    // Minutes are not folded into hours, so 75 minutes 30 seconds over 1 km stays "75.30".
    QTest::newRow("over an hour per km") << "75.30" << "1" << "75.30";
}

void TestOrvelUtilTimeDate::kmTime()
{
    QFETCH(QString, time);
    QFETCH(QString, distance);
    QFETCH(QString, expected);
    QCOMPARE(TD::KmTime(time, distance), expected);
}

// kmTime picks which helper is called. isTimeError says which exception the row expects:
// ETimeError for the time, EDistError for the distance.
void TestOrvelUtilTimeDate::speedErrors_data()
{
    QTest::addColumn<bool>("kmTime");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("isTimeError");
    QTest::newRow("speed bad distance") << false << "30" << "x" << "Distans ej numerisk: x" << false;
    QTest::newRow("speed negative distance") << false << "30" << "-1" << "Distans (-1) < 0" << false;
    // The out-of-range "10.60" is expected to give the same message as the negative "-5" further
    // down.
    QTest::newRow("speed bad time") << false << "10.60" << "5" << "Ogiltig Tid (10.60) < 0" << true;
    // Exponent notation counts as non-numeric for the distance too.
    QTest::newRow("km time bad distance") << true << "30" << "1e3" << "Distans ej numerisk: 1e3" << false;
    QTest::newRow("km time negative time") << true << "-5" << "5" << "Ogiltig Tid (-5) < 0" << true;
}

void TestOrvelUtilTimeDate::speedErrors()
{
    QFETCH(bool, kmTime);
    QFETCH(QString, time);
    QFETCH(QString, distance);
    QFETCH(QString, message);
    QFETCH(bool, isTimeError);
    try {
        // Both helpers return text, and the result is thrown away because only the exception
        // matters. Each catch first checks that the caught type matches the row's isTimeError,
        // then compares the message.
        kmTime ? TD::KmTime(time, distance) : TD::Speed(time, distance);
        QFAIL("no exception");
    } catch (const ETimeError& e) {
        QVERIFY(isTimeError);
        QCOMPARE(e.Message(), message);
    } catch (const EDistError& e) {
        QVERIFY(!isTimeError);
        QCOMPARE(e.Message(), message);
    }
}

// WeekNo numbers weeks from Monday, and week 1 is the one that holds the year's first Thursday. So
// early January can belong to the previous year's week 52 or 53, and late December to week 1.
// WeekNoSunday starts each week on Sunday and puts January 1 in week 1 in every row here.
void TestOrvelUtilTimeDate::weekNo_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("sundayWeek");
    QTest::newRow("2004-01-01 Thursday") << QDate(2004, 1, 1) << 1 << 1;
    // A January 1 on a Friday is in the previous year's week 53, because that week's Thursday lies
    // in December. Sunday numbering still calls it week 1.
    QTest::newRow("2010-01-01 Friday") << QDate(2010, 1, 1) << 53 << 1;
    QTest::newRow("2011-01-01 Saturday") << QDate(2011, 1, 1) << 52 << 1;
    QTest::newRow("2005-01-01 after leap year") << QDate(2005, 1, 1) << 53 << 1;
    QTest::newRow("2019-12-30") << QDate(2019, 12, 30) << 1 << 53;
    QTest::newRow("2020-12-28") << QDate(2020, 12, 28) << 53 << 53;
    QTest::newRow("2020-12-31") << QDate(2020, 12, 31) << 53 << 53;
    // In the same kind of year, the first Sunday opens Sunday week 2, while Monday numbering still
    // counts it in the closing week 53.
    QTest::newRow("2021-01-03 Sunday") << QDate(2021, 1, 3) << 53 << 2;
    QTest::newRow("2021-01-04 Monday") << QDate(2021, 1, 4) << 1 << 2;
    QTest::newRow("2024-12-30") << QDate(2024, 12, 30) << 1 << 53;
    QTest::newRow("2023-01-01 Sunday") << QDate(2023, 1, 1) << 52 << 1;
    QTest::newRow("2023-01-07 Saturday") << QDate(2023, 1, 7) << 1 << 1;
    QTest::newRow("2023-01-08 Sunday") << QDate(2023, 1, 8) << 1 << 2;
    // The week's Thursday lies in a year past what a date can hold.
    QTest::newRow("last Tuesday of the last year") << QDate(std::numeric_limits<int>::max(), 12, 31) << 1 << 53;
    // This Sunday's Monday week has its Thursday inside the year, so Monday numbering gives 52 and
    // Sunday numbering gives 53.
    QTest::newRow("last Sunday of the last year") << QDate(std::numeric_limits<int>::max(), 12, 29) << 52 << 53;
}

// Both numberings take year, month and day as separate numbers, and the QDate in each row supplies
// only valid ones.
void TestOrvelUtilTimeDate::weekNo()
{
    QFETCH(QDate, date);
    QFETCH(int, week);
    QFETCH(int, sundayWeek);
    QCOMPARE(TD::WeekNo(date.year(), date.month(), date.day()), week);
    QCOMPARE(TD::WeekNoSunday(date.year(), date.month(), date.day()), sundayWeek);
}

// Both helpers check the date before numbering. February 29 in a non-leap year and month 13 each
// throw ECalendarError, and the message names the month, day and year.
void TestOrvelUtilTimeDate::weekNoInvalidDate()
{
    try {
        TD::WeekNo(2003, 2, 29);
        QFAIL("no exception");
    } catch (const ECalendarError& e) {
        QCOMPARE(e.Message(), QStringLiteral("Månad 2 har inte 29 dagar för år 2003."));
    }
    QVERIFY_THROWS_EXCEPTION(ECalendarError, TD::WeekNoSunday(2021, 13, 1));
}

// 1900 has a 28-day February because a century year is a leap year only when it divides by 400, as
// 2000 does.
void TestOrvelUtilTimeDate::daysInMonth()
{
    QCOMPARE(TD::DaysInMonth(1900, 2), 28);
    QCOMPARE(TD::DaysInMonth(2000, 2), 29);
    QCOMPARE(TD::DaysInMonth(2024, 2), 29);
    QCOMPARE(TD::DaysInMonth(2023, 4), 30);
    try {
        TD::DaysInMonth(2023, 13);
        QFAIL("no exception");
    } catch (const ECalendarError& e) {
        QCOMPARE(e.Message(), QStringLiteral("Månad måste vara mellan 1 och 12: 13"));
    }
    // IsValidDate answers false for month 0 or a day the month lacks, instead of throwing as
    // DaysInMonth does for month 13.
    QVERIFY(!TD::IsValidDate(2023, 0, 1));
    QVERIFY(!TD::IsValidDate(2023, 2, 29));
    QVERIFY(TD::IsValidDate(2024, 2, 29));
}

// Date texts are year-month-day with a four-digit year. An invalid QDate in the date column means
// the text must be refused.
void TestOrvelUtilTimeDate::dateTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("plain") << "2021-03-09" << QDate(2021, 3, 9);
    // Month and day need no leading zero, and blanks around the text are ignored.
    QTest::newRow("unpadded parts") << "2021-3-9" << QDate(2021, 3, 9);
    QTest::newRow("spaces") << " 2020-02-29 " << QDate(2020, 2, 29);
    QTest::newRow("no such day") << "2021-02-29" << QDate();
    QTest::newRow("month 13") << "2021-13-01" << QDate();
    QTest::newRow("other format") << "09/03/2021" << QDate();
    // A two-digit year is refused rather than widened.
    QTest::newRow("two-digit year") << "21-03-09" << QDate();
    QTest::newRow("letters") << "2021-03-0x" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestOrvelUtilTimeDate::dateTexts()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(TD::IsValidDateText(text), date.isValid());
    if (date.isValid()) {
        QCOMPARE(TD::YearOfText(text), date.year());
        QCOMPARE(TD::MonthOfText(text), date.month());
        QCOMPARE(TD::DayOfText(text), date.day());
        // Going through StrToDate and then DateToStr turns the text into zero-padded ISO form, so
        // an unpadded text comes back padded, the same as QDate's ISO string.
        QCOMPARE(TD::DateToStr(TD::StrToDate(text)), date.toString(Qt::ISODate));
    } else {
        // For refused text the part readers throw ECalendarError instead of returning a default.
        // Only the year and day readers are checked here.
        QVERIFY_THROWS_EXCEPTION(ECalendarError, TD::YearOfText(text));
        QVERIFY_THROWS_EXCEPTION(ECalendarError, TD::DayOfText(text));
    }
}

// SecondsToTime undoes TimeToSeconds. 4530 s gives "75.30" without folding into hours, 5 s gives
// "0.05" with the seconds zero-padded, and a negative count becomes "0.00".
void TestOrvelUtilTimeDate::secondsToTime()
{
    QCOMPARE(TD::SecondsToTime(4530), QStringLiteral("75.30"));
    QCOMPARE(TD::SecondsToTime(5), QStringLiteral("0.05"));
    QCOMPARE(TD::SecondsToTime(-3), QStringLiteral("0.00"));
}

// QTEST_APPLESS_MAIN runs the slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestOrvelUtilTimeDate)
#include "tst_orvelutiltimedate.moc"
