#pragma once

#include <QDate>
#include <QString>

// Durations are minutes.seconds texts: 75.30 is 75 minutes 30 seconds. Speeds are km/h with two
// decimals, km times minutes.seconds per km with two decimals. Dates are "yyyy-mm-dd".
class TOrvelUtilTimeDate
{
public:
    TOrvelUtilTimeDate() = delete;

    // Empty when either text is blank (or the time is zero for Speed, the distance zero for
    // KmTime); ETimeError for an invalid time, EDistError for a bad distance.
    static QString Speed(const QString& timeText, const QString& distanceText);
    static QString KmTime(const QString& timeText, const QString& distanceText);
    // The numbers those texts read as: the speed in km/h to two decimals, the km time in seconds
    // (TimeToSeconds of KmTime's text). NaN where the text would be empty; the same errors.
    static double SpeedValue(const QString& timeText, const QString& distanceText);
    static double KmTimeSeconds(const QString& timeText, const QString& distanceText);

    // A time text read once, for callers that want its seconds, its speed and its km time
    // without reading the text for each; the forms below give what the text forms give.
    struct TTimeValue {
        QString text;
        bool blank = true; // nothing but blanks: no time given
        bool valid = true; // IsValidTime
        qint64 minutes = 0;
        int seconds = 0;          // the first two decimals
        double exactSeconds = 0;  // seconds with the decimals from the third on as fractions
        double number = 0;        // the text as a plain number; 0 when it is none
    };
    // A distance text read once, in km.
    struct TDistanceValue {
        QString text;
        bool blank = true;
        bool number = false; // TryStrToFloat reads it
        double km = 0;
    };
    static TTimeValue ReadTime(const QString& text);
    static TDistanceValue ReadDistance(const QString& text);
    static double SpeedValue(const TTimeValue& time, const TDistanceValue& distance);
    static double KmTimeSeconds(const TTimeValue& time, const TDistanceValue& distance);
    // TryTimeToSeconds of the text read.
    static bool TimeSeconds(const TTimeValue& time, int& seconds);

    // ISO 8601 week (Monday-based, week 1 holds the first Thursday).
    static int WeekNo(int year, int month, int day);
    // Sunday-based, week 1 holds 1 January; only for counting the weeks a period spans.
    static int WeekNoSunday(int year, int month, int day);
    static int DayOfWeekMonday(const QDate& date); // 1 = Monday .. 7 = Sunday
    static int DaysInMonth(int year, int month);   // ECalendarError for a month outside 1..12
    static bool IsValidDate(int year, int month, int day);

    // The parts of a "yyyy-mm-dd" text; ECalendarError when it is not a date.
    static int YearOfText(const QString& text);
    static int MonthOfText(const QString& text);
    static int DayOfText(const QString& text);
    static bool IsValidDateText(const QString& text);
    // Reads a "yyyy-mm-dd" text (blanks around allowed); EConvertError when it is not a date.
    static QDate StrToDate(const QString& text);
    static bool TryStrToDate(const QString& text, QDate& date);
    // The program's date text, "yyyy-mm-dd"; empty for an invalid date.
    static QString DateToStr(const QDate& date);

    // Blank is valid (no time given); otherwise a number >= 0 whose fraction, rounded to four
    // decimals, is below .6.
    static bool IsValidTime(const QString& text);
    // Parts of a time text; 0 for the empty text, ETimeError for an invalid one.
    static int Hours(const QString& text);
    static int Minutes(const QString& text);
    static int Seconds(const QString& text);
    static double TimeToHours(const QString& text);
    static double TimeToMinutes(const QString& text);
    static int TimeToSeconds(const QString& text);
    // TimeToSeconds of a non-blank text read in one pass; false for a blank or invalid time.
    static bool TryTimeToSeconds(const QString& text, int& seconds);
    // The minutes.seconds text of a number of seconds, with two decimals: 4530 gives "75.30".
    static QString SecondsToTime(qint64 seconds);
};
