// The widget operations of TOrvelUtilMisc.
#include "BtnPanel.h"
#include "LumoCustomEdit.h"
#include "LumoUtilsErrors.h"
#include "OrvelUtilMisc.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// Panels, forms and scroll areas are entered; group boxes and tab pages are not.
bool IsWalkedContainer(const QWidget* w)
{
    // These are not entered, so edits inside a group box or tab page are not validated.
    if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabWidget*>(w) ||
        qobject_cast<const QStackedWidget*>(w))
        return false;
    if (qobject_cast<const QScrollArea*>(w) || qobject_cast<const QDialog*>(w) ||
        qobject_cast<const QMainWindow*>(w))
        return true;
    // The exact-type test enters plain widgets and frames but none of their subclasses, such as a
    // QLabel; a TBtnPanel and its subclasses are entered.
    const QMetaObject* mo = w->metaObject();
    return mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject ||
           qobject_cast<const TBtnPanel*>(w);
}

} // namespace

void TOrvelUtilMisc::ValidateEdits(QWidget* parent)
{
    if (!parent)
        return;
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w)
            continue;
        if (IsWalkedContainer(w)) {
            // For a scroll area only its content widget is walked, not the viewport and scroll
            // bars among its own children.
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                if (area->widget())
                    ValidateEdits(area->widget());
            } else {
                ValidateEdits(w);
            }
        }
        // A child is checked as an edit whether or not it was walked, after its own children.
        if (auto* edit = qobject_cast<TLumoCustomEdit*>(w))
            edit->ValidateFinal();
    }
}

QWidget* TOrvelUtilMisc::ControlByTag(int tag, QWidget* parent)
{
    if (!parent)
        throw EControlError(QStringLiteral("Nil parent"));
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Only direct children are searched, and the first with the tag is returned.
        if (w && Tag(w) == tag)
            return w;
    }
    throw EControlError(QStringLiteral("Tag %1 fanns ej").arg(tag));
}

int TOrvelUtilMisc::SelectionLength(QWidget* control)
{
    if (!control)
        throw ELumoUtilsError(QStringLiteral("Parameter nil"));
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return int(edit->selectedText().size());
    // A combo box without a line edit has no selection to measure.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit() ? int(combo->lineEdit()->selectedText().size()) : 0;
    return 0;
}
