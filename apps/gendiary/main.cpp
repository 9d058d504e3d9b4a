/*
 * Parses PATH, a session count and an optional unsigned seed, runs GenerateDiaryFile and prints
 * its counts with the elapsed milliseconds. It exits with 2 on bad arguments, 1 when generation
 * throws an Exception and 0 otherwise.
 */
#include "DiaryGenerator.h"
#include "Exception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>

// kvistra-gendiary PATH N [seed]: appends N generated sessions to the diary at PATH, making the
// diary first when it does not exist.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    // okN starts false when the count is missing, so a call with only PATH, or with nothing, falls
    // through to the usage message.
    bool okN = args.size() >= 3;
    bool okSeed = true;
    TGenDiaryOptions options;
    if (okN)
        options.Sessions = args[2].toInt(&okN);
    if (args.size() >= 4)
        options.Seed = args[3].toUInt(&okSeed);
    // A negative count, a seed that is not an unsigned number or a fifth argument all give the
    // usage message.
    if (!okN || !okSeed || options.Sessions < 0 || args.size() > 4) {
        err << "Användning: kvistra-gendiary SÖKVÄG ANTAL [FRÖ]\n";
        return 2;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        const TGenDiaryResult r = GenerateDiaryFile(args[1], options);
        out << r.Sessions << " sessions (" << r.FirstSessionNr << "-" << r.LastSessionNr << "), " << r.Laps
            << " laps, " << r.Zones << " zone values, " << r.CourseLinks << " course links, " << r.Courses
            << " new courses in " << timer.elapsed() << " ms\n";
    } catch (const Exception& e) {
        err << e.Message() << "\n";
        return 1;
    }
    return 0;
}
