/*
 * A line edit that runs every input path through FilterKey: typed keys, committed input-method
 * text, pastes from the shortcut or the edit menu, and drops. Text that changes in any other way
 * arrives through textChanged and is filtered again in OnTextChanged. m_ownEdit marks text the
 * edit set itself, so it is not filtered twice, and m_inChange keeps that handler from running
 * inside itself. Each change is validated while it is typed and again, finally, when the value is
 * read or set, a limit changes, or the focus leaves. Escape brings back the text held on entry.
 */
#include "LumoCustomEdit.h"

#include "ControlGuard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

TLumoCustomEdit::TLumoCustomEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &TLumoCustomEdit::OnTextChanged);
}

void TLumoCustomEdit::SetAllowSearchKeys(bool allow)
{
    m_allowSearchKeys = allow;
    // Once search keys are turned off, current text holding '!' or '*' is validated as if the edit
    // were empty.
    if (!allow && IsSearchValue(text()))
        ValidateText(QString(), true);
}

void TLumoCustomEdit::SetMaxValue(const QString& value)
{
    m_maxValue = value;
    ValidateFinal();
}

void TLumoCustomEdit::SetMinValue(const QString& value)
{
    m_minValue = value;
    ValidateFinal();
}

QString TLumoCustomEdit::Value()
{
    ValidateFinal();
    return m_value;
}

void TLumoCustomEdit::SetValue(const QString& value)
{
    QString filtered;
    // The value is filtered as if typed into an empty edit and validated before it is shown;
    // m_ownEdit keeps OnTextChanged from filtering it a second time.
    InsertFiltered(value, filtered, 0);
    ValidateText(filtered, true);
    m_ownEdit = true;
    setText(filtered);
    m_ownEdit = false;
}

void TLumoCustomEdit::ValidateFinal()
{
    ValidateText(text(), true);
}

bool TLumoCustomEdit::IsSearchValue(const QString& text)
{
    return text.contains(QLatin1Char('!')) || text.contains(QLatin1Char('*'));
}

void TLumoCustomEdit::InsertFiltered(const QString& source, QString& target, int position)
{
    // The position is clamped into the target, and each accepted character moves it on, so
    // characters keep their order; FilterKey sees the target as built so far.
    int pos = std::clamp(position, 0, int(target.size()));
    for (QChar c : source) {
        if (FilterKey(c, target))
            target.insert(pos++, c);
    }
}

QString TLumoCustomEdit::TextWithoutSelection() const
{
    QString t = text();
    // The filter judges a key against the text that remains once the key replaces the selection.
    if (hasSelectedText())
        t.remove(selectionStart(), selectedText().size());
    return t;
}

void TLumoCustomEdit::SetShownText(const QString& shown)
{
    if (shown == text())
        return;
    // The caret is kept but clamped to the new length: caret 5 in a text cut to 3 characters ends
    // at 3.
    const int pos = cursorPosition();
    // m_ownEdit is restored rather than cleared, since a caller may already be inside an own edit.
    const bool own = m_ownEdit;
    m_ownEdit = true;
    setText(shown);
    m_ownEdit = own;
    setCursorPosition(std::min(pos, int(shown.size())));
}

void TLumoCustomEdit::FireLimitEvents(bool maxHit, bool minHit)
{
    if (maxHit)
        Q_EMIT MaxExceeded();
    if (minHit)
        Q_EMIT MinExceeded();
}

void TLumoCustomEdit::DoChange()
{
    ValidateText(text(), false);
}

void TLumoCustomEdit::InsertKey(QChar key)
{
    // The flag is set because the key has already passed the filter.
    m_ownEdit = true;
    insert(QString(key)); // replaces the selection and leaves the caret after the key
    m_ownEdit = false;
}

void TLumoCustomEdit::OnTextChanged(const QString& shown)
{
    // SetShownText inside this handler fires textChanged again; the flag ends that nested call at
    // once.
    if (m_inChange)
        return;
    m_inChange = true;
    RunGuarded([&] {
        // Text that arrived some other way (undo, a drop the platform handled, setText from
        // outside) is filtered as if typed into an empty edit.
        if (!m_ownEdit) {
            QString filtered;
            InsertFiltered(shown, filtered, 0);
            if (filtered != shown)
                SetShownText(filtered);
        }
        DoChange();
    });
    m_inChange = false;
}

void TLumoCustomEdit::TypeText(const QString& typed)
{
    for (QChar c : typed) {
        QChar key = c;
        // Each key is filtered against the text as it stands after the keys before it, with the
        // selection left out.
        if (FilterKey(key, TextWithoutSelection()))
            InsertKey(key);
    }
}

void TLumoCustomEdit::PasteText(const QString& pasted)
{
    QString target = TextWithoutSelection();
    // Pasted text goes in where the selection began, or else at the caret; afterwards the caret
    // moves to the end of the whole text.
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    InsertFiltered(pasted, target, caret);
    m_ownEdit = true;
    // The whole text is set in one go with setText, which also clears the line edit's undo
    // history.
    setText(target);
    m_ownEdit = false;
    setCursorPosition(int(text().size()));
}

QMenu* TLumoCustomEdit::CreateEditMenu()
{
    // Our own menu rather than the platform's, so that its paste goes through the filter and its
    // texts are Swedish.
    auto* menu = new QMenu(this);
    // Each action is enabled only when it can act: the editing actions need a writable edit, and
    // cut, copy and delete also need a selection.
    const bool editable = !isReadOnly();
    QAction* undoAction = menu->addAction(QStringLiteral("&Ångra"), this, [this] { undo(); });
    undoAction->setEnabled(editable && isUndoAvailable());
    menu->addSeparator();
    QAction* cutAction = menu->addAction(QStringLiteral("Klipp &ut"), this, [this] { cut(); });
    cutAction->setEnabled(editable && hasSelectedText());
    QAction* copyAction = menu->addAction(QStringLiteral("&Kopiera"), this, [this] { copy(); });
    copyAction->setEnabled(hasSelectedText());
    QAction* pasteAction = menu->addAction(QStringLiteral("Klistra &in"), this, [this] {
        RunGuarded([this] { PasteText(QGuiApplication::clipboard()->text()); });
    });
    pasteAction->setObjectName(QStringLiteral("edit-paste"));
    pasteAction->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    QAction* deleteAction = menu->addAction(QStringLiteral("&Ta bort"), this, [this] { del(); });
    deleteAction->setEnabled(editable && hasSelectedText());
    menu->addSeparator();
    menu->addAction(QStringLiteral("Markera &allt"), this, [this] { selectAll(); })->setEnabled(!text().isEmpty());
    return menu;
}

void TLumoCustomEdit::keyPressEvent(QKeyEvent* event)
{
    RunGuarded([&] {
        // The paste shortcut is consumed even in a read-only edit, so the base class never pastes
        // unfiltered text.
        if (event->matches(QKeySequence::Paste)) {
            if (!isReadOnly())
                PasteText(QGuiApplication::clipboard()->text());
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            // Escape puts back the text held when the focus came in, both as the value and as the
            // shown text.
            m_value = m_enterValue;
            SetShownText(m_enterValue);
            if (m_autoSelect)
                selectAll();
            // Left unaccepted, so a dialog still sees its cancel key.
            QLineEdit::keyPressEvent(event);
            return;
        }
        const QString typed = event->text();
        const bool printable = !typed.isEmpty() &&
                               std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
        // Printable text typed with Ctrl or Meta held is left to the base class as a shortcut.
        if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            if (!isReadOnly())
                TypeText(typed);
            event->accept();
            return;
        }
        // Deleting, cutting, moving and undoing only ever lead back to texts the edit held or
        // parts of them, which the validation handles without the key filter.
        m_ownEdit = true;
        QLineEdit::keyPressEvent(event);
        m_ownEdit = false;
    });
}

void TLumoCustomEdit::focusInEvent(QFocusEvent* event)
{
    // Focus returning from another window or a popup keeps the text recorded at the real entry,
    // which Escape returns to.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_enterValue = text();
    QLineEdit::focusInEvent(event);
}

void TLumoCustomEdit::focusOutEvent(QFocusEvent* event)
{
    // Switching to another window or opening a popup is not leaving the edit.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        RunGuarded([this] {
            // Validation runs before Exited, so handlers of the signal see the validated value.
            ValidateFinal();
            Q_EMIT Exited();
        });
    }
    QLineEdit::focusOutEvent(event);
}

void TLumoCustomEdit::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText() || isReadOnly()) {
        event->ignore();
        return;
    }
    RunGuarded([&] {
        QString target = text();
        // The base class's drop is not called; the dropped text is filtered in at the character
        // under the drop point.
        InsertFiltered(event->mimeData()->text(), target, cursorPositionAt(event->position().toPoint()));
        m_ownEdit = true;
        setText(target);
        m_ownEdit = false;
    });
    // A copy, so a drag inside the edit never removes the dragged text behind the filter's back.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TLumoCustomEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateEditMenu();
    menu->exec(event->globalPos());
    // The menu is deleted once exec returns, since CreateEditMenu leaves it to the caller.
    delete menu;
}

void TLumoCustomEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Only a plain commit, with no composition shown and nothing replaced, is typed through the
    // filter. Composition goes to the base class, and its result reaches OnTextChanged to be
    // filtered there.
    if (event->preeditString().isEmpty() && event->replacementLength() == 0 && !isReadOnly()) {
        const QString committed = event->commitString();
        RunGuarded([&] { TypeText(committed); });
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}
