#pragma once

#include <QDate>
#include <QDateEdit>

// A date edit that can also be empty, with a calendar that starts its weeks on Monday. Its text
// is the date in the program-wide format ("yyyy-mm-dd") or empty when no date is given.
class TDatePicker : public QDateEdit
{
    Q_OBJECT
public:
    explicit TDatePicker(QWidget* parent = nullptr);

    bool IsEmpty() const;
    void Clear();
    QString Text() const;
    // An empty or unreadable text empties the edit.
    void SetText(const QString& text);
    void SetDateValue(const QDate& date);

Q_SIGNALS:
    // The focus left the edit.
    void Exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
