/*
 * Keeps named settings values under slash-separated key paths in settings files of one format: one
 * file for the user hive and one for the machine hive. Reads look first in the hive's own file and
 * then, for the machine hive only, in each existing default file in turn. Writes and deletes touch
 * only the own file. The open key is just text in m_path, set by OpenKey and joined onto every
 * value name before it reaches a file. Every write first makes the file and its folder owner-only,
 * and throws ERegistry when the sync reports an error.
 */
#include "DefReg.h"
#include "RegistryStore.h"
#include "SettingsFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

TDefRegistry::TDefRegistry(TRegistryRoot root) : m_root(root)
{
    openStores();
}

TDefRegistry::~TDefRegistry() = default;

void TDefRegistry::SetRootKey(TRegistryRoot root)
{
    // The open key belongs to the old hive, so it is closed before the stores are replaced.
    CloseKey();
    m_root = root;
    openStores();
}

void TDefRegistry::openStores()
{
    // The layers are rebuilt from scratch, so switching to the user hive leaves none. A default
    // file that does not exist now is not looked at later either.
    m_layers.clear();
    const bool user = m_root == TRegistryRoot::HKEY_CURRENT_USER;
    m_store = std::make_unique<QSettings>(user ? RegistryStore::UserFile() : RegistryStore::MachineFile(),
                                          SettingsFormat::Format());
    if (!user) {
        for (const QString& file : RegistryStore::MachineDefaultFiles())
            if (QFileInfo::exists(file))
                m_layers.push_back(std::make_unique<QSettings>(file, SettingsFormat::Format()));
    }
}

QString TDefRegistry::normalise(const QString& key) const
{
    // Backslashes become slashes and empty parts are dropped: with "A/B" open, "C\\D\\" gives
    // "A/B/C/D", "\\E" gives "E", and an empty key gives the open path itself.
    QString k = key;
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = k.startsWith(QLatin1Char('/'));
    QStringList parts = k.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString base = absolute ? QString() : m_path;
    if (!base.isEmpty() && !parts.isEmpty())
        base += QLatin1Char('/');
    return base + parts.join(QLatin1Char('/'));
}

bool TDefRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QString path = normalise(key);
    // Without canCreate the key must already hold a value or subkey in some store. With canCreate
    // the path is only remembered, and the key comes into being with its first written value.
    if (!canCreate && !KeyExists(key))
        return false;
    m_path = path;
    m_open = true;
    return true;
}

bool TDefRegistry::KeyExists(const QString& key) const
{
    const QString path = normalise(key);
    // A group counts as present only if it holds at least one value or subgroup, in the own file
    // or in any default file.
    auto has = [&path](QSettings& s) {
        s.beginGroup(path);
        const bool any = !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
        s.endGroup();
        return any;
    };
    if (has(*m_store))
        return true;
    for (const auto& layer : m_layers)
        if (has(*layer))
            return true;
    return false;
}

void TDefRegistry::CloseKey()
{
    m_path.clear();
    m_open = false;
}

QString TDefRegistry::fullName(const QString& name) const
{
    // With no key open, value names sit at the top level of the file.
    return m_path.isEmpty() ? name : m_path + QLatin1Char('/') + name;
}

bool TDefRegistry::rawValue(const QString& name, QString& text) const
{
    const QString full = fullName(name);
    // The first store that holds the name wins, so a value in the own file hides the same name in
    // every default file.
    auto fetch = [&](const QSettings& s) {
        if (!s.contains(full))
            return false;
        text = s.value(full).toString();
        return true;
    };
    if (fetch(*m_store))
        return true;
    for (const auto& layer : m_layers)
        if (fetch(*layer))
            return true;
    return false;
}

namespace {
constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions othersAnything = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;

// The settings may name a database server and its user, so only their owner reads them. Folders
// made here are owner-only, the folder that holds the file is made so, and the file itself is
// made (or narrowed) to owner-only before the settings are written into it, which keeps those rights.
void makePrivate(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    QStringList missing;
    // Collects each missing folder level from the deepest up, so the outermost comes first; the
    // loop stops at the root.
    for (QString path = folder; !QFileInfo::exists(path);) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    for (const QString& made : std::as_const(missing)) {
        // A failed mkdir stops quietly here; the settings write that follows then fails and
        // throws.
        if (!QDir().mkdir(made))
            return; // the write that follows reports the failure
        QFile::setPermissions(made, ownerOnlyFolder);
    }
    const QFileInfo holder(folder);
    // An existing folder that others may read, write or enter loses those rights and keeps only
    // its owner's.
    if (holder.isDir() && (holder.permissions() & othersAnything))
        QFile::setPermissions(folder, holder.permissions() & ~othersAnything);
    const QFileInfo info(file);
    if (!info.exists()) {
        QFile made(file);
        // NewOnly with owner-only rights creates the file with those rights in one step. An
        // existing file instead loses any rights it gives to others.
        if (made.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile))
            made.close();
    } else if (info.permissions() & othersAnything) {
        QFile::setPermissions(file, info.permissions() & ~othersAnything);
    }
}
} // namespace

void TDefRegistry::writeRaw(const QString& name, const QString& text)
{
    const QString file = m_store->fileName();
    // Rights are set first, so QSettings writes into a file that is already owner-only.
    makePrivate(file);
    m_store->setValue(fullName(name), text);
    m_store->sync();
    // sync writes the file at once, so a failed write is reported here rather than lost.
    if (m_store->status() != QSettings::NoError)
        throw ERegistry(QStringLiteral("Failed to write value %1 to %2").arg(name, file));
}

bool TDefRegistry::ValueExists(const QString& name) const
{
    QString dummy;
    return rawValue(name, dummy);
}

QStringList TDefRegistry::GetValueNames() const
{
    QStringList names;
    // Names from the own file come first, then those found only in default files, each name once.
    auto collect = [&](QSettings& s) {
        s.beginGroup(m_path);
        for (const QString& k : s.childKeys())
            if (!names.contains(k))
                names << k;
        s.endGroup();
    };
    collect(*m_store);
    for (const auto& layer : m_layers)
        collect(*layer);
    return names;
}

void TDefRegistry::DeleteValue(const QString& name)
{
    makePrivate(m_store->fileName());
    m_store->remove(fullName(name));
    m_store->sync();
    if (m_store->status() != QSettings::NoError)
        throw ERegistry(QStringLiteral("Failed to delete value %1").arg(name));
}

int TDefRegistry::ReadInteger(const QString& name) const
{
    QString text;
    if (!rawValue(name, text))
        throw ERegistry(QStringLiteral("Value %1 does not exist").arg(name));
    bool ok = false;
    // Surrounding spaces are ignored: " 12 " reads as 12, while "12a" throws ERegistry.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw ERegistry(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value;
}

QString TDefRegistry::ReadString(const QString& name) const
{
    QString text;
    if (!rawValue(name, text))
        throw ERegistry(QStringLiteral("Value %1 does not exist").arg(name));
    return text;
}

bool TDefRegistry::ReadBool(const QString& name) const
{
    QString text;
    if (!rawValue(name, text))
        throw ERegistry(QStringLiteral("Value %1 does not exist").arg(name));
    // Only "true", "1", "false" and "0" are accepted, in any letter case and with surrounding
    // spaces; anything else throws.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    throw ERegistry(QStringLiteral("Invalid data type for '%1'").arg(name));
}

void TDefRegistry::WriteInteger(const QString& name, int value)
{
    writeRaw(name, QString::number(value));
}

void TDefRegistry::WriteString(const QString& name, const QString& value)
{
    writeRaw(name, value);
}

void TDefRegistry::WriteBool(const QString& name, bool value)
{
    // Booleans are stored as "true" or "false", which ReadBool reads back.
    writeRaw(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

int TDefRegistry::ReadIntegerDef(const QString& name, int def) const
{
    if (!ValueExists(name))
        return def;
    try {
        return ReadInteger(name);
    } catch (const ERegistry&) {
        return -1;
    }
}

QString TDefRegistry::ReadStringDef(const QString& name, const QString& def) const
{
    QString text;
    // A value that is present is returned even when it is empty; only a missing value gives def.
    return rawValue(name, text) ? text : def;
}

bool TDefRegistry::ReadBoolDef(const QString& name, bool def) const
{
    if (!ValueExists(name))
        return def;
    try {
        return ReadBool(name);
    } catch (const ERegistry&) {
        return false;
    }
}

void TDefRegistry::WriteIntegerMin(const QString& name, int value, int minimum)
{
    // Value 3 with minimum 5 stores 5; value 8 stores 8.
    WriteInteger(name, value < minimum ? minimum : value);
}
