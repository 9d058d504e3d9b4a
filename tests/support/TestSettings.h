#pragma once

#include "DefReg.h"
#include "RegistryStore.h"

#include <QTemporaryDir>

// Points both settings hives at empty files in a temporary folder for the life of the object.
class TestSettings
{
public:
    TestSettings()
    {
        RegistryStore::OverrideFiles(UserFile(), MachineFile(), {m_dir.path() + QStringLiteral("/layer.ini")});
    }
    ~TestSettings() { RegistryStore::OverrideFiles({}, {}); }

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
};
