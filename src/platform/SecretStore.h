#pragma once

#include <QString>
#include <memory>

// Somewhere a secret (a server password) can be kept outside the settings files, so that it is
// never written where anyone who reads those files would find it. Every call answers within a
// couple of seconds: a desktop without a secret service is reported as unavailable, never waited
// for.
class TSecretStore
{
public:
    virtual ~TSecretStore() = default;
    // The secret kept under key; found tells whether there was one (an empty secret may be kept).
    virtual QString Read(const QString& key, bool& found) = 0;
    // True when the secret is kept.
    virtual bool Write(const QString& key, const QString& secret) = 0;
    // True when nothing is kept under key afterwards.
    virtual bool Remove(const QString& key) = 0;
    // False once the store has found that it has nowhere to keep secrets.
    virtual bool Available() const = 0;
};

// Keeps nothing: every read finds nothing and every write fails.
class TNullSecretStore : public TSecretStore
{
public:
    QString Read(const QString&, bool& found) override
    {
        found = false;
        return QString();
    }
    bool Write(const QString&, const QString&) override { return false; }
    bool Remove(const QString&) override { return true; }
    bool Available() const override { return false; }
};

// The desktop's own secret store when the program was built with one, else the null store.
std::shared_ptr<TSecretStore> CreateDesktopSecretStore();
