#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// A command's icon: the desktop theme's icon of the freedesktop name when the theme has one, else
// the program's own picture of that name, drawn as a vector in the palette's text colour, so it
// reads on light and dark palettes and is sharp at any scale.
QIcon CommandIcon(const QString& name);

// The program's own picture of name alone, whatever the theme holds; null when there is none.
QIcon BundledIcon(const QString& name);

// The colour a bundled picture is drawn in for mode, from the application's palette.
QColor BundledIconColour(QIcon::Mode mode);
