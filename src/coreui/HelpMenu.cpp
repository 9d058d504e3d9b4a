/*
 * Adds a window's help menu to its menu bar and removes it again, finding it by its caption.
 */
#include "HelpMenu.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

QAction* THelpMenu::AddHelpMenu(QWidget* form, QMenuBar* menu)
{
    // Each null argument throws its own code; the window is not otherwise used.
    if (!form)
        throw EHelpMenu(QStringLiteral("HelpMenu 01"));
    if (!menu)
        throw EHelpMenu(QStringLiteral("HelpMenu 02"));
    auto* help = new QMenu(QStringLiteral("&Hjälp"), menu);
    help->setObjectName(QStringLiteral("mnuiHelp"));
    menu->addMenu(help);
    QAction* item = help->addAction(QStringLiteral("H&jälp..."));
    item->setObjectName(QStringLiteral("mnuiIntHelp"));
    item->setShortcut(QKeySequence(Qt::Key_F1));
    return item;
}

void THelpMenu::RemoveHelpMenu(QWidget*, QMenuBar* menu)
{
    // Does nothing while the application is closing down or without a bar; otherwise a bar with no
    // submenu captioned exactly "&Hjälp" throws.
    if (QCoreApplication::closingDown() || !menu)
        return;
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->text() == QStringLiteral("&Hjälp")) {
            QMenu* help = action->menu();
            menu->removeAction(action);
            // Deleting the menu also deletes the "H&jälp..." action, which the menu owns.
            delete help;
            return;
        }
    }
    throw EHelpMenu(QStringLiteral("HelpMenu 03"));
}
