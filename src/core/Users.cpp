#include "Users.h"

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
    if (!QFileInfo::exists(folder + FileName()))
        throw EUsers(QStringLiteral("Users 04"));
    m_location = folder;
}

QString TUsers::FileNameFor(int number)
{
    return QStringLiteral("Vitrak") + QString::number(number) + QStringLiteral(".gdb");
}
