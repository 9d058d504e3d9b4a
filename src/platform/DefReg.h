#pragma once

#include "Exception.h"

#include <QStringList>
#include <memory>

class QComboBox;
class QSettings;
class QWidget;

KV_EXCEPTION(ERegistry, Exception)

enum class TRegistryRoot { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// The settings registry: two hives of keys holding named values, with the defaulting reads and the
// window-placement helpers every window uses. Key paths are written as "\Software\Orvel\...".
// The operations that take a window or a combo box are built with the widget layer, so that
// code without widgets can use the rest.
class TDefRegistry
{
public:
    explicit TDefRegistry(TRegistryRoot root = TRegistryRoot::HKEY_CURRENT_USER);
    ~TDefRegistry();
    TDefRegistry(const TDefRegistry&) = delete;
    TDefRegistry& operator=(const TDefRegistry&) = delete;

    TRegistryRoot RootKey() const { return m_root; }
    void SetRootKey(TRegistryRoot root);

    // Opens a key; a path beginning with "\" is absolute, any other is below the open key.
    bool OpenKey(const QString& key, bool canCreate);
    bool KeyExists(const QString& key) const;
    void CloseKey();
    QString CurrentPath() const { return m_path; }
    bool HasOpenKey() const { return m_open; }

    bool ValueExists(const QString& name) const;
    QStringList GetValueNames() const;
    void DeleteValue(const QString& name);

    // Plain reads raise ERegistry when the value is missing or of another type.
    int ReadInteger(const QString& name) const;
    QString ReadString(const QString& name) const;
    bool ReadBool(const QString& name) const;
    void WriteInteger(const QString& name, int value);
    void WriteString(const QString& name, const QString& value);
    void WriteBool(const QString& name, bool value);

    int ReadIntegerDef(const QString& name, int def) const;
    QString ReadStringDef(const QString& name, const QString& def) const;
    bool ReadBoolDef(const QString& name, bool def) const;
    void WriteIntegerMin(const QString& name, int value, int minimum);

    void WritePlacement(const QWidget* form);
    void WritePosition(const QWidget* form);
    void ReadPlacement(QWidget* form) const;
    void ReadPosition(QWidget* form) const;
    void WriteComboStrings(const QComboBox* box);
    void ReadComboStrings(QComboBox* box) const;

    static void LoadFormPlacement(const QString& key, QWidget* form);
    static void SaveFormPlacement(const QString& key, const QWidget* form);
    // For a window's destructor, where nothing may be thrown: the placement is a convenience, so
    // a failed write keeps the old one.
    static void SaveFormPlacementQuietly(const QString& key, const QWidget* form) noexcept;

private:
    bool rawValue(const QString& name, QString& text) const;
    void writeRaw(const QString& name, const QString& text);
    QString fullName(const QString& name) const;
    QString normalise(const QString& key) const;
    void openStores();

    TRegistryRoot m_root;
    QString m_path;
    bool m_open = false;
    std::unique_ptr<QSettings> m_store;
    std::vector<std::unique_ptr<QSettings>> m_layers;
};
