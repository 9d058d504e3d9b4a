#pragma once

#include "ServerProbe.h"
#include "VitrakExceptions.h"

#include <memory>

// Checks that the database engine and the installed diary version are the ones this program runs on.
class TStartup
{
public:
    // Without a probe the embedded engine is asked.
    explicit TStartup(std::shared_ptr<IServerProbe> probe = {});

    void CheckServer() const;
    void CheckDiaryVersion() const;

    // The check applied to an engine's version text; raises as CheckServer does.
    static void CheckServerVersion(const std::optional<QString>& version);
    static void CheckVersionText(const QString& version);

    // The probe used when none is given; tests replace it process-wide.
    static void SetDefaultProbe(std::shared_ptr<IServerProbe> probe);

private:
    std::shared_ptr<IServerProbe> m_probe;
};
