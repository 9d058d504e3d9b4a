#pragma once

#include "SecretStore.h"

// The desktop's secret service (Secret Service, KWallet) through QtKeychain. Its jobs answer
// asynchronously; each is waited for in a local event loop with a time limit, and a service that
// does not answer, or is missing, makes the store unavailable for the rest of the run so that no
// later call waits again.
class TKeychainSecretStore : public TSecretStore
{
public:
    // service names the program's entries in the desktop's store.
    explicit TKeychainSecretStore(const QString& service = QStringLiteral("Kvistra"), int timeoutMs = 2000);
    QString Read(const QString& key, bool& found) override;
    bool Write(const QString& key, const QString& secret) override;
    bool Remove(const QString& key) override;
    bool Available() const override { return m_available; }

private:
    QString m_service;
    int m_timeoutMs;
    bool m_available = true;
};
