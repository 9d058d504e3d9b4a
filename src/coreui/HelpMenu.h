#pragma once

#include "VitrakExceptions.h"

class QAction;
class QMenuBar;
class QWidget;

KV_EXCEPTION(EHelpMenu, EVitrakError)

// Gives a window its "&Hjälp" menu; the window attaches its own handler to "H&jälp...", since
// each window knows its own topic.
class THelpMenu
{
public:
    QAction* AddHelpMenu(QWidget* form, QMenuBar* menu);
    void RemoveHelpMenu(QWidget* form, QMenuBar* menu);
};
