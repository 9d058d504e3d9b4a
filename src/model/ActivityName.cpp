/*
 * Holds the activity codes and display names as parallel lists, where index i of one belongs to
 * index i of the other, plus a sorted, duplicate-free list of codes chosen for the summary. Load
 * replaces the lists from the ActivityNames table; AddDefaults then appends each known code the
 * table lacked, so after construction or Load every known code is present. SetNames and
 * SetSummaryCodes check their input, swap the new list in and rewrite the whole table through
 * Save, putting the old list back if saving fails. Connect needs SetDatabase first, and Disconnect
 * forgets the database and empties every list.
 */
#include "ActivityName.h"

#include "DbMisc.h"
#include "LumoUtils.h"

namespace
{

// Message identifier padded to two digits: 6 gives "ActivityName 06".
QString Msg(int number)
{
    return QStringLiteral("ActivityName ") + TOrvelUtilString::PadLeft(QString::number(number), 2, QLatin1Char('0'));
}

// Linear scan that ignores letter case; the first match wins, and -1 means none.
int IndexIgnoringCase(const QStringList& list, const QString& text)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

// The known codes with their default names are usable before any database is set.
TActivityNames::TActivityNames()
{
    AddDefaults();
}

const QList<TActivityCode>& TActivityNames::KnownCodes()
{
    static const QList<TActivityCode> codes = {
        {QStringLiteral("RUN"), QStringLiteral("Löpning")},
        {QStringLiteral("SKI"), QStringLiteral("Längdåkning")},
        {QStringLiteral("WOR"), QStringLiteral("Styrketräning")},
        {QStringLiteral("FLO"), QStringLiteral("Innebandy")},
        {QStringLiteral("GOL"), QStringLiteral("Golf")},
        {QStringLiteral("SPI"), QStringLiteral("Spinning")},
        {QStringLiteral("TRE"), QStringLiteral("Vandring")},
        {QStringLiteral("DOW"), QStringLiteral("Utförsåkning")},
        {QStringLiteral("BIK"), QStringLiteral("Cykling")},
        {QStringLiteral("SKA"), QStringLiteral("Skridskor")},
        {QStringLiteral("TEN"), QStringLiteral("Tennis")},
        {QStringLiteral("AER"), QStringLiteral("Aerobics")},
        {QStringLiteral("DAN"), QStringLiteral("Dans")},
        {QStringLiteral("BLO"), QStringLiteral("Viktmätning")},
        {QStringLiteral("OTH"), QStringLiteral("Övrig")},
        {QStringLiteral("SWI"), QStringLiteral("Simning")},
        {QStringLiteral("SOC"), QStringLiteral("Fotboll")},
        {QStringLiteral("HOC"), QStringLiteral("Ishockey")},
        {QStringLiteral("CAR"), QStringLiteral("Kondition")},
        {QStringLiteral("CAN"), QStringLiteral("Kanot")},
        {QStringLiteral("CAM"), QStringLiteral("Konditionsmätning")},
        {QStringLiteral("INL"), QStringLiteral("Inlines")},
    };
    return codes;
}

// Ignores case, so "gol" counts as known.
bool TActivityNames::IsKnownCode(const QString& code)
{
    for (const TActivityCode& c : KnownCodes())
        if (c.Code.compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A second Connect raises. Without a database m_connected stays false, and Load then raises.
void TActivityNames::Connect()
{
    if (m_connected)
        throw EActivityName(Msg(1));
    if (m_database)
        m_connected = true;
    Load();
}

// Leaves every list empty, without defaults, so Count is 0 until Load or AddDefaults.
void TActivityNames::Disconnect()
{
    m_database = nullptr;
    m_connected = false;
    m_names.clear();
    m_codes.clear();
    m_summaryCodes.clear();
}

// Summary codes come from the SummarySelected flag of each row; AddDefaults then fills in the
// known codes the table did not hold.
void TActivityNames::Load()
{
    if (!m_database)
        throw EActivityName(Msg(2));
    m_names.clear();
    m_codes.clear();
    m_summaryCodes.clear();
    TQuery q(m_database);
    q.SQL() << QStringLiteral("select ActivityShortName, ActivityName, SummarySelected")
            << QStringLiteral("from ActivityNames");
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString code = GetFieldText(&q, QStringLiteral("ActivityShortName"), dvkText);
        m_names << GetFieldText(&q, QStringLiteral("ActivityName"), dvkText);
        m_codes << code;
        if (TOrvelUtilString::TextToBool(GetFieldText(&q, QStringLiteral("SummarySelected"), dvkFlag)))
            AddSummaryCode(code);
    }
    AddDefaults();
}

void TActivityNames::AddDefaults()
{
    // A code already present, in any letter case, keeps its stored name and summary choice.
    for (const TActivityCode& known : KnownCodes()) {
        if (IndexOfCode(known.Code) >= 0)
            continue;
        QString name = known.DefaultName;
        // When the default name is taken by another code, a number is appended from 2 up: "Golf"
        // taken gives "Golf2", then "Golf3" if that is taken too.
        for (int n = 2; m_names.contains(name, Qt::CaseInsensitive); ++n)
            name = known.DefaultName + QString::number(n);
        m_codes << known.Code;
        m_names << name;
        // Every code added by default is also chosen for the summary.
        AddSummaryCode(known.Code);
    }
}

void TActivityNames::Save()
{
    if (!m_database)
        throw EActivityName(Msg(3));
    // Starts a transaction only when none is running. Inside a caller's transaction, commit and
    // rollback are left to the caller.
    const bool own = !m_database->InTransaction();
    if (own)
        m_database->StartTransaction();
    try {
        TQuery q(m_database);
        // Deletes every row and inserts one row per code, so the table always mirrors the lists in
        // full.
        q.SQL() << QStringLiteral("delete from ActivityNames");
        q.ExecSQL();
        for (qsizetype i = 0; i < m_codes.size(); ++i) {
            q.Clear();
            q.SQL() << QStringLiteral("insert into ActivityNames")
                    << QStringLiteral("(ActivityShortName, ActivityName, SummarySelected )") << QStringLiteral("values(");
            AddValueItem(&q, QStringLiteral("asn"), dvkText, QLatin1Char(','), false, m_codes[i]);
            AddValueItem(&q, QStringLiteral("an"), dvkText, QLatin1Char(','), false, m_names[i]);
            AddValueItem(&q, QStringLiteral("ss"), dvkFlag, QLatin1Char(')'), false,
                         TOrvelUtilString::BoolToText(IsSummaryCode(m_codes[i])));
            q.ExecSQL();
        }
        if (own)
            m_database->Commit();
    } catch (...) {
        // An error during rollback is swallowed so that the original failure is the one raised.
        if (own) {
            try {
                m_database->Rollback();
            } catch (const Exception&) {
            }
        }
        throw;
    }
}

// Ignores case: "run" finds the index of "RUN".
int TActivityNames::IndexOfCode(const QString& code) const
{
    return IndexIgnoringCase(m_codes, code);
}

bool TActivityNames::IsSummaryCode(const QString& code) const
{
    return m_summaryCodes.contains(code, Qt::CaseInsensitive);
}

// Sorting after each insert keeps m_summaryCodes sorted; the contains test keeps it free of
// duplicates in any letter case.
void TActivityNames::AddSummaryCode(const QString& code)
{
    if (IsSummaryCode(code))
        return;
    m_summaryCodes << code;
    m_summaryCodes.sort(Qt::CaseInsensitive);
}

// Raises for a code not in the list rather than returning an empty name.
QString TActivityNames::NameOfCode(const QString& code) const
{
    const int i = IndexOfCode(code);
    if (i < 0)
        throw EActivityName(QStringLiteral("Aktiviteten %1 finns ej").arg(code));
    return m_names[i];
}

// The name is matched ignoring case, and the stored spelling of the code is returned.
QString TActivityNames::CodeOfName(const QString& name) const
{
    const int i = IndexIgnoringCase(m_names, name);
    if (i < 0)
        throw EActivityName(QStringLiteral("Aktiviteten %1 finns ej").arg(name));
    return m_codes[i];
}

// These getters copy the list into the caller's; a null pointer raises.
void TActivityNames::GetCodes(QStringList* list) const
{
    if (!list)
        throw EActivityName(Msg(6));
    *list = m_codes;
}

void TActivityNames::GetNames(QStringList* list) const
{
    if (!list)
        throw EActivityName(Msg(7));
    *list = m_names;
}

void TActivityNames::GetSummaryCodes(QStringList* list) const
{
    if (!list)
        throw EActivityName(Msg(9));
    *list = m_summaryCodes;
}

// The new names must be one per code in code order, so a list of another length is refused.
bool TActivityNames::SetNames(QStringList* names)
{
    if (!names)
        throw EActivityName(Msg(8));
    if (names->size() != m_codes.size())
        throw EActivityName(Msg(11));
    // The caller's list is shortened in place: a 25-character name becomes its first 19
    // characters.
    for (QString& name : *names)
        if (name.size() >= 20)
            name = TOrvelUtilString::LeftChars(name, 19);
    // Duplicates are tested after shortening and ignoring case, so two names that differ only
    // after character 19, or only in case, are refused.
    for (qsizetype i = 1; i < names->size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            if (names->at(i).compare(names->at(j), Qt::CaseInsensitive) == 0)
                throw EActivityName(QStringLiteral("Två aktiviteter med samma namn är ej tillåtet. %1").arg(names->at(i)));
    // True only when some old name is gone. Swapping names between codes, or changing only letter
    // case, returns false.
    bool changed = false;
    for (const QString& old : std::as_const(m_names))
        if (!names->contains(old, Qt::CaseInsensitive))
            changed = true;
    const QStringList before = m_names;
    m_names = *names;
    try {
        Save();
    } catch (...) {
        m_names = before;
        throw;
    }
    return changed;
}

// Every code is checked through NameOfCode first, so an unknown code raises before anything
// changes.
bool TActivityNames::SetSummaryCodes(const QStringList* codes)
{
    if (!codes)
        throw EActivityName(Msg(10));
    for (const QString& code : *codes)
        NameOfCode(code);
    QStringList selection;
    // Duplicates in any letter case are dropped, and each code is stored with the spelling m_codes
    // holds.
    for (const QString& code : *codes)
        if (!selection.contains(code, Qt::CaseInsensitive))
            selection << m_codes[IndexOfCode(code)];
    selection.sort(Qt::CaseInsensitive);
    // Changed when the count differs or an old code is missing; after sorting, this catches any
    // difference ignoring case.
    bool changed = selection.size() != m_summaryCodes.size();
    for (const QString& old : std::as_const(m_summaryCodes))
        if (!selection.contains(old, Qt::CaseInsensitive))
            changed = true;
    const QStringList before = m_summaryCodes;
    m_summaryCodes = selection;
    try {
        Save();
    } catch (...) {
        m_summaryCodes = before;
        throw;
    }
    return changed;
}
