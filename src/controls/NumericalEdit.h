#pragma once

#include "Exception.h"
#include "LumoCustomEdit.h"

KV_EXCEPTION(ENumError, Exception)

// The edit for integers and decimals (times are typed as minutes.seconds decimals). The maximum
// and a negative minimum clamp while typing; a positive minimum only when the edit is left, so
// that 0.4 can be typed into an edit whose minimum is 0.1.
class TNumericalEdit : public TLumoCustomEdit
{
    Q_OBJECT
public:
    explicit TNumericalEdit(QWidget* parent = nullptr);

    bool NegValues() const { return m_negValues; }
    void SetNegValues(bool allow);
    int NumDecimals() const { return m_numDecimals; }
    void SetNumDecimals(int decimals);
    int IntValue() const { return m_intValue; }
    double FloatValue();

    // ENumError for a limit that is not a number; limits beyond 32 bits are capped.
    void SetMaxValue(const QString& value) override;
    void SetMinValue(const QString& value) override;

    void ValidateText(const QString& text, bool final) override;
    bool FilterKey(QChar& key, const QString& text) override;
    void InsertFiltered(const QString& source, QString& target, int position) override;

protected:
    void InsertKey(QChar key) override;

private:
    void Store(const QString& value, const QString& shown);
    double Limit(const QString& limit) const;

    bool m_negValues = true;
    int m_numDecimals = 2;
    int m_intValue = 0;
    double m_floatValue = 0;
};
