#pragma once

#include <QDate>
#include <QDateEdit>

// A date edit that can also be empty, with a calendar that starts its weeks on Monday. Its text
// is the date in the program-wide format ("yyyy-mm-dd") or empty when no date is given.
//
// Typing is handled here rather than by the date edit's sections, which cannot start from an
// empty edit: digits go in as a stream, the separators are put in as the digits reach them, and
// the value changes once the digits make a whole date. Digits that no date can follow are
// refused. A date typed only in part is dropped when the edit is left, and the value before it
// is shown again.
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
    // Settles what is being typed as if the edit were left: a whole date becomes the value, an
    // emptied edit no date, and a part of a date gives way to the value again. Commands that read
    // the edit while it has the focus call this first, so they use the date that is shown.
    void FinishTyping();

Q_SIGNALS:
    // The focus left the edit.
    void Exited();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Applies one typed key to the text; false when the key is not one this edit types itself.
    bool typeKey(QKeyEvent* event);
    // Shows text and caret, taking the value when the text is a whole date or empty.
    void showTyped(const QString& text, int caret);
    // Makes the date the value and shows it, whatever was typed.
    void showDate(const QDate& date);

    bool m_typing = false;
    bool m_hadFocus = false;
};
