#include "Startup.h"
#include "DefReg.h"
#include "RegistryKeys.h"

#include <QRegularExpression>

namespace {
std::shared_ptr<IServerProbe>& defaultProbe()
{
    static std::shared_ptr<IServerProbe> probe = std::make_shared<TFirebirdProbe>();
    return probe;
}
} // namespace

TStartup::TStartup(std::shared_ptr<IServerProbe> probe) : m_probe(probe ? probe : defaultProbe()) {}

void TStartup::SetDefaultProbe(std::shared_ptr<IServerProbe> probe)
{
    defaultProbe() = probe ? probe : std::make_shared<TFirebirdProbe>();
}

void TStartup::CheckServer() const
{
    CheckServerVersion(m_probe->EngineVersion());
}

void TStartup::CheckServerVersion(const std::optional<QString>& version)
{
    if (!version)
        throw EInterbaseNotInstalled(QStringLiteral("VitrakApp 02"));
    if (!version->contains(QLatin1String("V6")))
        throw EInterbaseInvalidVersion(QStringLiteral("VitrakApp 03"));
    // The engine speaks the V6 dialect in every release; only the major release it names tells
    // whether the on-disk format is the one the diaries are made in.
    static const QRegularExpression named(QStringLiteral("Firebird\\s+(\\d+)"));
    const QRegularExpressionMatch m = named.match(*version);
    if (m.hasMatch() && m.captured(1) != QLatin1String("3"))
        throw EInterbaseInvalidVersion(QStringLiteral("VitrakApp 03"));
}

void TStartup::CheckDiaryVersion() const
{
    TDefRegistry reg(TRegistryRoot::HKEY_LOCAL_MACHINE);
    reg.OpenKey(RegKeys::Base, true);
    const QString version = reg.ReadStringDef(RegKeys::DiaryVersion, QString());
    reg.CloseKey();
    CheckVersionText(version);
}

void TStartup::CheckVersionText(const QString& version)
{
    // Ordinal comparison of the characters, so "10.0" is below "2.3.0".
    if (QString::compare(version, RegKeys::RequiredDiaryVersion, Qt::CaseSensitive) < 0)
        throw EVersionNotUpgraded(QStringLiteral("VitrakApp 04"));
    if (version != RegKeys::RequiredDiaryVersion)
        throw EVersionNotValid(QStringLiteral("VitrakApp 05"));
}
