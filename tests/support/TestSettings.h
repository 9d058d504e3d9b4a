#pragma once

#include "DefReg.h"
#include "RegistryStore.h"

#include <QFile>
#include <QTemporaryDir>

// Points both settings hives at empty files in a temporary folder for the life of the object, and
// the user's data folder (where automatic backups go) at one of its own, so no test sees another's
// backups of a diary of the same name.
class TestSettings
{
public:
    TestSettings() : m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME")), m_previousData(qgetenv("XDG_DATA_HOME"))
    {
        RegistryStore::OverrideFiles(UserFile(), MachineFile(), {m_dir.path() + QStringLiteral("/layer.ini")});
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/data")));
    }
    ~TestSettings()
    {
        RegistryStore::OverrideFiles({}, {});
        if (m_hadData)
            qputenv("XDG_DATA_HOME", m_previousData);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QString UserFile() const { return m_dir.path() + QStringLiteral("/user.ini"); }
    QString MachineFile() const { return m_dir.path() + QStringLiteral("/machine.ini"); }
    QString Folder() const { return m_dir.path(); }

    static void Write(TRegistryRoot root, const QString& key, const QString& name, const QString& text)
    {
        TDefRegistry reg(root);
        reg.OpenKey(key, true);
        reg.WriteString(name, text);
    }

private:
    QTemporaryDir m_dir;
    bool m_hadData;
    QByteArray m_previousData;
};
