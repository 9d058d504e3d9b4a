#pragma once

#include "Database.h"
#include "DbCreate.h"
#include "TestServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// A fresh diary file made from the project's schema in a temporary folder, connected through
// the embedded engine, or through the test server when one is named (TestServer.h). Every
// database test works on one of its own.
class TestDiary
{
public:
    TestDiary()
    {
        m_path = m_dir.path() + QStringLiteral("/Vitrak1.gdb");
        // Making a diary runs the whole schema; copying a made one is what keeps suites quick.
        if (!QFile::copy(TemplatePath(), m_path))
            throw Exception(QStringLiteral("could not copy the template diary to ") + m_path);
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_db = std::make_unique<TDatabase>();
        TestServer::Connect(*m_db, m_path);
        m_db->Open();
    }

    TDatabase* Db() { return m_db.get(); }
    QString Path() const { return m_path; }
    QString Folder() const { return m_dir.path(); }

    // An empty diary made once per test program from the project's schema.
    static QString TemplatePath()
    {
        static QTemporaryDir dir;
        static const QString path = [] {
            QFile schema(QStringLiteral(KVISTRA_SCHEMA_FILE));
            if (!schema.open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("schema missing: ") + schema.fileName());
            const QString file = dir.path() + QStringLiteral("/template.gdb");
            CreateDatabaseFile(file, QString::fromUtf8(schema.readAll()), false);
            return file;
        }();
        return path;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TDatabase> m_db;
};
