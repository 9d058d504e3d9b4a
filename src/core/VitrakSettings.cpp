/*
 * Validates and stores the program's settings record, and notes which groups of settings the last
 * Set changed. It also converts the enumerated settings to and from the texts they are stored as.
 * The text lookups share two helpers over fixed lists, where a text's position in its list is its
 * numeric value.
 */
#include "VitrakSettings.h"

#include <QStringList>

namespace {
const QStringList tdtTexts = {QStringLiteral("Distance"), QStringLiteral("Hour"), QStringLiteral("Minute"),
                              QStringLiteral("Number")};
const QStringList timeTexts = {QStringLiteral("Hour"), QStringLiteral("Minute"), QStringLiteral("Number")};
const QStringList distTexts = {QStringLiteral("Distance"), QStringLiteral("Number")};

// A value past the end gives the last text. For example, SummaryTDT 7 gives "Number".
QString textOf(const QStringList& texts, quint8 v)
{
    return texts.value(v < texts.size() ? v : texts.size() - 1);
}

// An unknown text gives the last index. For example, "Mile" against distTexts gives 1, the count.
quint8 valueOf(const QStringList& texts, const QString& t)
{
    const int i = texts.indexOf(t);
    return quint8(i >= 0 ? i : texts.size() - 1);
}
} // namespace

// All checks run before anything changes, so a throw leaves both the record and the change flags
// as they were.
void TVitrakSettings::Set(const TVitrakSettingsRec& rec)
{
    if (rec.RecordNum < 0)
        throw EVitrakSettingsError(QStringLiteral("VitrakSettings 01"));
    if (rec.RecordSets < 0)
        throw EVitrakSettingsError(QStringLiteral("VitrakSettings 02"));
    if (rec.RecordReps < 0)
        throw EVitrakSettingsError(QStringLiteral("VitrakSettings 03"));
    if (rec.RecordWNum < 0)
        throw EVitrakSettingsError(QStringLiteral("VitrakSettings 04"));
    if (rec.BackupsKept < 1)
        throw EVitrakSettingsError(QStringLiteral("VitrakSettings 05"));
    // Compares against the stored record. A change to CurrentCourse or BackupsKept alone sets no
    // flag.
    TSettingsFlags flags;
    if (rec.RecordNum != m_rec.RecordNum || rec.RecordSets != m_rec.RecordSets ||
        rec.RecordReps != m_rec.RecordReps || rec.RecordWNum != m_rec.RecordWNum)
        flags |= sfRecords;
    // SummaryKindsChanged forces the summary flag even when every summary value is equal.
    if (rec.SummaryTDT != m_rec.SummaryTDT || rec.SummaryTime != m_rec.SummaryTime ||
        rec.SummaryGame != m_rec.SummaryGame || rec.SummaryDist != m_rec.SummaryDist ||
        rec.SummaryKindsChanged)
        flags |= sfSummary;
    if (rec.LapCalc != m_rec.LapCalc)
        flags |= sfLapCalc;
    if (rec.SearchSort != m_rec.SearchSort || rec.SearchAtStart != m_rec.SearchAtStart)
        flags |= sfSearch;
    m_rec = rec;
    // sfUnchanged stands alone only when no group changed. Changes reflects the last Set call
    // only.
    m_changes = flags ? flags : TSettingsFlags(sfUnchanged);
}

QString TVitrakSettings::SummaryTDTText(quint8 v) { return textOf(tdtTexts, v); }
QString TVitrakSettings::SummaryTimeText(quint8 v) { return textOf(timeTexts, v); }
QString TVitrakSettings::SummaryDistText(quint8 v) { return textOf(distTexts, v); }
QString TVitrakSettings::LapCalcText(quint8 v)
{
    // Any value other than 1 reads as the total.
    return v == 1 ? QStringLiteral("LapByLap") : QStringLiteral("LapTotal");
}
QString TVitrakSettings::SearchSortText(quint8 v)
{
    return v == 0 ? QStringLiteral("Date") : QStringLiteral("Activity");
}
quint8 TVitrakSettings::SummaryTDTFromText(const QString& t) { return valueOf(tdtTexts, t); }
quint8 TVitrakSettings::SummaryTimeFromText(const QString& t) { return valueOf(timeTexts, t); }
quint8 TVitrakSettings::SummaryDistFromText(const QString& t) { return valueOf(distTexts, t); }
quint8 TVitrakSettings::LapCalcFromText(const QString& t)
{
    // Any text other than "LapByLap" reads as 0.
    return t == QLatin1String("LapByLap") ? 1 : 0;
}
quint8 TVitrakSettings::SearchSortFromText(const QString& t)
{
    // Any text other than "Date" reads as 1.
    return t == QLatin1String("Date") ? 0 : 1;
}
