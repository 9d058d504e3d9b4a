// The registry operations that take a window or a combo box. They are built with the widget
// layer so that code without widgets can use the rest of TDefRegistry.
#include "DefReg.h"

#include <QComboBox>
#include <QWidget>

namespace {
// Value names under whatever key the registry object has open. A placement is Width, Height and
// the two position values, so ReadPosition reads the position part of what WritePlacement wrote.
const QString Width = QStringLiteral("Width");
const QString Height = QStringLiteral("Height");
const QString XPosition = QStringLiteral("XPosition");
const QString YPosition = QStringLiteral("YPosition");
} // namespace

void TDefRegistry::WritePlacement(const QWidget* form)
{
    if (!form)
        throw ERegistry(QStringLiteral("Invalid form"));
    // Size first, then the position through WritePosition.
    WriteInteger(Width, form->width());
    WriteInteger(Height, form->height());
    WritePosition(form);
}

void TDefRegistry::WritePosition(const QWidget* form)
{
    if (!form)
        throw ERegistry(QStringLiteral("Invalid form"));
    WriteInteger(XPosition, form->x());
    WriteInteger(YPosition, form->y());
}

void TDefRegistry::ReadPlacement(QWidget* form) const
{
    if (!form)
        throw ERegistry(QStringLiteral("Invalid form"));
    // A missing value keeps the window's current size in that dimension.
    QSize size = form->size();
    if (ValueExists(Width))
        size.setWidth(ReadIntegerDef(Width, size.width()));
    if (ValueExists(Height))
        size.setHeight(ReadIntegerDef(Height, size.height()));
    // A damaged value reads as -1; a window that small is of no use, so keep the design size.
    if (size.width() > 0 && size.height() > 0)
        form->resize(size);
    ReadPosition(form);
}

void TDefRegistry::ReadPosition(QWidget* form) const
{
    if (!form)
        throw ERegistry(QStringLiteral("Invalid form"));
    // Each missing coordinate keeps the current one, so with neither stored the move leaves the
    // window where it is.
    QPoint pos = form->pos();
    if (ValueExists(XPosition))
        pos.setX(ReadIntegerDef(XPosition, pos.x()));
    if (ValueExists(YPosition))
        pos.setY(ReadIntegerDef(YPosition, pos.y()));
    form->move(pos);
}

void TDefRegistry::WriteComboStrings(const QComboBox* box)
{
    if (!box)
        throw ERegistry(QStringLiteral("Invalid list passed to WriteComboStrings"));
    // Only non-blank items get a number, so the numbers stay consecutive from 0: items "a", " ",
    // "b" are written as 0 = "a" and 1 = "b". The text is stored untrimmed.
    int n = 0;
    for (int i = 0; i < box->count(); ++i) {
        const QString text = box->itemText(i);
        if (!text.trimmed().isEmpty())
            WriteString(QString::number(n++), text);
    }
}

void TDefRegistry::ReadComboStrings(QComboBox* box) const
{
    if (!box)
        throw ERegistry(QStringLiteral("Invalid list passed to ReadComboStrings"));
    // Reading stops at the first missing number. Each text is trimmed, and blanks and exact
    // duplicates of items already in the box are skipped.
    for (int i = 0; ValueExists(QString::number(i)); ++i) {
        const QString text = ReadString(QString::number(i)).trimmed();
        if (!text.isEmpty() && box->findText(text, Qt::MatchExactly) < 0)
            box->addItem(text);
    }
}

void TDefRegistry::LoadFormPlacement(const QString& key, QWidget* form)
{
    // Both helpers open the key in the current user's root, creating it if it is missing.
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    reg.OpenKey(key, true);
    reg.ReadPlacement(form);
}

void TDefRegistry::SaveFormPlacement(const QString& key, const QWidget* form)
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    reg.OpenKey(key, true);
    reg.WritePlacement(form);
}

void TDefRegistry::SaveFormPlacementQuietly(const QString& key, const QWidget* form) noexcept
{
    // Swallows every exception, which lets a destructor call it under noexcept, as TfrmSettings
    // does.
    try {
        SaveFormPlacement(key, form);
    } catch (...) {
    }
}
