/*
 * Defines the shared text tables, where a stored code is a position in its list, and TableText,
 * which turns a code into text.
 */
#include "LumoTexts.h"

// The position is the code, so inserting or reordering entries changes what stored codes show.
const QStringList ExerciseShortNames = {
    QStringLiteral("Bröst1"),   QStringLiteral("Bröst2"),   QStringLiteral("Bröst3"),
    QStringLiteral("Rygg"),     QStringLiteral("Axlar1"),   QStringLiteral("Axlar2"),
    QStringLiteral("Triceps1"), QStringLiteral("Triceps2"), QStringLiteral("Biceps1"),
    QStringLiteral("Biceps2"),  QStringLiteral("Ben1"),     QStringLiteral("Ben2"),
    QStringLiteral("Ben3"),     QStringLiteral("Ben4"),     QStringLiteral("Situps"),
};

// Entry 0 is empty for code 0; codes 1 to 5 run from easiest to hardest.
const QStringList DifficultyTexts = {
    QString(), QStringLiteral("Mycket lätt"), QStringLiteral("Lätt"), QStringLiteral("Medel"),
    QStringLiteral("Jobbig"), QStringLiteral("Mycket jobbig"),
};

// Entry 0 is empty; codes 1 to 5 run from worst to best.
const QStringList FeelingTexts = {
    QString(), QStringLiteral("Mycket dåligt"), QStringLiteral("Dåligt"), QStringLiteral("Medel"),
    QStringLiteral("Bra"), QStringLiteral("Mycket bra"),
};

// Index 0 is January and index 11 is December.
const QStringList MonthAbbreviations = {
    QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
    QStringLiteral("Maj"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
    QStringLiteral("Sep"), QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dec"),
};

const QStringList WeekdayNames = {
    QStringLiteral("Måndag"), QStringLiteral("Tisdag"), QStringLiteral("Onsdag"),
    QStringLiteral("Torsdag"), QStringLiteral("Fredag"), QStringLiteral("Lördag"),
    QStringLiteral("Söndag"),
};

const QStringList PeriodNames = {
    QStringLiteral("År"), QStringLiteral("Månad"), QStringLiteral("Vecka"), QStringLiteral("Dag"),
    QStringLiteral("Veckodag"),
};

// Code 0 shows nothing; codes 1 to 14 are the listed weather kinds in this order.
const QStringList WeatherTexts = {
    QString(),
    QStringLiteral("Soligt"),
    QStringLiteral("Mulet och regn"),
    QStringLiteral("Mulet"),
    QStringLiteral("Regnskurar"),
    QStringLiteral("Molnigt"),
    QStringLiteral("Halvklart till mulet"),
    QStringLiteral("Växlande molnighet"),
    QStringLiteral("Byar av snöblandat regn"),
    QStringLiteral("Mulet och snöblandat regn"),
    QStringLiteral("Snöbyar"),
    QStringLiteral("Mulet och snöfall"),
    QStringLiteral("Åskskurar"),
    QStringLiteral("Mulet och regn med åska"),
    QStringLiteral("Dimma"),
};

// Code 1 is calm, and codes 2 to 9 step round the compass from south through west, north and east.
const QStringList WindTexts = {
    QString(),
    QStringLiteral("Vindstilla"),
    QStringLiteral("Sydlig vind"),
    QStringLiteral("Sydvästlig vind"),
    QStringLiteral("Västlig vind"),
    QStringLiteral("Nordvästlig vind"),
    QStringLiteral("Nordlig vind"),
    QStringLiteral("Nordöstlig vind"),
    QStringLiteral("Östlig vind"),
    QStringLiteral("Sydöstlig vind"),
};

const QStringList RestTexts = {
    QString(), QStringLiteral("Dålig vila"), QStringLiteral("Ok vila"), QStringLiteral("Bra vila"),
};

// The range check makes a bad code show as empty: TableText(RestTexts, 3) is "Bra vila", while 4
// or -1 give the empty text.
QString TableText(const QStringList& table, int code)
{
    return code >= 0 && code < table.size() ? table.at(code) : QString();
}
