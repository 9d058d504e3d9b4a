/*
 * Reads and writes a control's tag as its dynamic "Tag" property; CheckPrinter does nothing.
 */
#include "OrvelUtilMisc.h"

#include <QObject>
#include <QVariant>

void TOrvelUtilMisc::CheckPrinter() {}

int TOrvelUtilMisc::Tag(const QObject* object)
{
    return object ? object->property("Tag").toInt() : 0;
}

void TOrvelUtilMisc::SetTag(QObject* object, int tag)
{
    if (object)
        object->setProperty("Tag", tag);
}
