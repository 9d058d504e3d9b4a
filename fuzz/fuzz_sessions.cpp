// The session setters of every kind, fed the texts the windows hand the model, and the golf and
// lap arithmetic the entry pages run on them. A setter either takes the values or refuses them
// with one of the program's own errors and changes nothing; what it took it takes again
// unchanged; the arithmetic never wraps around or runs away.
//
// Input: one byte choosing the kind, then operations: a byte choosing the setter, its small
// integers as bytes and its texts separated by line feeds.

#include "ActFactory.h"
#include "ClasshieGolf.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "FuzzSupport.h"
#include "Laps.h"
#include "LumoUtils.h"

#include <QStringList>
#include <climits>

namespace {
// The first input byte, taken modulo the 22 codes here, picks the kind, and ActivityClassOfCode
// turns that code into the class whose Create makes the session.
const char* const Codes[] = {"FLO", "SPI", "TRE", "DOW", "SKA", "TEN", "AER", "DAN", "BLO", "SOC", "HOC",
                             "CAR", "CAN", "GOL", "WOR", "CAM", "OTH", "RUN", "BIK", "SKI", "SWI", "INL"};

// Turns a throwing getter into a value: either its text or the program error's message in angle
// brackets. Two snapshots then match only if both calls succeeded with the same text or both
// failed with the same message.
template <typename F> QString Guarded(F f)
{
    try {
        return f();
    } catch (const Exception& e) {
        return QStringLiteral("<") + e.Message() + QLatin1Char('>');
    }
}

// Everything a session shows of itself.
QStringList Snapshot(const TActivity& a)
{
    // Fields every session has come first, then each subclass the session belongs to appends its
    // own part. The order is fixed, so comparing two lists compares field by field.
    QStringList s{a.GetDate(),     a.GetPlace(),     a.GetComment(),     a.GetWeight(),      a.GetRestPulse(),
                  a.GetAvgPulse(), a.GetMaxPulse(),  a.GetCalories(),    a.GetTemperature(), a.GetWindSpeed(),
                  a.GetRestHours(), a.GetKindComment(), QString::number(a.GetWeather()), QString::number(a.GetWindDir()),
                  QString::number(a.GetRestQuality())};
    if (auto* t = dynamic_cast<const TTimeActivity*>(&a))
        s << t->GetDuration();
    if (auto* g = dynamic_cast<const TGame*>(&a))
        s << g->GetGameName() << QString::number(g->GetPerformance());
    if (auto* d = dynamic_cast<const TDistanceActivity*>(&a))
        s << d->GetDistance();
    if (auto* td = dynamic_cast<const TTimeDistanceActivity*>(&a)) {
        QStringList times, distances;
        td->GetLaps(&times, &distances);
        s << td->GetDistance() << td->GetCourseNr() << times << distances;
        // Speed and km time are derived from distance and duration and may throw on values the
        // setters took, so they are guarded rather than left to abort the run.
        s << Guarded([&] { return td->GetSpeed(); }) << Guarded([&] { return td->GetKmTime(); });
        for (int i = 0; i < td->LapCount(); ++i)
            s << Guarded([&] { return td->LapSpeed(i); }) << Guarded([&] { return td->LapKmTime(i); });
    }
    if (auto* g = dynamic_cast<const TGolf*>(&a)) {
        s << g->GetPar() << g->GetStrokes() << g->GetPrevHcp() << g->GetNewHcp() << g->GetCourseRating()
          << g->GetSlope() << g->GetPutts() << g->GetBunker() << g->GetScore() << QString::number(g->GetUseGrid());
        // Every field of every hole joins the list, so a change to any single hole shows up in the
        // comparison.
        for (const TGolfHole& hole : g->GetHoles())
            for (const QString& field : hole)
                s << field;
    }
    if (auto* w = dynamic_cast<const TWorkout*>(&a)) {
        for (const TWorkoutRow& row : w->GetRows())
            s << row.Name << row.Reps << row.Weight;
        s << w->GetProgramId();
    }
    if (auto* c = dynamic_cast<const TCardioMeasure*>(&a))
        s << c->GetMeasure() << c->GetNeck() << c->GetShoulder() << c->GetChest() << c->GetBiceps() << c->GetArm()
          << c->GetWaist() << c->GetHip() << c->GetThigh() << c->GetCalf();
    if (auto* o = dynamic_cast<const TOther*>(&a))
        s << o->GetOtherActivity();
    return s;
}

// Cut to 400 characters so a failure message stays short even for a session with many laps or
// rows.
QByteArray Joined(const QStringList& s)
{
    return s.join(QLatin1Char('|')).left(400).toUtf8();
}

// Runs a setter; a refusal must leave the session as it was, and what was taken must be taken
// again as it is.
void Apply(TActivity& a, const std::function<void()>& set, const std::function<void()>& again)
{
    // Taken before the setter runs, so a refusal can be compared against the untouched state.
    const QStringList before = Snapshot(a);
    try {
        set();
    } catch (const Exception& e) {
        const QStringList after = Snapshot(a);
        // An Exception is a refusal and is allowed, but only if every shown field is exactly as
        // before.
        FUZZ_CHECK(after == before, "refused (%s) but changed: %s -> %s", Show(e.Message()).constData(),
                   Joined(before).constData(), Joined(after).constData());
        return;
    }
    // From here the setter succeeded, and `again` feeds the session's own getters back into the
    // same setter.
    const QStringList taken = Snapshot(a);
    try {
        again();
    } catch (const Exception& e) {
        // A value the session produced itself must be accepted again, so any Exception here is a
        // failure.
        FUZZ_CHECK(false, "its own values refused (%s): %s", Show(e.Message()).constData(), Joined(taken).constData());
    }
    // Setting the values a second time must not normalise them any further; a change here means
    // the first pass was not stable.
    FUZZ_CHECK(Snapshot(a) == taken, "its own values changed it: %s -> %s", Joined(taken).constData(),
               Joined(Snapshot(a)).constData());
    // The clone must show the same state as the session it was copied from.
    const std::unique_ptr<TActivity> copy = a.Clone();
    FUZZ_CHECK(Snapshot(*copy) == taken, "a copy differs");
}

QStringList List(FuzzInput& in)
{
    // A text split at semicolons; an empty text still gives one empty item.
    return in.Text().split(QLatin1Char(';'));
}

int Small(FuzzInput& in)
{
    // One byte read as signed, so the result lies in -128..127.
    return int(in.Raw<int8_t>());
}

// Integers from the whole range now and then, small ones mostly.
int Wide(FuzzInput& in)
{
    // Bytes below 0xf0 become -128..127 through int8_t; for example 0x05 gives 5 and 0xef gives
    // -17. From 0xf0 up, the low two bits decide the result: 0xf0 gives INT_MIN, 0xf1 gives
    // INT_MAX, and 0xf2 or 0xf3 read a whole int from the input.
    const uint8_t kind = in.Byte();
    if (kind < 0xf0)
        return int(int8_t(kind));
    switch (kind & 3) {
    case 0:
        return INT_MIN;
    case 1:
        return INT_MAX;
    default:
        return in.Raw<int>();
    }
}

void Golf(FuzzInput& in)
{
    // Four texts go to PlayingHandicap; a non-empty answer must be an integer in -99..99, and
    // refusals of either error type are accepted.
    const QString rating = in.Text(), slope = in.Text(), hcp = in.Text(), par = in.Text();
    try {
        const QString received = TGolf::PlayingHandicap(rating, slope, hcp, par);
        int n = 0;
        if (!received.isEmpty())
            FUZZ_CHECK(TOrvelUtilNumeric::TryStrToInt(received, n) && n >= -99 && n <= 99,
                       "received strokes %s do not fit the card", Show(received).constData());
    } catch (const EGolfError&) {
    } catch (const EConvertError&) {
    }
    // Value-initialised, so every entry starts at zero, including all 18 allowed strokes.
    TGolfHoleValues indices{}, pars{}, strokes{}, allowed{}, points{};
    const uint8_t shape = in.Byte();
    for (int i = 0; i < 18; ++i) {
        // Mostly a usual card, so the arithmetic gets past its checks.
        indices[size_t(i)] = shape & 1 ? Small(in) : (i < 9 ? 2 * i + 1 : 2 * (i - 9) + 2);
        // Bit 1 takes the pars from input; otherwise every par is 4, and with bit 2 the back
        // nine's pars are 0. Bit 3 draws the strokes from the full int range.
        pars[size_t(i)] = shape & 2 ? Small(in) : ((shape & 4) && i >= 9 ? 0 : 4);
        strokes[size_t(i)] = shape & 8 ? Wide(in) : 4;
    }
    const int n = Wide(in);
    const TGolfHoleValues untouched = allowed;
    try {
        // Shares out n handicap strokes over the 18 holes by index into `allowed`.
        TGolf::DistributeStrokes(indices, pars, allowed, n);
    } catch (const EGolfError&) {
        // A refused distribution must leave `allowed` all zero, as it was before the call.
        FUZZ_CHECK(allowed == untouched, "a refusal changed the allowed strokes");
        return;
    }
    // Bit 4 overwrites the distributed strokes with arbitrary ints, so StablefordPoints also meets
    // values DistributeStrokes would never produce.
    if (shape & 16) {
        for (int i = 0; i < 18; ++i)
            allowed[size_t(i)] = Wide(in);
    }
    try {
        const QString total = TGolf::StablefordPoints(allowed, strokes, points);
        // Summed in 64 bits so that adding 18 large per-hole points cannot overflow the check
        // itself.
        qint64 sum = 0;
        for (const int p : points) {
            FUZZ_CHECK(p >= 0, "negative points");
            sum += p;
        }
        // The returned total must be the decimal sum of the per-hole points it filled in.
        FUZZ_CHECK(total == QString::number(sum), "total %s of %lld", Show(total).constData(),
                   static_cast<long long>(sum));
    } catch (const EGolfError&) {
    }
}

void Statics(FuzzInput& in)
{
    const QString a = in.Text(), b = in.Text();
    // These two run without a guard, so any exception they throw escapes this input.
    TTimeActivity::CaloriesPerHour(a, b);
    TCardioMeasure::WaistHipRatio(a, b);
    Guarded([&] { return TActivity::NormalizeDecimal(a); });
    // The lambda returns an empty string only to fit Guarded; the count limit comes from one input
    // byte.
    Guarded([&] {
        TActivity::CheckCountText(a, Small(in));
        TActivity::CheckAmountText(b, 1000);
        return QString();
    });
    const QString reps = TWorkout::NormalizeReps(a);
    // Normalised repetitions must already be in normal form, so normalising them again changes
    // nothing.
    FUZZ_CHECK(TWorkout::NormalizeReps(reps) == reps, "repetitions %s normalised again change",
               Show(reps).constData());
    // Copies, because the lap split helpers write back through their arguments; `split` is shared
    // by both calls.
    QString time = a, distance = b, split;
    Guarded([&] {
        TLaps::LapSplitTime(time, in.Text(), split);
        return QString();
    });
    Guarded([&] {
        TLaps::LapSplitDistance(distance, in.Text(), split);
        return QString();
    });
    QString table[TLaps::TableSize];
    // The first 40 cells are filled with semicolon-separated texts before the table is computed.
    for (int i = 0; i < 40; ++i)
        table[i] = in.Text(';');
    Guarded([&] {
        TLaps::ComputeLapTable(Small(in), table, in.Byte() & 1);
        return QString();
    });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const char* code = Codes[in.Byte() % (sizeof Codes / sizeof Codes[0])];
    std::unique_ptr<TActivity> session = ActivityClassOfCode(QLatin1String(code))->Create();
    TActivity& a = *session;
    // Each pointer is null unless the session is of that kind. Cases 7, 8 and 10 to 15 then read
    // no input at all, so the next byte is taken as the next operation.
    auto* time = dynamic_cast<TTimeActivity*>(&a);
    auto* game = dynamic_cast<TGame*>(&a);
    auto* distance = dynamic_cast<TDistanceActivity*>(&a);
    auto* tdt = dynamic_cast<TTimeDistanceActivity*>(&a);
    auto* golf = dynamic_cast<TGolf*>(&a);
    auto* workout = dynamic_cast<TWorkout*>(&a);
    auto* measure = dynamic_cast<TCardioMeasure*>(&a);
    auto* other = dynamic_cast<TOther*>(&a);
    while (!in.AtEnd()) {
        // Values 0 to 15 pick a setter, 16 the golf arithmetic and 17 the static helpers. None of
        // the last two touches the session.
        switch (in.Byte() % 18) {
        case 0: {
            const QString date = in.Text(), place = in.Text(), comment = in.Text(), weight = in.Text();
            Apply(a, [&] { a.SetMain(date, place, comment, weight); },
                  [&] { a.SetMain(a.GetDate(), a.GetPlace(), a.GetComment(), a.GetWeight()); });
            break;
        }
        case 1: {
            const QString rest = in.Text(), average = in.Text(), maximum = in.Text();
            Apply(a, [&] { a.SetPulse(rest, average, maximum); },
                  [&] { a.SetPulse(a.GetRestPulse(), a.GetAvgPulse(), a.GetMaxPulse()); });
            break;
        }
        case 2: {
            const QString calories = in.Text();
            Apply(a, [&] { a.SetCalories(calories); }, [&] { a.SetCalories(a.GetCalories()); });
            break;
        }
        case 3: {
            const int weather = Wide(in), wind = Small(in);
            const QString speed = in.Text();
            Apply(a, [&] { a.SetWeather(weather, wind, speed); },
                  [&] { a.SetWeather(a.GetWeather(), a.GetWindDir(), a.GetWindSpeed()); });
            break;
        }
        case 4: {
            const QString temperature = in.Text();
            Apply(a, [&] { a.SetTemperature(temperature); }, [&] { a.SetTemperature(a.GetTemperature()); });
            break;
        }
        case 5: {
            const int quality = Wide(in);
            const QString hours = in.Text();
            Apply(a, [&] { a.SetRest(quality, hours); }, [&] { a.SetRest(a.GetRestQuality(), a.GetRestHours()); });
            break;
        }
        case 6: {
            const QString comment = in.Text();
            Apply(a, [&] { a.SetKindComment(comment); }, [&] { a.SetKindComment(a.GetKindComment()); });
            break;
        }
        case 7:
            if (time) {
                const QString duration = in.Text();
                Apply(a, [&] { time->SetDuration(duration); }, [&] { time->SetDuration(time->GetDuration()); });
            }
            break;
        case 8:
            if (game) {
                const int performance = Wide(in);
                const QString name = in.Text();
                Apply(a, [&] { game->SetGame(performance, name); },
                      [&] { game->SetGame(game->GetPerformance(), game->GetGameName()); });
            }
            break;
        case 9: {
            const QString text = in.Text();
            // A session that is both a distance and a time-distance session gets the same text
            // through both setters.
            if (distance)
                Apply(a, [&] { distance->SetDistance(text); }, [&] { distance->SetDistance(distance->GetDistance()); });
            if (tdt)
                Apply(a, [&] { tdt->SetDistance(text); }, [&] { tdt->SetDistance(tdt->GetDistance()); });
            break;
        }
        case 10:
            if (tdt) {
                const QString course = in.Text();
                Apply(a, [&] { tdt->SetCourseNr(course); }, [&] { tdt->SetCourseNr(tdt->GetCourseNr()); });
            }
            break;
        case 11:
            if (tdt) {
                const QStringList times = List(in), distances = List(in);
                Apply(a, [&] { tdt->SetLaps(&times, &distances); },
                      [&] {
                          // The laps are read back into fresh lists, and those lists are then set
                          // again.
                          QStringList t, d;
                          tdt->GetLaps(&t, &d);
                          tdt->SetLaps(&t, &d);
                      });
            }
            break;
        case 12:
            if (golf) {
                QString v[10];
                for (QString& text : v)
                    text = in.Text();
                const bool useGrid = in.Byte() & 1;
                TGolfHoles holes;
                for (TGolfHole& hole : holes)
                    for (QString& field : hole)
                        field = in.Text(';');
                // The mapping of v[2]..v[8] follows SetRound's parameter order, as the second call
                // shows: score, bunker, putts, slope, rating, new and previous handicap.
                Apply(a, [&] { golf->SetRound(v[0], v[1], useGrid, holes, v[2], v[3], v[4], v[5], v[6], v[7], v[8]); },
                      [&] {
                          golf->SetRound(golf->GetPar(), golf->GetStrokes(), golf->GetUseGrid(), golf->GetHoles(),
                                         golf->GetScore(), golf->GetBunker(), golf->GetPutts(), golf->GetSlope(),
                                         golf->GetCourseRating(), golf->GetNewHcp(), golf->GetPrevHcp());
                      });
            }
            break;
        case 13:
            if (workout) {
                TWorkoutRows rows;
                for (TWorkoutRow& row : rows) {
                    row.Name = in.Text(';');
                    row.Reps = in.Text(';');
                    row.Weight = in.Text(';');
                }
                Apply(a, [&] { workout->SetRows(rows); }, [&] { workout->SetRows(workout->GetRows()); });
            }
            break;
        case 14:
            if (measure) {
                QString v[10];
                for (QString& text : v)
                    text = in.Text();
                Apply(a, [&] { measure->SetMeasure(v[0]); }, [&] { measure->SetMeasure(measure->GetMeasure()); });
                // Girths are applied separately from the measure, so one refusal cannot hide the
                // other.
                Apply(a, [&] { measure->SetGirths(v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]); },
                      [&] {
                          // The getters are passed in the setter's own parameter order, which is
                          // not the order Snapshot lists them in.
                          measure->SetGirths(measure->GetNeck(), measure->GetShoulder(), measure->GetCalf(),
                                             measure->GetThigh(), measure->GetHip(), measure->GetWaist(),
                                             measure->GetArm(), measure->GetBiceps(), measure->GetChest());
                      });
            }
            break;
        case 15:
            if (other) {
                const QString name = in.Text();
                Apply(a, [&] { other->SetOtherActivity(name); },
                      [&] { other->SetOtherActivity(other->GetOtherActivity()); });
            }
            break;
        case 16:
            Golf(in);
            break;
        default:
            Statics(in);
            break;
        }
    }
    // Failures are reported only through FUZZ_CHECK, so the return value is always 0.
    return 0;
}
