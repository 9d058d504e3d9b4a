#pragma once

#include "Classhie.h"

#include <QList>
#include <QString>
#include <memory>
#include <type_traits>

// What the factory knows of a session class: how to make one. Abstract classes (TActivity and the
// family classes) have no maker.
struct TActivityClassInfo {
    std::unique_ptr<TActivity> (*Create)() = nullptr;
};
using TActivityClass = const TActivityClassInfo*;

template <class T>
TActivityClass ClassOf()
{
    static_assert(std::is_base_of_v<TActivity, T>);
    if constexpr (std::is_abstract_v<T>) {
        static const TActivityClassInfo abstractClass{};
        return &abstractClass;
    } else {
        static const TActivityClassInfo info{[]() -> std::unique_ptr<TActivity> { return std::make_unique<T>(); }};
        return &info;
    }
}

// The session class of an activity code, or nullptr while the program has no class for it. The
// table lives in ActivityClasses.cpp; each family adds its leaves there.
TActivityClass ActivityClassOfCode(const QString& code);

// Makes session objects by their kind's display name. One per process.
class TActivityFactory
{
public:
    static TActivityFactory& GetFactory();

    // EFactory when the name is taken, the class missing or not a session kind.
    void Register(const QString& name, TActivityClass cls);
    void Unregister(const QString& name);
    void UnregisterAll();
    bool IsRegistered(const QString& name) const { return IndexOf(name) >= 0; }
    QStringList RegisteredNames() const;
    // A new session object of the kind; the caller owns it.
    std::unique_ptr<TActivity> CreateActivity(const QString& name) const;

private:
    struct TActivityMapping {
        QString Name;
        TActivityClass Class;
    };
    int IndexOf(const QString& name) const;

    QList<TActivityMapping> m_mappings;
};
