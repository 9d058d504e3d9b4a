#pragma once

#include "SecretStore.h"

#include <QHash>

// A secret store in memory whose contents a test can read and set.
class TestSecretStore : public TSecretStore
{
public:
    QHash<QString, QString> secrets;

    QString Read(const QString& key, bool& found) override
    {
        found = secrets.contains(key);
        return secrets.value(key);
    }
    bool Write(const QString& key, const QString& secret) override
    {
        secrets.insert(key, secret);
        return true;
    }
    bool Remove(const QString& key) override
    {
        secrets.remove(key);
        return true;
    }
    bool Available() const override { return true; }
};
