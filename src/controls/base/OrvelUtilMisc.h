#pragma once

class QObject;
class QWidget;

// Small operations on controls. CheckPrinter needs no widgets and lives in kvlumoutils; the others
// are built with the controls library (kvcontrols).
class TOrvelUtilMisc
{
public:
    TOrvelUtilMisc() = delete;

    // Validates, as final, every value edit among parent's children, entering plain panels, forms
    // and scroll areas but not group boxes or tab pages. Never raises for bad input.
    static void ValidateEdits(QWidget* parent);
    // Printing always offers PDF output, so there is always a printer; kept so every print path
    // has the one place to ask.
    static void CheckPrinter();
    // First direct child of parent whose tag equals tag; EControlError when none or no parent.
    static QWidget* ControlByTag(int tag, QWidget* parent);
    // Length of the selection in a line edit or in the edit part of a combo box.
    static int SelectionLength(QWidget* control);

    // A control's tag: a free integer the forms use for field numbers (0 when never set).
    static int Tag(const QObject* object);
    static void SetTag(QObject* object, int tag);
};
