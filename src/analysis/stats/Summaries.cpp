/*
 * Computes the yearly summary. The kinds from the name list are sorted by display name, and for
 * each selected kind, a session of that kind's class fills one year list and one formatted total.
 * The lists live in m_kindLists and results only points into them, so SetNames invalidates earlier
 * results, as can a Compute that changes the kind count. SetNames and SetFactory must be called
 * before Compute, which otherwise throws a numbered "Summaries" error. FirstSummaryYear and
 * LastSummaryYear then scan those lists for the earliest or latest year.
 */
#include "Summaries.h"

#include "ActFactory.h"
#include "ActivityName.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace {
ESummariesError Error(int number)
{
    // Pads to two digits, so Error(5) reads "Summaries 05".
    return ESummariesError(QStringLiteral("Summaries %1").arg(number, 2, 10, QLatin1Char('0')));
}

bool Selected(const QStringList& codes, const QString& code)
{
    // Codes match without regard to letter case.
    return codes.contains(code, Qt::CaseInsensitive);
}

// The year of a list's first or last summary; the lists checked as FirstSummaryYear says.
void EdgeYear(const TSummaryResults* results, QString& year, bool last)
{
    // The first year uses codes 5 to 7 and the last year 8 to 10, offset by the kind of failure.
    const int base = last ? 8 : 5;
    if (!results)
        throw Error(base);
    year.clear();
    int best = 0;
    for (const QList<TSummary>* list : *results) {
        if (!list)
            throw Error(base + 1);
        if (list->isEmpty())
            continue;
        const QString& text = last ? list->last().Year : list->first().Year;
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok)
            throw Error(base + 2);
        // The first parsed year sets best outright, so no start value is needed; first years 2019
        // and 2017 give "2017". The text is rebuilt from the number, so "02019" becomes "2019".
        if (year.isEmpty() || (last ? value > best : value < best)) {
            best = value;
            year = QString::number(value);
        }
    }
}
} // namespace

TSummaries::TSummaries() : m_kindNames(std::make_unique<QStringList>()) {}

TSummaries::~TSummaries() = default;

void TSummaries::SetNames(TActivityNames* names)
{
    m_names = names;
    // Makes one empty list per kind. This drops the lists that earlier results pointed to.
    m_kindLists.assign(size_t(names ? names->Count() : 0), {});
}

void TSummaries::GetSelectedKinds(QStringList* list) const
{
    if (!list)
        throw Error(13);
    if (!m_names)
        throw Error(1);
    m_names->GetSummaryCodes(list);
}

bool TSummaries::SetSelectedKinds(const QStringList* codes)
{
    if (!codes)
        throw Error(12);
    if (!m_names)
        throw Error(1);
    // Checked here, so that only the kind list's refusal of a code becomes this message and a
    // failed write keeps its own.
    for (const QString& code : *codes) {
        try {
            // Called only to test the code. An unknown code makes NameOfCode throw EActivityName,
            // which becomes "Summaries 11" before anything is stored.
            m_names->NameOfCode(code);
        } catch (const EActivityName&) {
            throw Error(11);
        }
    }
    return m_names->SetSummaryCodes(codes);
}

QList<TSummaryKind> TSummaries::SortedKinds() const
{
    QList<TSummaryKind> kinds;
    if (!m_names)
        return kinds;
    QStringList names;
    QStringList codes;
    m_names->GetNames(&names);
    m_names->GetCodes(&codes);
    for (qsizetype i = 0; i < names.size() && i < codes.size(); ++i)
        kinds << TSummaryKind{names[i], codes[i]};
    QCollator collator(QLocale(QLocale::Swedish, QLocale::Sweden));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps the kind list's order for names the collator rates equal, such as names
    // that differ only in case.
    std::stable_sort(kinds.begin(), kinds.end(), [&collator](const TSummaryKind& a, const TSummaryKind& b) {
        return collator.compare(a.Name, b.Name) < 0;
    });
    return kinds;
}

std::unique_ptr<TActivity> TSummaries::createSession(const TSummaryKind& kind) const
{
    // The factory finds a kind by its name without regard to case; a kind named like another
    // but for case gets its own class by its code, so its column shows its own sessions.
    std::unique_ptr<TActivity> session = m_factory->CreateActivity(kind.Name);
    // For two kinds named alike but for case, the factory may return the class of either one. The
    // code comparison catches the wrong class.
    if (session->GetCode().compare(kind.Code, Qt::CaseInsensitive) != 0) {
        const TActivityClass cls = ActivityClassOfCode(kind.Code);
        if (!cls || !cls->Create)
            throw EFactory(kind.Name + QStringLiteral(" är inte registrerad"));
        session = cls->Create();
    }
    return session;
}

void TSummaries::Compute(int fromMonth, int fromDay, const TVitrakSettingsRec& settings, QStringList* totals,
                         TSummaryResults* results, int toDay, int toMonth)
{
    if (!m_names)
        throw Error(1);
    if (!m_factory)
        throw Error(2);
    if (!m_kindNames)
        throw Error(3);
    if (!results)
        throw Error(4);
    if (!totals)
        throw Error(14);
    results->clear();
    totals->clear();
    const QList<TSummaryKind> kinds = SortedKinds();
    m_kindNames->clear();
    for (const TSummaryKind& kind : kinds)
        *m_kindNames << kind.Name;
    // Reallocated only when the kind count changed, so with the same count the year lists keep
    // their addresses. Each list is cleared below in any case.
    if (m_kindLists.size() != size_t(kinds.size()))
        m_kindLists.assign(size_t(kinds.size()), {});
    QStringList selected;
    GetSelectedKinds(&selected);
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        QList<TSummary>& list = m_kindLists[size_t(i)];
        list.clear();
        // An unselected kind keeps an empty list and adds nothing to results or totals. Those two
        // therefore hold only selected kinds, while m_kindNames lists every kind.
        if (!Selected(selected, kinds[i].Code))
            continue;
        const std::unique_ptr<TActivity> session = createSession(kinds[i]);
        session->SetDatabase(m_database);
        session->SetNames(m_names);
        QString total;
        session->YearlySummary(fromMonth, fromDay, toMonth, toDay, settings, &list, total);
        results->append(&list);
        totals->append(total);
    }
}

void TSummaries::FirstSummaryYear(const TSummaryResults* results, QString& year)
{
    EdgeYear(results, year, false);
}

void TSummaries::LastSummaryYear(const TSummaryResults* results, QString& year)
{
    EdgeYear(results, year, true);
}

QString TSummaries::UnitText(TActivityFamily family, const TVitrakSettingsRec& settings)
{
    const auto time = [](int unit) {
        // Unit 0 gives hours and 1 gives minutes; any other value gives no unit.
        return unit == 0 ? QStringLiteral(" (tim)") : unit == 1 ? QStringLiteral(" (min)") : QString();
    };
    switch (family) {
    case TActivityFamily::Time:
        return time(settings.SummaryTime);
    case TActivityFamily::Game:
        return time(settings.SummaryGame);
    case TActivityFamily::Distance:
        return settings.SummaryDist == 0 ? QStringLiteral(" (km)") : QString();
    case TActivityFamily::TimeDistance:
        // SummaryTDT 0 means kilometres. Values 1 and 2 shift down to time units 0 (hours) and 1
        // (minutes); any other value gives no unit.
        return settings.SummaryTDT == 0 ? QStringLiteral(" (km)") : time(settings.SummaryTDT - 1);
    default:
        return QString();
    }
}
