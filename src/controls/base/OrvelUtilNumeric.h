#pragma once

#include <QString>

// Strict reading of the program's number texts: an optional sign, digits and at most one decimal
// point, surrounded by nothing but blanks (spaces and control characters). Exponents, "inf", "nan", thousands separators and
// decimal commas are not numbers, so a value shown to the user is always the value stored.
class TOrvelUtilNumeric
{
public:
    TOrvelUtilNumeric() = delete;

    // Blank texts pass: an empty field means "not given".
    static bool IsInteger(const QString& text);
    static bool IsFloat(const QString& text);

    // Parse without blank acceptance; false (value untouched) for anything that is not a number.
    static bool TryStrToFloat(const QString& text, double& value);
    static bool TryStrToInt(const QString& text, int& value);
    // As above but raising EConvertError for an unreadable text.
    static double StrToFloat(const QString& text);
    static int StrToInt(const QString& text);

    // The decimal digits of a number text, for callers that must not go through binary floating
    // point (time seconds). False when the text is not a number.
    struct TDecimalParts {
        bool negative = false;
        QString intDigits;  // without leading sign, may be empty (".5")
        QString fracDigits; // digits after the point, may be empty
    };
    static bool SplitDecimal(const QString& text, TDecimalParts& parts);
    // The same parts as views into the text, for readers that take many texts and keep none.
    struct TDecimalView {
        bool negative = false;
        QStringView intDigits;
        QStringView fracDigits;
    };
    static bool SplitDecimalView(QStringView text, TDecimalView& parts);
    // The number the parts write, correctly rounded as TryStrToFloat reads it; false when it lies
    // beyond what a double holds.
    static bool DecimalValue(const TDecimalView& parts, double& value);
};
