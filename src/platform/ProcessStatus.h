#pragma once

#include <QByteArray>
#include <QFile>

// A figure in kB from the kernel's account of this process ("VmHWM", "VmRSS"), 0 when the system
// does not tell. Start traces and benchmarks print memory from here.
inline qint64 ProcessStatusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
