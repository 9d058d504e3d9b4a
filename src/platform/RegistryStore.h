#pragma once

#include <QString>
#include <QStringList>

// Where the two settings hives live. The per-user hive stands in for HKEY_CURRENT_USER, the machine
// hive for HKEY_LOCAL_MACHINE; the machine hive is read over optional read-only installation layers.
namespace RegistryStore {

QString UserFile();
QString MachineFile();
QStringList MachineDefaultFiles();

// Tests and tools may pin the files explicitly; an empty text returns to the XDG locations.
void OverrideFiles(const QString& userFile, const QString& machineFile,
                   const QStringList& machineDefaults = {});

} // namespace RegistryStore
