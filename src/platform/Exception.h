#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Root of every exception the program raises. It carries a message only; what the user reads is
// chosen by the handler that catches it.
class Exception : public std::exception
{
public:
    explicit Exception(const QString& message) : m_message(message), m_utf8(message.toUtf8()) {}
    const QString& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Ends the current operation after its handler has already told the user; never shown.
class EAbort : public Exception
{
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// Declares an exception class that adds nothing but its place in a tree.
#define KV_EXCEPTION(Name, Parent)                                                                           \
    class Name : public Parent                                                                               \
    {                                                                                                        \
    public:                                                                                                  \
        using Parent::Parent;                                                                                \
    };

// A text that is not a number of the asked kind.
KV_EXCEPTION(EConvertError, Exception)

// A key computed as the highest existing value + 1 would leave the integer range.
KV_EXCEPTION(EIntOverflow, Exception)
