#pragma once

#include <QLineEdit>

class QMenu;

// A one-line edit that keeps a validated value text between a minimum and a maximum given as
// texts. Every way text reaches it (typing, paste, drop, input methods, the context menu,
// programmatic text) passes the same key filter, so the shown text is always one the subclass
// accepts.
class TLumoCustomEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TLumoCustomEdit(QWidget* parent = nullptr);

    bool AllowSearchKeys() const { return m_allowSearchKeys; }
    void SetAllowSearchKeys(bool allow);
    QString MaxValue() const { return m_maxValue; }
    virtual void SetMaxValue(const QString& value);
    QString MinValue() const { return m_minValue; }
    virtual void SetMinValue(const QString& value);
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool on) { m_autoSelect = on; }

    // Validates as final first, so the result is always formatted and clamped.
    virtual QString Value();
    void SetValue(const QString& value);
    // The value the edit would hold if left now; what ValidateEdits applies to a whole panel.
    void ValidateFinal();

    // "!" and "*" are the search panel's keys.
    static bool IsSearchValue(const QString& text);

    // Validates text and makes it the value and the shown text.
    virtual void ValidateText(const QString& text, bool final) = 0;
    // False drops the key; the filter may also change it (X to x).
    virtual bool FilterKey(QChar& key, const QString& text) = 0;
    // Inserts the accepted characters of source into target after the 0-based position.
    virtual void InsertFiltered(const QString& source, QString& target, int position);

    // The standard context menu with its paste action routed through the filter.
    QMenu* CreateEditMenu();
    // Paste at the caret, replacing the selection, as the paste key and menu do.
    void PasteText(const QString& text);

Q_SIGNALS:
    void MaxExceeded();
    void MinExceeded();
    // After the final validation when the user leaves the edit.
    void Exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

    // Runs after every change of the shown text; the base validates it as not final.
    virtual void DoChange();
    // Inserts an accepted typed key at the caret, replacing the selection.
    virtual void InsertKey(QChar key);
    // Shows text without passing the filter again (the validators' own output).
    void SetShownText(const QString& text);
    // The shown text with the selection removed, which a typed key would land in.
    QString TextWithoutSelection() const;
    void FireLimitEvents(bool maxHit, bool minHit);

    QString m_value;
    QString m_enterValue;

private:
    void OnTextChanged(const QString& text);
    void TypeText(const QString& text);

    bool m_allowSearchKeys = false;
    bool m_autoSelect = true;
    QString m_maxValue;
    QString m_minValue;
    bool m_ownEdit = false;
    bool m_inChange = false;
};
