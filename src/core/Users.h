#pragma once

#include "VitrakExceptions.h"

// The diary user: number 1 to 4, a name, and the folder that holds the diary files.
class TUsers
{
public:
    int Number() const { return m_number; }
    void SetNumber(int number);
    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    QString Location() const { return m_location; }
    // Accepts only an absolute folder that holds this user's diary file, or a server's folder
    // ("host:/folder/").
    void SetLocation(const QString& folder);
    QString FileName() const { return FileNameFor(m_number); }
    QString FullPath() const { return m_location + FileName(); }
    QString PathFor(int number) const { return m_location + FileNameFor(number); }

    static QString FileNameFor(int number);

private:
    int m_number = 1;
    QString m_name = QStringLiteral("Användare");
    QString m_location;
};
