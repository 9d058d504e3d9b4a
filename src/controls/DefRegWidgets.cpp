// The registry operations that take a window or a combo box. They are built with the widget
// layer so that code without widgets can use the rest of TDefRegistry.
#include "DefReg.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
const QString Width = QStringLiteral("Width");
const QString Height = QStringLiteral("Height");
const QString XPosition = QStringLiteral("XPosition");
const QString YPosition = QStringLiteral("YPosition");

// How much of a window's top edge must lie on a screen for the user to reach it with the mouse.
constexpr qint64 GripWidth = 100;
constexpr qint64 GripHeight = 24;

QList<QRect> ScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

// A stored size is only used when some screen can show the whole window; a size from another
// machine, or a damaged one, could otherwise ask for a window no graphics memory can hold.
bool SizeFits(const QSize& size, const QList<QRect>& areas)
{
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    if (areas.isEmpty())
        return size.width() <= QWIDGETSIZE_MAX && size.height() <= QWIDGETSIZE_MAX;
    return std::any_of(areas.begin(), areas.end(), [&](const QRect& a) {
        return size.width() <= a.width() && size.height() <= a.height();
    });
}

// Whether the top edge of a window at pos, size wide, lies on a screen far enough to be grabbed.
// Worked out in 64 bits, since a stored position may be anything an integer holds.
bool PositionVisible(const QPoint& pos, const QSize& size, const QList<QRect>& areas)
{
    if (areas.isEmpty())
        return true;
    const qint64 left = pos.x();
    const qint64 top = pos.y();
    const qint64 right = left + std::max(size.width(), 1);
    const qint64 grip = std::min<qint64>(GripWidth, std::max(size.width(), 1));
    return std::any_of(areas.begin(), areas.end(), [&](const QRect& a) {
        const qint64 overlap = std::min<qint64>(right, qint64(a.x()) + a.width()) - std::max<qint64>(left, a.x());
        return overlap >= grip && top >= a.y() && top + GripHeight <= qint64(a.y()) + a.height();
    });
}

// Where a window goes whose stored place cannot be seen: its design place when that can, or else
// the middle of the main screen.
QPoint VisiblePosition(const QPoint& design, const QSize& size, const QList<QRect>& areas)
{
    if (PositionVisible(design, size, areas))
        return design;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect a = primary ? primary->availableGeometry() : areas.value(0);
    return QPoint(a.x() + std::max(0, (a.width() - size.width()) / 2),
                  a.y() + std::max(0, (a.height() - size.height()) / 2));
}
} // namespace

void TDefRegistry::WritePlacement(const QWidget* form)
{
    if (!form)
        throw ERegistry(QStringLiteral("Invalid form"));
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
    QSize size = form->size();
    if (ValueExists(Width))
        size.setWidth(ReadIntegerDef(Width, size.width()));
    if (ValueExists(Height))
        size.setHeight(ReadIntegerDef(Height, size.height()));
    // A damaged value reads as -1 and a size from a larger screen cannot be shown whole: both
    // keep the design size.
    if (SizeFits(size, ScreenAreas()))
        form->resize(size);
    ReadPosition(form);
}

void TDefRegistry::ReadPosition(QWidget* form) const
{
    if (!form)
        throw ERegistry(QStringLiteral("Invalid form"));
    const QPoint design = form->pos();
    QPoint pos = design;
    if (ValueExists(XPosition))
        pos.setX(ReadIntegerDef(XPosition, pos.x()));
    if (ValueExists(YPosition))
        pos.setY(ReadIntegerDef(YPosition, pos.y()));
    const QList<QRect> areas = ScreenAreas();
    if (!PositionVisible(pos, form->size(), areas))
        pos = VisiblePosition(design, form->size(), areas);
    form->move(pos);
}

void TDefRegistry::WriteComboStrings(const QComboBox* box)
{
    if (!box)
        throw ERegistry(QStringLiteral("Invalid list passed to WriteComboStrings"));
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
    for (int i = 0; ValueExists(QString::number(i)); ++i) {
        const QString text = ReadString(QString::number(i)).trimmed();
        if (!text.isEmpty() && box->findText(text, Qt::MatchExactly) < 0)
            box->addItem(text);
    }
}

void TDefRegistry::LoadFormPlacement(const QString& key, QWidget* form)
{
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
    try {
        SaveFormPlacement(key, form);
    } catch (...) {
    }
}
