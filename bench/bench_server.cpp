// The search of every kind on generated diaries of 10,000 and 100,000 sessions, first through the
// embedded engine and then through a Firebird server on the loopback address, each set against its
// floor (the same rows read forward-only through QtSql over the same connection), and the server's
// time against the embedded one's.
//
//   scripts/testserver.sh start /tmp/kvistra-bench-server   (prints the two settings to export)
//   KVISTRA_TEST_SERVER=127.0.0.1/PORT KVISTRA_TEST_SERVER_SECRET=FILE bench_server [FOLDER [N...]]
//   scripts/testserver.sh stop /tmp/kvistra-bench-server
//
// The server reads the diary files where they lie, so FOLDER must be one it can reach.

#include "BenchSearch.h"
#include "FbClient.h"
#include "SearchParams.h"
#include "SessionFloor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace
{

QTextStream out(stdout);

struct TSearchFigures {
    double Search = 0;
    double Floor = 0;
    qsizetype Sessions = 0;
    qint64 FloorRows = 0;
};

TSearchFigures measure(const QString& name, const QString& password)
{
    TDatabase db;
    db.SetDatabaseName(name);
    db.Params() << QStringLiteral("USER_NAME=SYSDBA");
    if (!password.isEmpty())
        db.Params() << QStringLiteral("PASSWORD=") + password;
    db.Open();
    db.Params().clear();
    TBenchSearch bench(db);
    const auto floorRead = [&] {
        qint64 rows = 0;
        for (const QString& kind : bench.searched) {
            const QString code = bench.names.CodeOfName(kind);
            rows += FloorOfKind(db, code, bench.TableOf(code), HasLaps(code), QString());
        }
        return rows;
    };
    // Warm the engine's page cache so neither side pays for the first read from disk.
    floorRead();
    TSearchFigures figures;
    QList<int> found;
    figures.Search = Best(3, [&] { bench.list.Search(bench.searched, TSearchParams(), {}, found); });
    figures.Sessions = found.size();
    bench.list.Clear();
    figures.Floor = Best(3, [&] { figures.FloorRows = floorRead(); });
    return figures;
}

void report(const QString& engine, const TSearchFigures& f)
{
    out << QStringLiteral("%1: search all kinds %2 ms, %3 sessions; floor %4 ms (%5 rows); ratio %6\n")
               .arg(engine)
               .arg(f.Search, 0, 'f', 1)
               .arg(f.Sessions)
               .arg(f.Floor, 0, 'f', 1)
               .arg(f.FloorRows)
               .arg(f.Search / f.Floor, 0, 'f', 2);
}

} // namespace

int main(int argc, char** argv)
{
    EnsureFirebirdEnvironment();
    QCoreApplication app(argc, argv);
    const QString server = qEnvironmentVariable("KVISTRA_TEST_SERVER");
    QFile secret(qEnvironmentVariable("KVISTRA_TEST_SERVER_SECRET"));
    if (server.isEmpty() || !secret.open(QIODevice::ReadOnly)) {
        out << "KVISTRA_TEST_SERVER and KVISTRA_TEST_SERVER_SECRET name the server (scripts/testserver.sh)\n";
        return 2;
    }
    const QString password = QString::fromUtf8(secret.readAll()).trimmed();
    return RunSizes(app.arguments(), QDir::tempPath() + QStringLiteral("/kvistra-bench-server"), out,
                    [&](const QString& folder, int n) {
                        const QString path = QFileInfo(BenchDiary(folder, n, out)).absoluteFilePath();
                        const TSearchFigures embedded = measure(path, QString());
                        report(QStringLiteral("embedded"), embedded);
                        const TSearchFigures remote = measure(server + QLatin1Char(':') + path, password);
                        report(QStringLiteral("server  "), remote);
                        out << QStringLiteral("server against embedded: search %1x (goal at most 1.5x), "
                                              "floor %2x\n")
                                   .arg(remote.Search / embedded.Search, 0, 'f', 2)
                                   .arg(remote.Floor / embedded.Floor, 0, 'f', 2);
                        out.flush();
                    });
}
