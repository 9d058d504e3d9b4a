/*
 * Appends event lines to the kill journal and reads them back as tab-split fields, then folds a
 * whole journal into the state the diary must hold. The constructor scans any existing file so
 * that NextOp continues one past the highest op of a "B" line. It then opens the file for
 * appending and ends a line cut by an earlier kill. WriteAll keeps NextOp current and puts each
 * batch on disk with fsync. ReadExpectation replays the lines in file order and applies a begun
 * operation only once a "K" or "R 1" line settles it.
 */
#include "KillJournal.h"
#include "Exception.h"

#include <QFile>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TKillJournal::TKillJournal(const QString& path)
{
    // A missing file reads as no lines, so numbering starts at 1; with ops 4 and 7 begun on file,
    // NextOp is 8.
    for (const QStringList& fields : Read(path))
        if (fields.size() >= 2 && fields[0] == QLatin1String("B"))
            m_nextOp = qMax(m_nextOp, fields[1].toInt() + 1);
    // O_APPEND puts each write after whatever a killed run left at the end of the file.
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw Exception(QStringLiteral("journal cannot be opened: ") + path);
    // A line cut by an earlier kill must not run into the first line written now.
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.size() > 0) {
        existing.seek(existing.size() - 1);
        // The newline of the "#" line closes the cut fragment, so the next line written starts on
        // a line of its own.
        if (existing.read(1) != "\n")
            Write({QStringLiteral("#")});
    }
}

TKillJournal::~TKillJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TKillJournal::WriteAll(const QList<QStringList>& lines)
{
    QByteArray line;
    for (const QStringList& fields : lines) {
        if (fields.size() >= 2 && fields[0] == QLatin1String("B"))
            m_nextOp = qMax(m_nextOp, fields[1].toInt() + 1);
        line += fields.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    qsizetype done = 0;
    while (done < line.size()) {
        // A short write continues from the first unwritten byte; EINTR is retried, and any other
        // failure or a zero-byte write throws.
        const ssize_t n = ::write(m_fd, line.constData() + done, size_t(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Exception(QStringLiteral("journal write failed"));
        done += n;
    }
    // WriteAll returns only after fsync, so a line it has written survives a kill that follows.
    if (::fsync(m_fd) != 0)
        throw Exception(QStringLiteral("journal fsync failed"));
}

QList<QStringList> TKillJournal::Read(const QString& path)
{
    QList<QStringList> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    const QByteArray all = file.readAll();
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = all.indexOf('\n', start);
        // For "K\t3\nB\t4\tde" only ["K","3"] comes back, because bytes after the last newline are
        // dropped.
        if (end < 0)
            break; // no line ending: cut by a kill
        const QString line = QString::fromUtf8(all.mid(start, end - start));
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines << line.split(QLatin1Char('\t'));
        start = end + 1;
    }
    return lines;
}

QString TKillJournal::Encode(const QString& text)
{
    // Percent-encoding keeps tabs and newlines out of a field, and the ASCII result fits Latin-1
    // exactly.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString TKillJournal::Decode(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toLatin1());
}

namespace {
void apply(TKillExpectation& e, const QStringList& b)
{
    const QString kind = b.value(2);
    const int nr = b.value(3).toInt();
    if (kind == QLatin1String("new"))
        e.Sessions.insert(nr, {b.value(4), TKillJournal::Decode(b.value(5))});
    else if (kind == QLatin1String("chg"))
        e.Sessions[nr].Token = TKillJournal::Decode(b.value(4));
    else if (kind == QLatin1String("del"))
        e.Sessions.remove(nr);
    else if (kind == QLatin1String("crs")) {
        TCourseState c;
        c.Place = TKillJournal::Decode(b.value(4));
        c.Distance = b.value(5).toDouble();
        if (b.value(6) != QLatin1String("-"))
            c.Laps = b.value(6).split(QLatin1Char(','));
        e.Courses.insert(nr, c);
    }
}
} // namespace

TKillExpectation ReadExpectation(const QString& journalPath)
{
    TKillExpectation e;
    QHash<int, QStringList> begun;
    QList<int> order;
    for (const QStringList& f : TKillJournal::Read(journalPath)) {
        const QString tag = f.value(0);
        const int op = f.value(1).toInt();
        if (tag == QLatin1String("S")) {
            e.Sessions.insert(f.value(1).toInt(), {f.value(2), TKillJournal::Decode(f.value(3))});
        } else if (tag == QLatin1String("B")) {
            begun.insert(op, f);
            order << op;
        } else if (tag == QLatin1String("K") || (tag == QLatin1String("R") && f.value(2) == QLatin1String("1"))) {
            if (begun.contains(op))
                apply(e, begun.take(op));
            if (tag == QLatin1String("K"))
                ++e.Committed;
        } else if (tag == QLatin1String("X") || tag == QLatin1String("R")) {
            begun.remove(op);
            if (tag == QLatin1String("X"))
                ++e.Failed;
        }
    }
    // Ops still begun had no outcome line and are reported open, in the order they began.
    for (int op : std::as_const(order))
        if (begun.contains(op))
            e.Open.append({op, begun.value(op)});
    return e;
}
