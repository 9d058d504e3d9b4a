// The settings reader: whatever the two settings files hold (text, binary, NUL bytes, values of
// the wrong kind, numbers of any size), reading them gives a settings record in range, a diary
// user that exists, and windows that fit the screen.
//
// Input: the user file, the bytes 0xff 0xfe, the machine file, 0xff 0xfe, the read-only
// installation layer of the machine settings.

#include "DefReg.h"
#include "FuzzSupport.h"
#include "RegistryKeys.h"
#include "RegistryStore.h"
#include "ServerProbe.h"
#include "VitrakApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

namespace {
class FixedProbe : public IServerProbe
{
public:
    std::optional<QString> EngineVersion() override { return QStringLiteral("LI-V6.3.11.33637 Firebird 3.0"); }
};

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QList<QByteArray> SplitFiles(const uint8_t* data, size_t size)
{
    QList<QByteArray> parts;
    QByteArray current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xff && i + 1 < size && data[i + 1] == 0xfe && parts.size() < 2) {
            parts << current;
            current.clear();
            ++i;
            continue;
        }
        current += char(data[i]);
    }
    parts << current;
    while (parts.size() < 3)
        parts << QByteArray();
    return parts;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Every value of the program's keys, read each way the program reads values.
void ReadEverything(TRegistryRoot root)
{
    static const char* const Keys[] = {"", "Settings", "Database", "DbSelectNames", "DbLogin", "MainWindow",
                                       "MainColumns", "ArchiveToolbar", "EditToolbar", "ShowToolbar",
                                       "ColSettingToolbar", "CurrentCourseWindow", "MainSort", "MainFind",
                                       "CourseColumns", "RecordColumns", "Export", "ReplayWindow"};
    TDefRegistry reg(root);
    for (const char* key : Keys) {
        reg.OpenKey(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\") + QLatin1String(key), false);
        for (const QString& name : reg.GetValueNames()) {
            reg.ReadIntegerDef(name, 7);
            reg.ReadBoolDef(name, true);
            reg.ReadStringDef(name, QString());
        }
        reg.CloseKey();
    }
}

void CheckPlacement(const QString& key)
{
    QWidget form;
    form.resize(300, 200);
    TDefRegistry::LoadFormPlacement(key, &form);
    // Fits some screen whole, with enough of its top edge on that screen to take hold of.
    bool fits = false;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect a = screen->availableGeometry();
        const qint64 overlap = std::min<qint64>(qint64(form.x()) + form.width(), qint64(a.x()) + a.width()) -
                               std::max<qint64>(form.x(), a.x());
        fits |= form.width() <= a.width() && form.height() <= a.height() && form.y() >= a.y() &&
                qint64(form.y()) + 24 <= qint64(a.y()) + a.height() && overlap >= std::min(100, form.width());
    }
    FUZZ_CHECK(fits || form.size() == QSize(300, 200), "window %dx%d at %d,%d under %s", form.width(),
               form.height(), form.x(), form.y(), Show(key).constData());
}
} // namespace

// One application object for the whole run, as in the program; each input is read into it as the
// program reads its files at start.
TVitrakApp* g_app = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnsureFuzzApplication();
    const QString base = Folder().path() + QStringLiteral("/start");
    RegistryStore::OverrideFiles(base + QStringLiteral("-user.ini"), base + QStringLiteral("-machine.ini"));
    g_app = new TVitrakApp(std::make_shared<FixedProbe>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A new name each time: the settings reader keeps parsed files by name.
    static int run = 0;
    const QString base = Folder().path() + QStringLiteral("/%1").arg(++run);
    const QList<QByteArray> files = SplitFiles(data, size);
    const QString user = base + QStringLiteral("-user.ini");
    const QString machine = base + QStringLiteral("-machine.ini");
    const QString layer = base + QStringLiteral("-layer.ini");
    Write(user, files[0]);
    Write(machine, files[1]);
    Write(layer, files[2]);
    RegistryStore::OverrideFiles(user, machine, {layer});
    {
        TVitrakApp& app = *g_app;
        app.ReadRegistrySettings();
        const TVitrakSettingsRec rec = app.GetSettings();
        FUZZ_CHECK(rec.RecordNum >= 0 && rec.RecordSets >= 0 && rec.RecordReps >= 0 && rec.RecordWNum >= 0,
                   "negative record counts");
        FUZZ_CHECK(rec.SummaryTDT <= 3 && rec.SummaryTime <= 2 && rec.SummaryGame <= 2 && rec.SummaryDist <= 1 &&
                       rec.LapCalc <= 1 && rec.SearchSort <= 1,
                   "a summary unit out of range");
        FUZZ_CHECK(app.UserNumber() >= 1 && app.UserNumber() <= 4, "user %d", app.UserNumber());
        ReadEverything(TRegistryRoot::HKEY_CURRENT_USER);
        ReadEverything(TRegistryRoot::HKEY_LOCAL_MACHINE);
        CheckPlacement(RegKeys::MainWindowKey);
        CheckPlacement(RegKeys::CurrentCourseWindowKey);
        TDefRegistry reg;
        reg.OpenKey(QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\MainFind"), false);
        QComboBox box;
        reg.ReadComboStrings(&box);
    }
    RegistryStore::OverrideFiles({}, {});
    QFile::remove(user);
    QFile::remove(machine);
    QFile::remove(layer);
    return 0;
}
