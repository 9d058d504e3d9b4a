/*
 * Tests TFrequency, which sorts dated sessions into buckets chosen by kind: 0 for years, 1 for
 * months, 2 for week numbers, 3 for days of the month and 4 for weekdays. The tests check the
 * bucket range drawn and the points of each series, averages over the periods in range, the
 * busiest period, one series per year, and the messages for out-of-order dates and an unknown
 * kind. Items turns a line of dates into the input list, and Counts turns the non-zero buckets
 * into comparable text.
 */
#include "Frequencies.h"

#include <QTest>

namespace
{
// "yyyy-mm-dd yyyy-mm-dd ..." in the order given.
QList<TFrequencyItem> Items(const char* dates)
{
    QList<TFrequencyItem> items;
    // Each date must have three dash-separated parts, which fill the item's fields in the order
    // given.
    for (const QString& d : QString::fromLatin1(dates).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList p = d.split(QLatin1Char('-'));
        items << TFrequencyItem{p[0].toInt(), p[1].toInt(), p[2].toInt()};
    }
    return items;
}

// "bucket=value" for every bucket with a value, in bucket order, of column 0.
QString Counts(const TFrequency& f, int column = 0)
{
    QStringList parts;
    // Zero buckets are skipped, so the expected text names only the buckets that were hit.
    for (int b = f.FirstBucket(); b <= f.LastBucket(); ++b)
        if (f.Value(b, column) != 0)
            parts << QStringLiteral("%1=%2").arg(b).arg(f.Value(b, column));
    return parts.join(QLatin1Char(' '));
}
} // namespace

class TstFrequencies : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The buckets a list of dates falls in and the range drawn, per kind.
    void buckets_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("dates");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("counts");
        // Years keep the data's whole range, so 2002 lies inside it with no sessions.
        QTest::newRow("years, never narrowed") << 0 << "2001-05-01 2001-06-01 2003-01-01" << 2001 << 2003
                                               << "2001=2 2003=1";
        QTest::newRow("months of one year") << 1 << "2004-03-02 2004-04-09 2004-06-30" << 3 << 6 << "3=1 4=1 6=1";
        // Dates over two years widen the range to all twelve months, and both March dates fall in
        // bucket 3.
        QTest::newRow("months of two years") << 1 << "2004-03-02 2005-03-09" << 1 << 12 << "3=2";
        // 30 December 2024 is a Monday in week 1 of 2025; 2 January 2021 a Saturday in week 53 of 2020.
        QTest::newRow("December in week 1 is week 53") << 2 << "2024-12-02 2024-12-30" << 49 << 53 << "49=1 53=1";
        QTest::newRow("January in week 53 is week 1") << 2 << "2021-01-02 2021-01-11" << 1 << 2 << "1=1 2=1";
        QTest::newRow("days of one month") << 3 << "2010-02-03 2010-02-03 2010-02-17" << 3 << 17 << "3=2 17=1";
        QTest::newRow("days of two months") << 3 << "2010-02-03 2010-03-31" << 1 << 31 << "3=1 31=1";
        // Wednesday 5 to Friday 7 May 2010, one week of one month.
        QTest::newRow("weekdays of one week") << 4 << "2010-05-05 2010-05-07" << 3 << 5 << "3=1 5=1";
        // Friday 30 April and Sunday 2 May 2010: one week over two months.
        QTest::newRow("a week over two months") << 4 << "2010-04-30 2010-05-02" << 1 << 7 << "5=1 7=1";
        QTest::newRow("one session") << 1 << "1999-11-11" << 11 << 11 << "11=1";
    }
    void buckets()
    {
        QFETCH(int, kind);
        QFETCH(QString, dates);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, counts);
        auto f = TFrequency::CreateForKind(kind);
        // Second argument false keeps one series. Third argument true gives plain counts;
        // averagesByMonth passes false and gets averages.
        f->Calculate(Items(qPrintable(dates)), false, true);
        QCOMPARE(f->FirstBucket(), first);
        QCOMPARE(f->LastBucket(), last);
        QCOMPARE(Counts(*f), counts);
        // One point per bucket at x = 1, 2, ..., the empty ones at 0.
        QCOMPARE(f->Series().size(), size_t(1));
        // The size and end points show one point for every bucket from first to last, empty ones
        // included.
        QCOMPARE(f->Series()[0].size(), last - first + 1);
        QCOMPARE(f->Series()[0].first().x(), 1.0);
        QCOMPARE(f->Series()[0].last().x(), double(last - first + 1));
    }

    // Averages divide by the periods of the range that hold the bucket.
    void averagesByMonth()
    {
        auto f = TFrequency::CreateForKind(TFrequency::fkMonth);
        // The range runs March 2003 to August 2005. January lies inside it in 2004 and 2005 with
        // one session, giving 1/2. March lies inside it in all three years with two sessions,
        // giving 2/3. August also lies inside it three times with one session, giving 1/3.
        f->Calculate(Items("2003-03-01 2004-01-10 2004-03-10 2004-09-10 2005-08-15"), false, false);
        QCOMPARE(f->Value(1), 1.0 / 2); // January: 2004 and 2005
        QCOMPARE(f->Value(3), 2.0 / 3); // March: all three years
        QCOMPARE(f->Value(9), 1.0 / 2); // September: 2003 and 2004
        QCOMPARE(f->Value(8), 1.0 / 3);
    }

    void theMaximumPeriod_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("dates");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("count");
        QTest::newRow("one session") << 1 << "1999-11-11" << "1999-11" << "1";
        // March and May hold two each, and the later month wins.
        QTest::newRow("a tie goes to the later month") << 1 << "2004-03-01 2004-03-05 2004-05-01 2004-05-02"
                                                       << "2004-05" << "2";
        QTest::newRow("the largest month") << 1 << "2004-03-01 2004-03-05 2004-03-09 2004-05-01" << "2004-03"
                                           << "3";
        // 10 and 11 February 2004 fall in week 7, written with two digits.
        QTest::newRow("weeks, two digits") << 2 << "2004-02-10 2004-02-11 2004-03-01" << "2004-07" << "2";
        // Day buckets have no busiest period, and both texts are empty.
        QTest::newRow("days have none") << 3 << "2004-02-10 2004-02-11" << "" << "";
    }
    void theMaximumPeriod()
    {
        QFETCH(int, kind);
        QFETCH(QString, dates);
        QFETCH(QString, period);
        QFETCH(QString, count);
        auto f = TFrequency::CreateForKind(kind);
        f->Calculate(Items(qPrintable(dates)), false, true);
        QCOMPARE(f->MaxPeriodText(), period);
        QCOMPARE(f->MaxCountText(), count);
    }

    void separateYears()
    {
        auto f = TFrequency::CreateForKind(TFrequency::fkMonth);
        // Separate years from 2000 to 2017 give 18 series, with the column being the year minus
        // 2000. February 2009 is column 9 and December 2017 is column 17.
        f->Calculate(Items("2000-01-05 2000-02-01 2009-02-03 2017-12-24"), true, true);
        QVERIFY(f->SeparateYears());
        QCOMPARE(f->Series().size(), size_t(18));
        QCOMPARE(f->Value(2, 0), 1.0);
        QCOMPARE(f->Value(2, 9), 1.0);
        QCOMPARE(f->Value(12, 17), 1.0);
        QCOMPARE(f->Value(2, 1), 0.0);
        QCOMPARE(f->FirstDateText(), QStringLiteral("2000-01-05"));
        QCOMPARE(f->LastDateText(), QStringLiteral("2017-12-24"));
        // Years are one series whatever is asked.
        auto years = TFrequency::CreateForKind(TFrequency::fkYear);
        years->Calculate(Items("2000-01-05 2017-12-24"), true, true);
        // Years ignore the request for separate series.
        QVERIFY(!years->SeparateYears());
        QCOMPARE(years->Series().size(), size_t(1));
    }

    // A table sized from the dates: more than a century of sessions is counted whole.
    void moreThanACentury()
    {
        auto f = TFrequency::CreateForKind(TFrequency::fkDay);
        // 1890 to 2030 spans 141 years, and column 140 holds 2030.
        f->Calculate(Items("1890-01-31 2030-07-31"), true, true);
        QCOMPARE(f->Series().size(), size_t(141));
        QCOMPARE(f->Value(31, 0), 1.0);
        QCOMPARE(f->Value(31, 140), 1.0);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("dates");
        QTest::addColumn<QString>("message");
        // Dates must come in ascending order: a year, month or day going back gives messages 01,
        // 02 and 03.
        QTest::newRow("year before") << 1 << "2004-01-01 2003-05-05" << "Frequencies 01";
        QTest::newRow("month before") << 1 << "2004-05-01 2004-03-05" << "Frequencies 02";
        QTest::newRow("day before") << 1 << "2004-05-09 2004-05-05" << "Frequencies 03";
        // Kind 5 is outside 0 to 4, and the try covers both CreateForKind and Calculate.
        QTest::newRow("no such kind") << 5 << "2004-05-09" << "Frequencies 07";
    }
    void refusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, dates);
        QFETCH(QString, message);
        try {
            TFrequency::CreateForKind(kind)->Calculate(Items(qPrintable(dates)), false, true);
            QFAIL("no refusal");
        } catch (const EFrequency& e) {
            QCOMPARE(e.Message(), message);
        }
    }

    void anEmptyListDrawsNothing()
    {
        auto f = TFrequency::CreateForKind(TFrequency::fkWeekNr);
        // An empty list raises nothing and leaves no series and empty texts.
        f->Calculate({}, false, true);
        QVERIFY(f->Series().empty());
        QCOMPARE(f->FirstDateText(), QString());
        QCOMPARE(f->MaxPeriodText(), QString());
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TstFrequencies)
#include "tst_frequencies.moc"
