#pragma once

#include <QString>
#include <optional>

// Tells which database engine this machine can run. The answer is the engine's version text
// ("LI-V6.3.11.33637 Firebird 3.0"), or nothing when no client library, no engine or no database
// driver for it is installed.
class IServerProbe
{
public:
    virtual ~IServerProbe() = default;
    virtual std::optional<QString> EngineVersion() = 0;
};

// Asks the engine's client library, which makes no database; the answer is kept for the process.
class TFirebirdProbe : public IServerProbe
{
public:
    std::optional<QString> EngineVersion() override;
};
