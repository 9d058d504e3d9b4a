#pragma once

#include <QStringList>

// Shared Swedish text tables that stored codes index. Where the first entry is empty, code 0 means
// "not given" and shows nothing.
extern const QStringList ExerciseShortNames; // 15
extern const QStringList DifficultyTexts;    // 6
extern const QStringList FeelingTexts;       // 6
extern const QStringList MonthAbbreviations; // 12
extern const QStringList WeekdayNames;       // 7, index DayOfWeekMonday - 1
extern const QStringList PeriodNames;        // 5
extern const QStringList WeatherTexts;       // 15
extern const QStringList WindTexts;          // 10
extern const QStringList RestTexts;          // 4

// The table entry for a stored code, or the empty text when the code lies outside the table, so a
// damaged stored value never indexes past the end.
QString TableText(const QStringList& table, int code);
