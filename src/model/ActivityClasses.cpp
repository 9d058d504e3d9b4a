// The session class of each activity code. A code without a line here has no class yet: the
// application object leaves its kind unregistered.
#include "ActFactory.h"
#include "ClasshieGolf.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"

#include <QHash>

// The code is upper-cased before the look-up, so "run" and "RUN" find the same class. A code
// without a line returns nullptr.
TActivityClass ActivityClassOfCode(const QString& code)
{
    // The table is built once, on the first call. ClassOf keeps one static info object per class,
    // so a class has the same pointer in every entry and caller.
    static const QHash<QString, TActivityClass> classes = {
        {QStringLiteral("FLO"), ClassOf<TFloorball>()},
        {QStringLiteral("SPI"), ClassOf<TSpinning>()},
        {QStringLiteral("TRE"), ClassOf<TTrekking>()},
        {QStringLiteral("DOW"), ClassOf<TDownhill>()},
        {QStringLiteral("SKA"), ClassOf<TSkating>()},
        {QStringLiteral("TEN"), ClassOf<TTennis>()},
        {QStringLiteral("AER"), ClassOf<TAerobics>()},
        {QStringLiteral("DAN"), ClassOf<TDance>()},
        {QStringLiteral("BLO"), ClassOf<TWeight>()},
        {QStringLiteral("SOC"), ClassOf<TSoccer>()},
        {QStringLiteral("HOC"), ClassOf<TIceHockey>()},
        {QStringLiteral("CAR"), ClassOf<TCardio>()},
        {QStringLiteral("CAN"), ClassOf<TCanoeing>()},
        {QStringLiteral("GOL"), ClassOf<TGolf>()},
        {QStringLiteral("WOR"), ClassOf<TWorkout>()},
        {QStringLiteral("CAM"), ClassOf<TCardioMeasure>()},
        {QStringLiteral("OTH"), ClassOf<TOther>()},
        {QStringLiteral("RUN"), ClassOf<TRunning>()},
        {QStringLiteral("BIK"), ClassOf<TBiking>()},
        {QStringLiteral("SKI"), ClassOf<TSkiing>()},
        {QStringLiteral("SWI"), ClassOf<TSwimming>()},
        {QStringLiteral("INL"), ClassOf<TInlines>()},
    };
    return classes.value(code.toUpper(), nullptr);
}
