#include "Users.h"
#include "Database.h"

#include <QDir>
#include <QFileInfo>

void TUsers::SetNumber(int number)
{
    if (number < 1)
        throw EUsers(QStringLiteral("Users 01"));
    if (number > 4)
        throw EUsers(QStringLiteral("Users 02"));
    if (number != m_number) {
        m_number = number;
        m_name = QStringLiteral("Användare ") + QString::number(number);
    }
}

void TUsers::SetLocation(const QString& folder)
{
    // A server's folder is the server's to look in: the file is known to be there only once the
    // server opens it.
    if (IsServerName(folder)) {
        m_location = folder;
        return;
    }
    // A relative folder would be looked up from wherever the program happened to be started.
    if (QDir::isRelativePath(folder) || !QFileInfo::exists(folder + FileName()))
        throw EUsers(QStringLiteral("Users 04"));
    m_location = folder;
}

QString TUsers::FileNameFor(int number)
{
    return QStringLiteral("Vitrak") + QString::number(number) + QStringLiteral(".gdb");
}
