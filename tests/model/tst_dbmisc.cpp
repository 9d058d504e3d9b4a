/*
 * Tests the query-building helpers from DbMisc against a TestDiary database. These helpers append
 * SQL lines to a TQuery and bind typed parameters. Each data-driven test builds a fresh TQuery and
 * calls one helper inside RaisedBy, which turns whatever it throws into a class name and a
 * message. The test then compares that outcome, the exact SQL lines and the bound parameters with
 * the expected row. Several tests also run the built SQL against fixture rows that initTestCase
 * inserts once into m_diary, so those tests only read from it. The test that inserts and updates
 * rows uses a TestDiary of its own instead.
 */
#include "DbMisc.h"
#include "TestDiary.h"

#include <QTest>
#include <functional>

namespace
{

// Which class of the module's tree (or the platform's conversion error) an operation raised, and
// its message; "none" when it returned normally.
struct Raised {
    // Defaults to the same text as the None constant, so a normal return compares equal to None,
    // with an empty message.
    QString cls = QStringLiteral("none");
    QString message;
};

// Handlers are tried in order, so the three narrower classes come before EDbMiscError and each row
// can name the exact class it expects. Any exception type not listed here propagates out of the
// test.
Raised RaisedBy(const std::function<void()>& op)
{
    try {
        op();
    } catch (const EDbMiscErrorInvalidValue& e) {
        return {QStringLiteral("EDbMiscErrorInvalidValue"), e.Message()};
    } catch (const EDbMiscErrorInvalidType& e) {
        return {QStringLiteral("EDbMiscErrorInvalidType"), e.Message()};
    } catch (const EDbMiscErrorNotActive& e) {
        return {QStringLiteral("EDbMiscErrorNotActive"), e.Message()};
    } catch (const EDbMiscError& e) {
        return {QStringLiteral("EDbMiscError"), e.Message()};
    } catch (const EConvertError& e) {
        return {QStringLiteral("EConvertError"), e.Message()};
    }
    // Reached only when op returns normally; both fields keep their defaults.
    return {};
}

// A TDataSet that is not a TQuery, used to reach the helpers' type check instead of their null
// check.
class TNotAQuery : public TDataSet
{
};

// Decodes literals as UTF-8 so that expected messages with Swedish letters compare equal to the
// helpers' QString messages.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Expected value of Raised::cls for rows where the helper must not throw.
const QString None = QStringLiteral("none");

// Session rows the searches run against: a place that starts with "Ur", an empty place (stored as
// the single space), and one that ends with "Ur"; one weight missing.
const char* const SessionFixture[] = {
    "insert into TrainingSession values (1, '2024-01-15', 'RUN', 'Ursvik', 70, null, null, null, null,"
    " 3, null, -1, null, -1, null, ' ')",
    "insert into TrainingSession values (2, '2024-02-01', 'BIK', ' ', null, null, null, null, null,"
    " -1, null, -1, null, -1, null, ' ')",
    "insert into TrainingSession values (3, '2024-03-10', 'RUN', 'Stora Ur', 80.5, null, null, null, null,"
    " 3, null, -1, null, -1, null, ' ')",
};

// Courses 1 to 4 lie at the same place with one activity each, and course 5 is a RUN course
// elsewhere, so addOneOf can show that its parenthesis keeps that course out.
const char* const CourseFixture[] = {
    "insert into CourseDescription values (1, 'RUN', 'Ursvik', 10, 1)",
    "insert into CourseDescription values (2, 'BIK', 'Ursvik', 30, 1)",
    "insert into CourseDescription values (3, 'SKI', 'Ursvik', 15, 1)",
    "insert into CourseDescription values (4, 'SWI', 'Ursvik', 2, 1)",
    "insert into CourseDescription values (5, 'RUN', 'Hellasgarden', 8, 2)",
};

} // namespace

// The diary is created once in initTestCase and shared by every slot; slots that only read use it,
// while the one that writes uses its own TestDiary.
class TstDbMisc : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDiary> m_diary;

    // Runs one statement that returns no rows on a new TQuery each time; used only to load the
    // fixtures.
    void exec(const QString& sql)
    {
        TQuery q(m_diary->Db());
        q.SQL() << sql;
        q.ExecSQL();
    }

    // The numbers in field of every row the finished statement yields.
    QList<int> numbersOf(TQuery& q, const QString& field)
    {
        QList<int> found;
        // Open executes the statement with the parameters the helpers already bound; Close
        // afterwards lets the caller reuse or discard q.
        q.Open();
        for (; !q.Eof(); q.Next())
            found << int(q.FieldAsInteger(field));
        q.Close();
        return found;
    }

private Q_SLOTS:
    // Runs once before all test slots, so every later read test sees exactly the three sessions
    // and five courses.
    void initTestCase()
    {
        m_diary = std::make_unique<TestDiary>();
        for (const char* sql : SessionFixture)
            exec(S(sql));
        for (const char* sql : CourseFixture)
            exec(S(sql));
    }

    // Each row wraps one of the eight helpers in a function of the data set only, with fixed
    // harmless arguments, so one test slot can check the null and type guard of all of them.
    void everyOperationRefusesAMissingOrForeignQuery_data()
    {
        QTest::addColumn<std::function<void(TDataSet*)>>("op");
        // The AddOneOf lambda captures this list by value, so the list outlives this data function
        // when the row runs later.
        const QStringList values{QStringLiteral("RUN")};
        QTest::newRow("CheckQuery") << std::function<void(TDataSet*)>([](TDataSet* d) { CheckQuery(d); });
        QTest::newRow("AddSql") << std::function<void(TDataSet*)>(
            [](TDataSet* d) { AddSql(d, QStringLiteral("x")); });
        QTest::newRow("SetParam") << std::function<void(TDataSet*)>(
            [](TDataSet* d) { SetParam(d, QStringLiteral("p"), dvkText, false, QStringLiteral("x")); });
        QTest::newRow("AddValueItem") << std::function<void(TDataSet*)>([](TDataSet* d) {
            AddValueItem(d, QStringLiteral("p"), dvkText, QLatin1Char(','), true, QString());
        });
        QTest::newRow("AddSetItem") << std::function<void(TDataSet*)>([](TDataSet* d) {
            AddSetItem(d, QStringLiteral("C"), QStringLiteral("p"), QStringLiteral(" "), true, QString(),
                       dvkText);
        });
        QTest::newRow("GetFieldText") << std::function<void(TDataSet*)>(
            [](TDataSet* d) { GetFieldText(d, QStringLiteral("C"), dvkText); });
        QTest::newRow("AddSearch") << std::function<void(TDataSet*)>([](TDataSet* d) {
            AddSearch(d, QStringLiteral("C"), dsoEqual, true, QString(), dvkText, QStringLiteral("p"));
        });
        QTest::newRow("AddOneOf") << std::function<void(TDataSet*)>(
            [values](TDataSet* d) { AddOneOf(d, QStringLiteral("C"), QStringLiteral("p"), &values); });
    }

    // The expected errors fire before any other argument is looked at: null gives EDbMiscError, a
    // non-TQuery gives EDbMiscErrorInvalidType, whatever the remaining arguments are.
    void everyOperationRefusesAMissingOrForeignQuery()
    {
        QFETCH(std::function<void(TDataSet*)>, op);
        const Raised missing = RaisedBy([&] { op(nullptr); });
        QCOMPARE(missing.cls, QStringLiteral("EDbMiscError"));
        QCOMPARE(missing.message, S("Query är nil"));
        TNotAQuery foreign;
        const Raised wrong = RaisedBy([&] { op(&foreign); });
        QCOMPARE(wrong.cls, QStringLiteral("EDbMiscErrorInvalidType"));
        QCOMPARE(wrong.message, S("Query är fel typ"));
    }

    // Kinds 0 to 4 are text, float, integer, date and flag, as the row names show; an invalid
    // QVariant in bound means nothing may be bound.
    void setParamBindsByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("nullAllowed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QString>("message");

        const QVariant unbound;
        const QString bad = S("EDbMiscErrorInvalidValue");
        auto refused = [](const char* value) {
            return S("Parameter p tillåter ej detta värde (%1)").arg(S(value));
        };

        // Text is bound unchanged, blanks included; empty text becomes the single space, the same
        // stored form as the empty place in the fixture.
        QTest::newRow("text as is") << 0 << false << S(" Ur ") << QVariant(S(" Ur ")) << None << QString();
        QTest::newRow("empty text is one space")
            << 0 << false << QString() << QVariant(S(" ")) << None << QString();
        // Floats bind as double, while integers and flags bind as qint64; the test checks the type
        // too, not only the value.
        QTest::newRow("float") << 1 << true << S("70") << QVariant(70.0) << None << QString();
        QTest::newRow("negative float") << 1 << false << S("-3.25") << QVariant(-3.25) << None << QString();
        QTest::newRow("integer") << 2 << false << S("-1") << QVariant(qint64(-1)) << None << QString();
        QTest::newRow("date") << 3 << false << S("2024-02-29") << QVariant(QDate(2024, 2, 29)) << None
                              << QString();
        QTest::newRow("flag") << 4 << false << S("1") << QVariant(qint64(1)) << None << QString();

        // The float parser is strict: exponents, inf and nan, a comma decimal, grouping blanks,
        // units and blank-only input are all refused. The refusal quotes the raw value in
        // parentheses.
        for (const char* v : {"1e3", "inf", "nan", "1,5", "1 000", "12kg", "  "})
            QTest::addRow("float %s refused", v) << 1 << true << S(v) << unbound << bad << refused(v);
        // 99999999999 is refused although accepted integers are bound as qint64, so the accepted
        // range is narrower than the bound type.
        for (const char* v : {"4.5", "1,000", "99999999999", "x"})
            QTest::addRow("integer %s refused", v) << 2 << false << S(v) << unbound << bad << refused(v);
        // Dates must be yyyy-MM-dd and exist; 2023-02-29 fails because 2023 has no leap day, while
        // 2024-02-29 above passes.
        for (const char* v : {"2023-02-29", "2024/01/01", "24-01-01", "15.1.2024"})
            QTest::addRow("date %s refused", v) << 3 << false << S(v) << unbound << bad << refused(v);
        QTest::newRow("flag text refused") << 4 << false << S("ja") << unbound << bad << refused("ja");

        // For every kind other than text, an empty value without null allowed is refused, and the
        // message shows it as <Empty>.
        for (int kind : {1, 2, 3, 4})
            QTest::addRow("empty kind %d without null", kind)
                << kind << false << QString() << unbound << bad << refused("<Empty>");
        // SetParam never binds a null: empty input with null allowed is an internal misuse error,
        // since writing null is left to callers such as AddValueItem and AddSetItem.
        QTest::newRow("empty with null allowed is misuse")
            << 0 << true << QString() << unbound << S("EDbMiscError") << S("Ogiltigt internt funktionsanrop");
        // Kinds outside 0 to 4, on either side, give EDbMiscError naming the parameter.
        QTest::newRow("kind 5") << 5 << false << S("1") << unbound << S("EDbMiscError")
                                << S("Ogiltig parameter typ för parameter p");
        QTest::newRow("kind -1") << -1 << false << S("1") << unbound << S("EDbMiscError")
                                 << S("Ogiltig parameter typ för parameter p");
    }

    void setParamBindsByKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, nullAllowed);
        QFETCH(QString, value);
        QFETCH(QVariant, bound);
        QFETCH(QString, raised);
        QFETCH(QString, message);

        // A fresh query for each row, so HasParam proves that failing rows bind nothing.
        TQuery q(m_diary->Db());
        const Raised r = RaisedBy([&] { SetParam(&q, QStringLiteral("p"), kind, nullAllowed, value); });
        QCOMPARE(r.cls, raised);
        QCOMPARE(r.message, message);
        QCOMPARE(q.HasParam(QStringLiteral("p")), bound.isValid());
        if (bound.isValid()) {
            // QVariant equality compares numbers by value, so the typeId check is what tells a
            // double 70.0 apart from a qint64 70.
            QCOMPARE(q.Param(QStringLiteral("p")).typeId(), bound.typeId());
            QCOMPARE(q.Param(QStringLiteral("p")), bound);
        }
    }

    // The separator is appended right after the item: ',' between items, ')' after the last one.
    void addValueItem_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<bool>("nullAllowed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<QString>("message");

        // An empty value with null allowed writes the literal null into the SQL and binds no
        // parameter.
        QTest::newRow("empty nullable writes null")
            << 1 << QChar(u',') << true << QString() << S("null,") << QVariant() << QString();
        QTest::newRow("last item closes the list")
            << 1 << QChar(u')') << true << S("70") << S(":p)") << QVariant(70.0) << QString();
        QTest::newRow("empty text without null is a space")
            << 0 << QChar(u',') << false << QString() << S(":p,") << QVariant(S(" ")) << QString();
        // Blanks are not "empty" here: they reach the parser and are refused, line already written.
        QTest::newRow("two spaces nullable float refused")
            << 1 << QChar(u',') << true << S("  ") << S(":p,") << QVariant()
            << S("Parameter p tillåter ej detta värde (  )");
        QTest::newRow("empty date without null refused")
            << 3 << QChar(u',') << false << QString() << S(":p,") << QVariant()
            << S("Parameter p tillåter ej detta värde (<Empty>)");
    }

    void addValueItem()
    {
        QFETCH(int, kind);
        QFETCH(QChar, separator);
        QFETCH(bool, nullAllowed);
        QFETCH(QString, value);
        QFETCH(QString, line);
        QFETCH(QVariant, bound);
        QFETCH(QString, message);

        TQuery q(m_diary->Db());
        // The prefilled line lets the test check that the helper appends exactly one line after
        // it.
        q.SQL() << QStringLiteral("values(");
        const Raised r =
            RaisedBy([&] { AddValueItem(&q, QStringLiteral("p"), kind, separator, nullAllowed, value); });
        QCOMPARE(r.message, message);
        // The class is checked only for failing rows; in this table every refusal is an invalid
        // value.
        if (!message.isEmpty())
            QCOMPARE(r.cls, S("EDbMiscErrorInvalidValue"));
        // The item line is written before the value is checked, so refused rows still leave ':p,'
        // in the SQL.
        QCOMPARE(q.SQL(), QStringList({QStringLiteral("values("), line}));
        QCOMPARE(q.HasParam(QStringLiteral("p")), bound.isValid());
        if (bound.isValid())
            QCOMPARE(q.Param(QStringLiteral("p")), bound);
    }

    // AddSetItem writes "column = :param" plus the suffix, and appends the column name to any
    // error message.
    void addSetItem_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("nullAllowed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QString>("message");

        // Unlike AddValueItem, a blank-only value with null allowed counts as empty here and
        // writes column = null without binding.
        QTest::newRow("two spaces nullable writes null")
            << S("SessionWeight") << S(",") << true << S("  ") << 1 << S("SessionWeight = null,")
            << QVariant() << None << QString();
        QTest::newRow("value bound") << S("SessionWeight") << S(" ") << true << S("70.5") << 1
                                     << S("SessionWeight = :p ") << QVariant(70.5) << None << QString();
        QTest::newRow("empty text without null is a space")
            << S("SessionPlace") << S(",") << false << QString() << 0 << S("SessionPlace = :p,")
            << QVariant(S(" ")) << None << QString();
        // "7O" ends in a letter O, so the float parser refuses it; the message is the SetParam
        // refusal plus ". Kolumn: " and the column.
        QTest::newRow("refused value names the column")
            << S("SessionWeight") << S(",") << true << S("7O") << 1 << S("SessionWeight = :p,") << QVariant()
            << S("EDbMiscErrorInvalidValue")
            << S("Parameter p tillåter ej detta värde (7O). Kolumn: SessionWeight");
        QTest::newRow("empty date names the column")
            << S("SessionDate") << S(",") << false << QString() << 3 << S("SessionDate = :p,") << QVariant()
            << S("EDbMiscErrorInvalidValue")
            << S("Parameter p tillåter ej detta värde (<Empty>). Kolumn: SessionDate");
        // An unknown kind fails with EDbMiscError after the line is written, again with the column
        // added to the message.
        QTest::newRow("unknown kind names the column")
            << S("SessionWeather") << S(" ") << false << S("1") << 9 << S("SessionWeather = :p ")
            << QVariant() << S("EDbMiscError")
            << S("Ogiltig parameter typ för parameter p. Kolumn: SessionWeather");
    }

    void addSetItem()
    {
        QFETCH(QString, column);
        QFETCH(QString, suffix);
        QFETCH(bool, nullAllowed);
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(QString, line);
        QFETCH(QVariant, bound);
        QFETCH(QString, raised);
        QFETCH(QString, message);

        // No prefilled line here, so the SQL must equal exactly the one line that was built.
        TQuery q(m_diary->Db());
        const Raised r =
            RaisedBy([&] { AddSetItem(&q, column, QStringLiteral("p"), suffix, nullAllowed, value, kind); });
        QCOMPARE(r.cls, raised);
        QCOMPARE(r.message, message);
        QCOMPARE(q.SQL(), QStringList{line});
        QCOMPARE(q.HasParam(QStringLiteral("p")), bound.isValid());
        if (bound.isValid())
            QCOMPARE(q.Param(QStringLiteral("p")), bound);
    }

    // An insert and an update built only with the helpers, run on a diary of its own, and read
    // back through GetFieldText: empty texts travel as " ", empty numbers as null, floats come
    // back with two decimals.
    void savedValuesReadBackInTheProgramsFormats()
    {
        // A separate diary, so the insert and update below leave m_diary's fixture unchanged for
        // the search tests.
        TestDiary diary;
        TQuery q(diary.Db());
        // The insert has no column list, so the 16 items must follow the table's column order; the
        // fixture rows also have 16 values.
        AddSql(&q, QStringLiteral("insert into TrainingSession values("));
        AddValueItem(&q, QStringLiteral("snr"), dvkInteger, QLatin1Char(','), false, QStringLiteral("1"));
        AddValueItem(&q, QStringLiteral("sd"), dvkDate, QLatin1Char(','), false,
                     QStringLiteral("2024-05-17"));
        AddValueItem(&q, QStringLiteral("sa"), dvkText, QLatin1Char(','), false, QStringLiteral("RUN"));
        // Empty place without null allowed is stored as " ", which the read-back below turns into
        // an empty string again.
        AddValueItem(&q, QStringLiteral("sp"), dvkText, QLatin1Char(','), false, QString());
        AddValueItem(&q, QStringLiteral("sw"), dvkFloat, QLatin1Char(','), true, QStringLiteral("70"));
        // Four nullable integers with empty values, each written as the literal null.
        for (const char* p : {"srp", "sap", "smp", "sca"})
            AddValueItem(&q, S(p), dvkInteger, QLatin1Char(','), true, QString());
        AddValueItem(&q, QStringLiteral("swe"), dvkInteger, QLatin1Char(','), false, QStringLiteral("-1"));
        AddValueItem(&q, QStringLiteral("ste"), dvkFloat, QLatin1Char(','), true, QStringLiteral("-3.5"));
        AddValueItem(&q, QStringLiteral("swd"), dvkInteger, QLatin1Char(','), false, QStringLiteral("4"));
        AddValueItem(&q, QStringLiteral("sww"), dvkFloat, QLatin1Char(','), true, QString());
        AddValueItem(&q, QStringLiteral("ssq"), dvkInteger, QLatin1Char(','), false, QStringLiteral("2"));
        AddValueItem(&q, QStringLiteral("ssd"), dvkFloat, QLatin1Char(','), true, QStringLiteral("7.25"));
        // The ')' separator closes the values list; the trailing blank of the comment is gone when
        // it is read back below.
        AddValueItem(&q, QStringLiteral("sc"), dvkText, QLatin1Char(')'), false,
                     QStringLiteral("Bra\nrunda "));
        q.ExecSQL();
        // Exactly one row proves the built statement was valid SQL.
        QCOMPARE(q.RowsAffected(), 1);

        TQuery r(diary.Db());
        r.SQL() << QStringLiteral("select * from TrainingSession where SessionNr = 1");
        r.Open();
        // The raw field holds the stored single space, while GetFieldText maps it back to an empty
        // text.
        QCOMPARE(r.Field(QStringLiteral("SessionPlace")).toString(), S(" "));
        QCOMPARE(GetFieldText(&r, QStringLiteral("SessionPlace"), dvkText), QString());
        QCOMPARE(GetFieldText(&r, QStringLiteral("SessionDate"), dvkDate), S("2024-05-17"));
        // Floats are formatted with two decimals: 70 gives "70.00", -3.5 gives "-3.50" and 7.25
        // stays "7.25".
        QCOMPARE(GetFieldText(&r, QStringLiteral("SessionWeight"), dvkFloat), S("70.00"));
        QCOMPARE(GetFieldText(&r, QStringLiteral("SessionTemperature"), dvkFloat), S("-3.50"));
        QCOMPARE(GetFieldText(&r, QStringLiteral("SessionSleepDuration"), dvkFloat), S("7.25"));
        QVERIFY(r.FieldIsNull(QStringLiteral("SessionRestPulse")));
        // A null integer reads back as an empty string.
        QCOMPARE(GetFieldText(&r, QStringLiteral("SessionRestPulse"), dvkInteger), QString());
        QVERIFY(r.FieldIsNull(QStringLiteral("SessionWind")));
        QCOMPARE(GetFieldText(&r, QStringLiteral("SessionWind"), dvkFloat), QString());
        // -1 was bound as a value, so it is stored as a number, not null, and reads back as "-1".
        QCOMPARE(GetFieldText(&r, QStringLiteral("SessionWeather"), dvkInteger), S("-1"));
        QCOMPARE(GetFieldText(&r, QStringLiteral("SessionComment"), dvkText), S("Bra\nrunda"));
        r.Close();

        TQuery u(diary.Db());
        // The last set item gets " " as its suffix, so no trailing comma comes before the where
        // line.
        AddSql(&u, QStringLiteral("update TrainingSession set"));
        AddSetItem(&u, QStringLiteral("SessionPlace"), QStringLiteral("sp"), QStringLiteral(","), false,
                   QStringLiteral("Ursvik"), dvkText);
        // Blank-only text with null allowed sets the weight to null.
        AddSetItem(&u, QStringLiteral("SessionWeight"), QStringLiteral("sw"), QStringLiteral(","), true,
                   QStringLiteral("  "), dvkFloat);
        // Empty comment without null allowed is stored as " ".
        AddSetItem(&u, QStringLiteral("SessionComment"), QStringLiteral("sc"), QStringLiteral(" "), false,
                   QString(), dvkText);
        AddSql(&u, QStringLiteral("where SessionNr = :snr"));
        // Binds the :snr used in the where line that AddSql appended just before.
        SetParam(&u, QStringLiteral("snr"), dvkInteger, false, QStringLiteral("1"));
        u.ExecSQL();
        QCOMPARE(u.RowsAffected(), 1);

        // Reopening r reruns its earlier select, so it sees the updated row.
        r.Open();
        QCOMPARE(GetFieldText(&r, QStringLiteral("SessionPlace"), dvkText), S("Ursvik"));
        QVERIFY(r.FieldIsNull(QStringLiteral("SessionWeight")));
        QCOMPARE(r.Field(QStringLiteral("SessionComment")).toString(), S(" "));
        QCOMPARE(GetFieldText(&r, QStringLiteral("SessionComment"), dvkText), QString());
    }

    // GetFieldText accepts only an active query: it raises EDbMiscErrorNotActive both before Open
    // and after Close.
    void getFieldTextNeedsAnOpenQuery()
    {
        TQuery q(m_diary->Db());
        q.SQL() << QStringLiteral("select SessionWeight from TrainingSession where SessionNr = 1");
        const Raised never = RaisedBy([&] { GetFieldText(&q, QStringLiteral("SessionWeight"), dvkFloat); });
        QCOMPARE(never.cls, S("EDbMiscErrorNotActive"));
        QCOMPARE(never.message, S("SQL-frågan ej aktiv"));
        q.Open();
        QCOMPARE(GetFieldText(&q, QStringLiteral("SessionWeight"), dvkFloat), S("70.00"));
        q.Close();
        QCOMPARE(RaisedBy([&] { GetFieldText(&q, QStringLiteral("SessionWeight"), dvkFloat); }).cls,
                 S("EDbMiscErrorNotActive"));
    }

    // Operators, as the expected lines show: 0 contains, 1 ends with, 2 starts with, 3 equal, 4 at
    // least, 5 greater, 6 at most, 7 less.
    void addSearchBuildsAndBinds_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("nullAllowed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line"); // empty: nothing appended
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QString>("message");

        const QVariant unbound;
        const QString place = S("SessionPlace");
        const QString weight = S("SessionWeight");
        const QString weather = S("SessionWeather");
        const QString date = S("SessionDate");
        const QString err = S("EDbMiscError");

        // Like operators add % wildcards and cast the parameter to the pattern's length: "Ur%" is
        // 3 characters long and "%Ur%" is 4.
        QTest::newRow("starts with") << place << 2 << false << S("Ur") << 0
                                     << S("and SessionPlace like cast(:p as varchar(3))") << QVariant(S("Ur%")) << None << QString();
        QTest::newRow("contains") << place << 0 << false << S("Ur") << 0
                                  << S("and SessionPlace like cast(:p as varchar(4))") << QVariant(S("%Ur%")) << None << QString();
        QTest::newRow("ends with") << place << 1 << false << S("Ur") << 0
                                   << S("and SessionPlace like cast(:p as varchar(3))") << QVariant(S("%Ur")) << None << QString();
        // Other operators are written with no blank between the operator and the parameter, as in
        // "=:p".
        QTest::newRow("text equal") << place << 3 << false << S("Ur") << 0 << S("and SessionPlace =:p")
                                    << QVariant(S("Ur")) << None << QString();
        QTest::newRow("float at least") << weight << 4 << true << S("70") << 1 << S("and SessionWeight >=:p")
                                        << QVariant(70.0) << None << QString();
        QTest::newRow("float greater") << weight << 5 << true << S("70.5") << 1 << S("and SessionWeight >:p")
                                       << QVariant(70.5) << None << QString();
        QTest::newRow("integer at most")
            << weather << 6 << false << S("3") << 2 << S("and SessionWeather <=:p") << QVariant(qint64(3))
            << None << QString();
        QTest::newRow("integer equal") << weather << 3 << false << S("-1") << 2 << S("and SessionWeather =:p")
                                       << QVariant(qint64(-1)) << None << QString();
        QTest::newRow("date less") << date << 7 << false << S("2024-02-01") << 3 << S("and SessionDate <:p")
                                   << QVariant(QDate(2024, 2, 1)) << None << QString();

        // An empty value, or a date mask with only blanks, appends no line and binds nothing.
        QTest::newRow("empty adds nothing")
            << weight << 4 << true << QString() << 1 << QString() << unbound << None << QString();
        QTest::newRow("blank date mask adds nothing")
            << date << 4 << false << S("    -  -  ") << 3 << QString() << unbound << None << QString();

        // "!" searches for a missing value: is null when nulls are allowed, = ' ' for never-null
        // text. A never-null integer has neither, so it raises with no line written.
        QTest::newRow("! nullable float") << weight << 4 << true << S("!") << 1
                                          << S("and SessionWeight is null") << unbound << None << QString();
        QTest::newRow("! never-null text") << place << 0 << false << S("!") << 0
                                           << S("and SessionPlace = ' '") << unbound << None << QString();
        QTest::newRow("! never-null integer")
            << weather << 3 << false << S("!") << 2 << QString() << unbound << err
            << S("Varken null eller tom kan sökas. Kolumn: SessionWeather");
        // "*" is the opposite: is not null, or <> ' ', with the same error for never-null
        // integers.
        QTest::newRow("* nullable float")
            << weight << 4 << true << S("*") << 1 << S("and SessionWeight is not null") << unbound << None
            << QString();
        QTest::newRow("* never-null text") << place << 2 << false << S("*") << 0
                                           << S("and SessionPlace <> ' '") << unbound << None << QString();
        QTest::newRow("* never-null integer")
            << weather << 3 << false << S("*") << 2 << QString() << unbound << err
            << S("Varken icke-null eller icke-tom kan sökas. Kolumn: SessionWeather");

        // Operator checks come first: even an empty value is refused with a wrong operator.
        for (int kind : {1, 2, 3})
            for (int op : {0, 1, 2})
                QTest::addRow("like on kind %d op %d", kind, op)
                    << weather << op << true << QString() << kind << QString() << unbound << err
                    << S("Ogiltig operator. Kolumn: SessionWeather");
        // Text refuses operators 4, 7 and 8.
        for (int op : {4, 7, 8})
            QTest::addRow("text with op %d", op)
                << place << op << false << S("Ur") << 0 << QString() << unbound << err
                << S("Ogiltig operator. Kolumn: SessionPlace");
        // Float equality is refused, even with an empty value, because the operator is checked
        // before the value is looked at.
        QTest::newRow("float equal") << weight << 3 << true << QString() << 1 << QString() << unbound << err
                                     << S("Jämförelser med flyttal är osäkra. Kolumn: SessionWeight");
        // Operator 8 on an integer column gives a different message from the like refusal above.
        QTest::newRow("op 8") << weather << 8 << false << S("3") << 2 << QString() << unbound << err
                              << S("Ogiltig operatortyp. Kolumn: SessionWeather");

        // Binding comes after the line, so these leave it behind.
        QTest::newRow("flag kind") << S("SummarySelected") << 3 << false << S("1") << 4
                                   << S("and SummarySelected =:p") << unbound << err
                                   << S("Ogiltig parametertyp. Kolumn: SummarySelected");
        // Here the line is appended before the kind is checked, so an unknown kind leaves the line
        // behind and binds nothing.
        QTest::newRow("kind 9") << weather << 3 << false << S("1") << 9 << S("and SessionWeather =:p")
                                << unbound << err << S("Ogiltig parametertyp. Kolumn: SessionWeather");
    }

    void addSearchBuildsAndBinds()
    {
        QFETCH(QString, column);
        QFETCH(int, op);
        QFETCH(bool, nullAllowed);
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(QString, line);
        QFETCH(QVariant, bound);
        QFETCH(QString, raised);
        QFETCH(QString, message);

        // A fresh query for each row, so the SQL and parameter checks see only this call.
        TQuery q(m_diary->Db());
        const Raised r =
            RaisedBy([&] { AddSearch(&q, column, op, nullAllowed, value, kind, QStringLiteral("p")); });
        QCOMPARE(r.cls, raised);
        QCOMPARE(r.message, message);
        // An empty line column means the query must have no SQL at all.
        QCOMPARE(q.SQL(), line.isEmpty() ? QStringList() : QStringList{line});
        QCOMPARE(q.HasParam(QStringLiteral("p")), bound.isValid());
        if (bound.isValid()) {
            QCOMPARE(q.Param(QStringLiteral("p")).typeId(), bound.typeId());
            QCOMPARE(q.Param(QStringLiteral("p")), bound);
        }
    }

    // Bad values reach the platform's conversion and surface as EConvertError, not wrapped in a
    // DbMisc class. This differs from SetParam, which refuses "1e3" as an invalid value.
    void addSearchPassesConversionErrorsOn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");

        QTest::newRow("float exponent") << S("SessionWeight") << 4 << S("1e3") << 1;
        QTest::newRow("float inf") << S("SessionWeight") << 4 << S("inf") << 1;
        QTest::newRow("integer decimal") << S("SessionWeather") << 3 << S("2.5") << 2;
        QTest::newRow("date month 13") << S("SessionDate") << 4 << S("2024-13-01") << 3;
        // A half-filled mask is not blank, so it reaches the date conversion and fails there.
        QTest::newRow("half-filled date mask") << S("SessionDate") << 4 << S("2024-  -  ") << 3;
    }

    void addSearchPassesConversionErrorsOn()
    {
        QFETCH(QString, column);
        QFETCH(int, op);
        QFETCH(QString, value);
        QFETCH(int, kind);

        TQuery q(m_diary->Db());
        const Raised r = RaisedBy([&] { AddSearch(&q, column, op, true, value, kind, QStringLiteral("p")); });
        QCOMPARE(r.cls, S("EConvertError"));
        // The condition line is already appended when the conversion fails, and no parameter is
        // bound.
        QCOMPARE(q.SQL().size(), 1);
        QVERIFY(!q.HasParam(QStringLiteral("p")));
    }

    // The built conditions must also be SQL the engine accepts (no blank between operator and
    // parameter) and select the right sessions.
    void searchesFindTheRightSessions_data()
    {
        // The fixture gives weights 70, null and 80.5, dates 2024-01-15, 2024-02-01 and
        // 2024-03-10, and weather values 3, -1 and 3 for sessions 1 to 3.
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("nullAllowed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("sessions");

        // "Ursvik" starts with Ur and "Stora Ur" ends with it, so contains finds both, and session
        // 2's " " matches none of these.
        QTest::newRow("place starts with Ur")
            << S("SessionPlace") << 2 << false << S("Ur") << 0 << QList<int>{1};
        QTest::newRow("place contains Ur")
            << S("SessionPlace") << 0 << false << S("Ur") << 0 << QList<int>{1, 3};
        QTest::newRow("place ends with Ur")
            << S("SessionPlace") << 1 << false << S("Ur") << 0 << QList<int>{3};
        QTest::newRow("place equal") << S("SessionPlace") << 3 << false << S("Ursvik") << 0 << QList<int>{1};
        // "!" on never-null text finds session 2, whose place is stored as " ".
        QTest::newRow("place not given") << S("SessionPlace") << 0 << false << S("!") << 0 << QList<int>{2};
        QTest::newRow("place given") << S("SessionPlace") << 0 << false << S("*") << 0 << QList<int>{1, 3};
        // The null weight of session 2 matches only "!", never a comparison.
        QTest::newRow("weight not given") << S("SessionWeight") << 4 << true << S("!") << 1 << QList<int>{2};
        QTest::newRow("weight given") << S("SessionWeight") << 4 << true << S("*") << 1 << QList<int>{1, 3};
        // Against 70 and 80.5: at least 70 finds 1 and 3, while above 70 finds only 3.
        QTest::newRow("weight at least 70")
            << S("SessionWeight") << 4 << true << S("70") << 1 << QList<int>{1, 3};
        QTest::newRow("weight above 70") << S("SessionWeight") << 5 << true << S("70") << 1 << QList<int>{3};
        QTest::newRow("weight at most 80.5")
            << S("SessionWeight") << 6 << true << S("80.5") << 1 << QList<int>{1, 3};
        QTest::newRow("weight below 80.5")
            << S("SessionWeight") << 7 << true << S("80.5") << 1 << QList<int>{1};
        // Session 2 is the only one with weather -1.
        QTest::newRow("weather equal -1")
            << S("SessionWeather") << 3 << false << S("-1") << 2 << QList<int>{2};
        // From 2024-02-01 finds sessions 2 and 3, while after it finds only 3.
        QTest::newRow("date from February")
            << S("SessionDate") << 4 << false << S("2024-02-01") << 3 << QList<int>{2, 3};
        QTest::newRow("date after February 1")
            << S("SessionDate") << 5 << false << S("2024-02-01") << 3 << QList<int>{3};
        // A blank mask adds no condition, so all three sessions come back in order.
        QTest::newRow("no value finds all")
            << S("SessionDate") << 4 << false << S("    -  -  ") << 3 << QList<int>{1, 2, 3};
    }

    void searchesFindTheRightSessions()
    {
        QFETCH(QString, column);
        QFETCH(int, op);
        QFETCH(bool, nullAllowed);
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(QList<int>, sessions);

        TQuery q(m_diary->Db());
        AddSql(&q, QStringLiteral("select SessionNr from TrainingSession"));
        // "where 1 = 1" lets the condition start with "and" no matter how many conditions come
        // before it.
        AddSql(&q, QStringLiteral("where 1 = 1"));
        AddSearch(&q, column, op, nullAllowed, value, kind, QStringLiteral("v"));
        AddSql(&q, QStringLiteral("order by SessionNr"));
        QCOMPARE(numbersOf(q, QStringLiteral("SessionNr")), sessions);
    }

    // No values add nothing; one value gives a plain equality with the parameter name unchanged.
    // Two or more values give numbered parameters and an or-chain in parentheses.
    void addOneOf_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QVariantMap>("binds");
        QTest::addColumn<QList<int>>("courses");

        QTest::newRow("none") << QStringList() << QStringList() << QVariantMap() << QList<int>{1, 2, 3, 4};
        QTest::newRow("one") << QStringList{S("RUN")} << QStringList{S("and CourseActivity = :cact")}
                             << QVariantMap{{S("cact"), S("RUN")}} << QList<int>{1};
        QTest::newRow("two") << QStringList{S("BIK"), S("SWI")}
                             << QStringList{S("and (CourseActivity = :cact0"),
                                            S("or CourseActivity = :cact1)")}
                             << QVariantMap{{S("cact0"), S("BIK")}, {S("cact1"), S("SWI")}}
                             << QList<int>{2, 4};
        // No course has activity A, B or C, so the run must find nothing.
        QTest::newRow("three")
            << QStringList{S("A"), S("B"), S("C")}
            << QStringList{S("and (CourseActivity = :cact0"), S("or CourseActivity = :cact1"),
                           S("or CourseActivity = :cact2)")}
            << QVariantMap{{S("cact0"), S("A")}, {S("cact1"), S("B")}, {S("cact2"), S("C")}} << QList<int>{};
        QTest::newRow("three kinds") << QStringList{S("RUN"), S("SKI"), S("SWI")}
                                     << QStringList{S("and (CourseActivity = :cact0"),
                                                    S("or CourseActivity = :cact1"),
                                                    S("or CourseActivity = :cact2)")}
                                     << QVariantMap{{S("cact0"), S("RUN")},
                                                    {S("cact1"), S("SKI")},
                                                    {S("cact2"), S("SWI")}}
                                     << QList<int>{1, 3, 4};
    }

    void addOneOf()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, lines);
        QFETCH(QVariantMap, binds);
        QFETCH(QList<int>, courses);

        TQuery q(m_diary->Db());
        // The list is passed by address; a null pointer is refused, as the last test shows.
        AddOneOf(&q, QStringLiteral("CourseActivity"), QStringLiteral("cact"), &values);
        QCOMPARE(q.SQL(), lines);
        // Equal sizes, together with the per-key checks, mean no extra parameter was bound.
        QCOMPARE(q.Params().size(), binds.size());
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            QCOMPARE(q.Param(it.key()), it.value());

        // The condition inside a real course search, with a condition after it that only holds
        // if the parenthesis keeps the "or"s away from it (course 5 is elsewhere).
        q.SQL().prepend(QStringLiteral("where 1 = 1"));
        // Prepending in reverse order puts the select first, then the where line, then the
        // condition built above.
        q.SQL().prepend(QStringLiteral("select CourseNr from CourseDescription"));
        // In "three kinds", course 5 is also RUN. Without the parenthesis, "and" would bind
        // tighter than "or", and the last "or ... and CoursePlace" part would let course 5 back in
        // through RUN.
        q.SQL() << QStringLiteral("and CoursePlace = 'Ursvik'") << QStringLiteral("order by CourseNr");
        QCOMPARE(numbersOf(q, QStringLiteral("CourseNr")), courses);
    }

    // Both refusals come before anything is appended or bound, so the query stays empty.
    void addOneOfRefusesMissingListAndColumn()
    {
        TQuery q(m_diary->Db());
        const Raised nil =
            RaisedBy([&] { AddOneOf(&q, QStringLiteral("CourseActivity"), QStringLiteral("c"), nullptr); });
        QCOMPARE(nil.cls, S("EDbMiscErrorInvalidValue"));
        QCOMPARE(nil.message, S("Parameter är nil"));
        const QStringList values{S("RUN")};
        const Raised noColumn = RaisedBy([&] { AddOneOf(&q, QString(), QStringLiteral("c"), &values); });
        QCOMPARE(noColumn.cls, S("EDbMiscErrorInvalidValue"));
        QCOMPARE(noColumn.message, S("Ogiltigt kolumnnams ()"));
        QVERIFY(q.SQL().isEmpty());
        QVERIFY(q.Params().isEmpty());
    }
};

// Runs the slots with a non-GUI application object, since the tests need no widgets.
QTEST_GUILESS_MAIN(TstDbMisc)
#include "tst_dbmisc.moc"
