#pragma once

#include "Database.h"
#include "DbCreate.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// A fresh diary file made from the project's schema in a temporary folder, connected through
// the embedded engine. Every database test works on one of its own.
class TestDiary
{
public:
    TestDiary()
    {
        QFile schema(QStringLiteral(KVISTRA_SCHEMA_FILE));
        if (!schema.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("schema missing: ") + schema.fileName());
        m_path = m_dir.path() + QStringLiteral("/Vitrak1.gdb");
        CreateDatabaseFile(m_path, QString::fromUtf8(schema.readAll()));
        m_db = std::make_unique<TDatabase>();
        m_db->SetDatabaseName(m_path);
        m_db->Params() << QStringLiteral("USER_NAME=SYSDBA");
        m_db->Open();
    }

    TDatabase* Db() { return m_db.get(); }
    QString Path() const { return m_path; }
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TDatabase> m_db;
};
