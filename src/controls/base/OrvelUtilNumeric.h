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
};
