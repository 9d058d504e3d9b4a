#pragma once

#include "Exception.h"
#include "LumoCustomEdit.h"

#include <QValidator>

KV_EXCEPTION(ERepsError, Exception)

// The edit for strength-training repetitions, sets x repetitions ("3x10"), each at most two
// digits. The "x" is inserted by itself after the second digit.
class TRepsEdit : public TLumoCustomEdit
{
    Q_OBJECT
public:
    explicit TRepsEdit(QWidget* parent = nullptr);

    // ERepsError for a maximum that is not digits around one "x".
    void SetMaxValue(const QString& value) override;
    void SetMinValue(const QString& value) override;

    void ValidateText(const QString& text, bool final) override;
    bool FilterKey(QChar& key, const QString& text) override;

    // "310" is "31x0", "12345" is "12x34", "x5" is "5", "1x011" is "1x11".
    static QString NormalizeReps(const QString& text);

protected:
    void DoChange() override;

private:
    QString m_lastValue;
};

// The repetitions of a grid cell, typed as its edit mask "99\x99" takes them: at most two digits of
// sets, the "x" (put in by itself when a third digit is typed) and at most two digits of
// repetitions. A cell left with sets alone gets its "x"; an "x" alone is nothing.
class TRepsCellValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};
