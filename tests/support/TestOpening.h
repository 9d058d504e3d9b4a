#pragma once

#include "RegistryKeys.h"
#include "ServerProbe.h"
#include "TestSettings.h"
#include "UserInteraction.h"

#include <QStringList>
#include <memory>

// The engine as the program's start-up check sees it, without asking the real one.
class TestProbe : public IServerProbe
{
public:
    std::optional<QString> EngineVersion() override { return QStringLiteral("LI-V6.3.11.33637 Firebird 3.0"); }
};

// The person in front of the screen during a diary opening: every message and status is kept,
// a folder browser is answered with folderAnswer (cancelled when empty).
struct TestUser : TUserInteraction {
    QStringList messages;
    QStringList statuses;
    QString folderAnswer;
    quint16 ShowMessage(const QString& text, int, int, const QString&) override
    {
        messages << text;
        return 1;
    }
    QString BrowseForFolder(const QString& title, const QString&) override
    {
        messages << QStringLiteral("browse: ") + title;
        return folderAnswer;
    }
    void ShowStatus(const QString& text) override { statuses << text; }
};

// The machine settings of an installed diary version with the diaries in folder.
inline void SetDiaryFolder(const QString& folder)
{
    TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::Base, RegKeys::DiaryVersion,
                        RegKeys::RequiredDiaryVersion);
    TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::DatabaseKey, RegKeys::Location,
                        folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}
