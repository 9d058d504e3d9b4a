/*
 * A single process-wide registry maps activity names to classes, compares names without regard to
 * case and keeps them in registration order. Register rejects a duplicate name, a null class or a
 * class without Create. CreateActivity builds a fresh instance through the class's Create, and
 * unknown names throw EFactory.
 */
#include "ActFactory.h"

TActivityFactory& TActivityFactory::GetFactory()
{
    // The function-local static is built on the first call and then shared by every caller.
    static TActivityFactory factory;
    return factory;
}

int TActivityFactory::IndexOf(const QString& name) const
{
    // This is a linear search ignoring case, so "Run" and "run" find the same entry.
    for (qsizetype i = 0; i < m_mappings.size(); ++i)
        if (m_mappings[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TActivityFactory::Register(const QString& name, TActivityClass cls)
{
    // The duplicate check comes first, so a taken name is refused even with a valid class.
    if (IndexOf(name) >= 0)
        throw EFactory(name + QStringLiteral(" är redan registrerad"));
    if (!cls)
        throw EFactory(name + QStringLiteral(" har ingen aktivitet"));
    if (!cls->Create)
        throw EFactory(name + QStringLiteral(" har ogiltig typ"));
    m_mappings.append({name, cls});
}

void TActivityFactory::Unregister(const QString& name)
{
    const int i = IndexOf(name);
    if (i < 0)
        throw EFactory(name + QStringLiteral(" är inte registrerad"));
    m_mappings.removeAt(i);
}

void TActivityFactory::UnregisterAll()
{
    m_mappings.clear();
}

QStringList TActivityFactory::RegisteredNames() const
{
    QStringList names;
    for (const TActivityMapping& m : m_mappings)
        names << m.Name;
    return names;
}

std::unique_ptr<TActivity> TActivityFactory::CreateActivity(const QString& name) const
{
    const int i = IndexOf(name);
    if (i < 0)
        throw EFactory(name + QStringLiteral(" är inte registrerad"));
    // Each call returns a new instance owned by the caller.
    return m_mappings[i].Class->Create();
}
