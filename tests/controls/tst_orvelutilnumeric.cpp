/*
 * Data-driven Qt tests pin down the numeric conversions. FloatToStrDec formats a double to a fixed
 * number of decimals. TryStrToFloat, StrToFloat and IsFloat, and TryStrToInt, StrToInt and
 * IsInteger, are the strict parsers. StrToStrDec parses a text and formats it again. Each *_data
 * slot builds a table of rows, and QTest runs the matching slot once per row, fetching columns by
 * name. The read-back test sends the formatter's output through the parser and through
 * StrToStrDec, so the two must agree on the syntax they accept.
 */
#include "LumoUtils.h"

#include <QTest>
#include <cmath>
#include <limits>

// Each private slot is one test case, and QTest finds it through moc; a *_data slot must carry the
// same name as its test plus the suffix.
class TestOrvelUtilNumeric : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void floatToStrDec_data();
    void floatToStrDec();
    void strictFloat_data();
    void strictFloat();
    void strictInt_data();
    void strictInt();
    void strToStrDec();
    void largestDoublesReadBack_data();
    void largestDoublesReadBack();
};

void TestOrvelUtilNumeric::floatToStrDec_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // Values whose binary form lies just below the half must still round up.
    QTest::newRow("2.675 binary below half") << 2.675 << 2 << "2.68";
    QTest::newRow("1.005 binary below half") << 1.005 << 2 << "1.01";
    // 9.995 rounds up through every digit: 9.99 plus 0.01 carries to 10.00, and the integer part
    // gains a digit.
    QTest::newRow("9.995 carries into tens") << 9.995 << 2 << "10.00";
    // A half rounds away from zero for both signs, not to even, so 2.5 gives 3 rather than 2.
    QTest::newRow("half away from zero") << 2.5 << 0 << "3";
    QTest::newRow("negative half away from zero") << -2.5 << 0 << "-3";
    QTest::newRow("0.5 to integer") << 0.5 << 0 << "1";
    QTest::newRow("0.4 to integer") << 0.4 << 0 << "0";
    QTest::newRow("99.5 gains a digit") << 99.5 << 0 << "100";
    QTest::newRow("0.125 to 2") << 0.125 << 2 << "0.13";
    QTest::newRow("0.05 to 1") << 0.05 << 1 << "0.1";
    // -0.001 rounds to 0.00 and its sign is dropped, so the text is never "-0.00".
    QTest::newRow("small negative is unsigned zero") << -0.001 << 2 << "0.00";
    QTest::newRow("zero") << 0.0 << 2 << "0.00";
    // A negative decimals count is treated as 0, so 12.5 rounds to 13.
    QTest::newRow("negative decimals count as 0") << 12.5 << -1 << "13";
    QTest::newRow("pads decimals") << 1234.5678 << 6 << "1234.567800";
    // 0.1 + 0.2 is stored just above 0.3. With 15 significant digits kept, the excess past the
    // fifteenth digit is lost, and the remaining places are padded with zeros.
    QTest::newRow("only 15 significant digits") << 0.1 + 0.2 << 17 << "0.30000000000000000";
    // 123456789012345678 keeps 15 significant digits: 123456789012345|678 rounds to ...346. The
    // three dropped places become zeros, not an exponent form.
    QTest::newRow("large stays fixed") << 123456789012345678.0 << 0 << "123456789012346000";
    QTest::newRow("tiny") << 1e-20 << 2 << "0.00";
    QTest::newRow("below first kept digit") << 0.000123456 << 5 << "0.00012";
    QTest::newRow("negative") << -75.3049 << 2 << "-75.30";
    // NaN and infinity both format to an empty string rather than throwing.
    QTest::newRow("not a number") << std::nan("") << 2 << "";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 2 << "";
}

void TestOrvelUtilNumeric::floatToStrDec()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(TOrvelUtilString::FloatToStrDec(value, decimals), expected);
}

void TestOrvelUtilNumeric::strictFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "12" << true << 12.0;
    QTest::newRow("spaces around") << "  12.5 " << true << 12.5;
    QTest::newRow("negative") << "-3.25" << true << -3.25;
    QTest::newRow("plus sign") << "+4" << true << 4.0;
    QTest::newRow("no integer digits") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("lone minus") << "-" << false << 0.0;
    QTest::newRow("lone point") << "." << false << 0.0;
    // Only an optional single sign, ASCII digits and at most one point are accepted, with blanks
    // around them. Words, exponents, commas, inner spaces, hex and non-ASCII digits all fail.
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("exponent") << "1e3" << false << 0.0;
    QTest::newRow("decimal comma") << "1,5" << false << 0.0;
    QTest::newRow("thousands space") << "1 000" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("trailing letters") << "12km" << false << 0.0;
    QTest::newRow("non-ascii digits") << QString::fromUtf8("١٢") << false << 0.0;
    QTest::newRow("sign twice") << "--1" << false << 0.0;
}

void TestOrvelUtilNumeric::strictFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // -999 is a sentinel: a failing parse is expected to leave the out-parameter unwritten.
    double v = -999;
    QCOMPARE(TOrvelUtilNumeric::TryStrToFloat(text, v), ok);
    if (ok) {
        QCOMPARE(v, value);
        QVERIFY(TOrvelUtilNumeric::IsFloat(text));
    } else {
        QCOMPARE(v, -999.0);
        QVERIFY_THROWS_EXCEPTION(EConvertError, TOrvelUtilNumeric::StrToFloat(text));
        // Blank texts are "not given", which IsFloat accepts.
        QCOMPARE(TOrvelUtilNumeric::IsFloat(text), text.trimmed().isEmpty());
    }
}

void TestOrvelUtilNumeric::strictInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << true << 42;
    QTest::newRow("spaces") << " -7 " << true << -7;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    // The literal 2147483648 does not fit in int, so the minimum is written as long long and then
    // cast.
    QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("above max") << "2147483648" << false << 0;
    QTest::newRow("far above max") << "99999999999999999999" << false << 0;
    QTest::newRow("decimal") << "1.0" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("sign only") << "+" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
}

void TestOrvelUtilNumeric::strictInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    int v = -999;
    QCOMPARE(TOrvelUtilNumeric::TryStrToInt(text, v), ok);
    // Like IsFloat, IsInteger accepts blank text as well as every text TryStrToInt accepts.
    QCOMPARE(TOrvelUtilNumeric::IsInteger(text), ok || text.trimmed().isEmpty());
    if (ok)
        QCOMPARE(v, value);
    else
        QVERIFY_THROWS_EXCEPTION(EConvertError, TOrvelUtilNumeric::StrToInt(text));
}

void TestOrvelUtilNumeric::strToStrDec()
{
    // Blank input gives a null QString instead of an exception.
    QCOMPARE(TOrvelUtilString::StrToStrDec(QStringLiteral("  "), 2), QString());
    QCOMPARE(TOrvelUtilString::StrToStrDec(QStringLiteral("12.5"), 2), QStringLiteral("12.50"));
    QCOMPARE(TOrvelUtilString::StrToStrDec(QStringLiteral("2.675"), 2), QStringLiteral("2.68"));
    // The strict parser rejects "1e3", so StrToStrDec throws EConvertError, and its message names
    // the function and the input.
    try {
        TOrvelUtilString::StrToStrDec(QStringLiteral("1e3"), 2);
        QFAIL("no exception");
    } catch (const EConvertError& e) {
        QCOMPARE(e.Message(), QStringLiteral("Kunde inte beräkna StrToStrDec för 1e3"));
    }
}

void TestOrvelUtilNumeric::largestDoublesReadBack_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    // top is the largest double, about 1.7976931348623157e308. Rounding it half-up to 15
    // significant digits would give 1.79769313486232e308, which lies above it and cannot be read
    // back as a finite number.
    const double top = std::numeric_limits<double>::max();
    QTest::newRow("largest") << top << 0;
    QTest::newRow("largest negative") << -top << 2;
    QTest::newRow("just below the largest") << std::nextafter(top, 0.0) << 1;
    // Here the sixteenth digit is 5, so half-up rounding to 15 digits would also step past the
    // largest double.
    QTest::newRow("sixteenth digit 5 would round past it") << 1.797693134862315e308 << 0;
    QTest::newRow("fifteen digits below it") << 1.79769313486231e308 << 3;
}

// Every text the formatter writes is a number the program can read again: a value near the
// largest double must not round past it.
void TestOrvelUtilNumeric::largestDoublesReadBack()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    const QString text = TOrvelUtilString::FloatToStrDec(value, decimals);
    double back = 0;
    QVERIFY2(TOrvelUtilNumeric::TryStrToFloat(text, back), qPrintable(text.left(20)));
    QVERIFY(std::isfinite(back));
    QCOMPARE(back < 0, value < 0);
    // Fifteen significant digits are kept.
    QVERIFY(std::fabs(back - value) <= std::fabs(value) * 1e-14);
    // StrToStrDec applied to the formatter's own output, with the same decimals, must return that
    // text unchanged.
    QCOMPARE(TOrvelUtilString::StrToStrDec(text, decimals), text);
}

// The test runs without creating a QApplication.
QTEST_APPLESS_MAIN(TestOrvelUtilNumeric)
#include "tst_orvelutilnumeric.moc"
