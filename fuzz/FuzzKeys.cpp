/*
 * Turns fuzz input bytes into a session of user actions on one TLumoCustomEdit, sent as real Qt
 * events: typed characters, cursor and editing keys, focus changes, pastes and direct value sets.
 * RunKeyScript enters the edit first and runs at most MaxSteps steps. After each step it checks
 * that no message was recorded, then hands the caller's check the kind of step just done.
 * InstallMessageRecorder must run before a script, so that any modal dialog the edit opens is
 * answered at once and its text lands in FuzzMessages, the list those checks read. A final
 * focus-out and check close every script.
 */
#include "FuzzKeys.h"

#include "CDialog.h"
#include "LumoCustomEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>
#include <QTextEdit>

namespace {
// Characters a keyboard or a pasted text from elsewhere can bring.
const char16_t Foreign[16] = {u'\u0663', u'\uFF15', u'\u2212', u'\u00E5', u'\u00D6', u'\u00A0', u'\u2009', u'\u00BD',
                              u'\u00B2', u'\u066B', u'\u2024', u'\uFE63', u'\u00D7', u'\u0445', u'\u0401', u'\uFFFD'};

// Counts steps, not bytes: the extra bytes that Chunk reads for a paste or a value set add no
// steps.
constexpr int MaxSteps = 300;

// Reads bytes until the terminator or the end of input; the terminator is consumed but not kept.
// For input 'A','B',0x0b the result is "AB" and the next read starts after the 0x0b. Invalid UTF-8
// reaches the edit as replacement characters.
QString Chunk(FuzzInput& in, uint8_t end)
{
    QByteArray bytes;
    while (!in.AtEnd()) {
        const uint8_t b = in.Byte();
        if (b == end)
            break;
        bytes += char(b);
    }
    return QString::fromUtf8(bytes);
}

// Sends the focus event straight to the edit, so entering and leaving work without a real window
// holding focus.
void Focus(TLumoCustomEdit& edit, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &event);
}
} // namespace

// A function-local static, so there is one list per process, made on first use.
QStringList& FuzzMessages()
{
    static QStringList messages;
    return messages;
}

void InstallMessageRecorder()
{
    // Every modal dialog is answered with mrOk at once, so none waits for input; only TMsgDialog
    // texts are recorded.
    SetModalRunner([](QDialog& dialog) {
        if (auto* msg = qobject_cast<TMsgDialog*>(&dialog))
            FuzzMessages() << msg->MessageMemo()->toPlainText();
        return int(mrOk);
    });
}

void RunKeyScript(TLumoCustomEdit& edit, FuzzInput& in, const std::function<void(TFuzzStep)>& check)
{
    // The edit is entered first, so typed keys meet a focused edit as a user's would.
    Focus(edit, QEvent::FocusIn);
    // Nobody types more into one number; longer scripts only slow the search down.
    int steps = 0;
    // The prefix increment stops the loop once a step would pass MaxSteps, even when input
    // remains.
    while (!in.AtEnd() && ++steps <= MaxSteps) {
        const uint8_t b = in.Byte();
        TFuzzStep step = TFuzzStep::Other;
        // Printable ASCII goes through the test library as one typed character.
        if (b >= 0x20 && b < 0x7f) {
            QTest::keyClicks(&edit, QString(QLatin1Char(char(b))));
            step = TFuzzStep::Typed;
        } else if (b >= 0x80) {
            // A key of another keyboard layout: no key code the test library knows, only its text.
            const QString text = QString(QChar(Foreign[b & 15]));
            // The low four bits pick one of the sixteen entries of Foreign, so 0x80 and 0x90 type
            // the same character.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
            QApplication::sendEvent(&edit, &press);
            QApplication::sendEvent(&edit, &release);
            step = TFuzzStep::Typed;
        } else {
            // Bytes 0x00 to 0x11 each map to one action. Backspace, Delete, entering, Escape,
            // paste, undo, cut, value set and redo stay Other, because they neither only move the
            // cursor nor leave the edit.
            switch (b) {
            case 0x00:
                QTest::keyClick(&edit, Qt::Key_Home);
                step = TFuzzStep::Moved;
                break;
            case 0x01:
                QTest::keyClick(&edit, Qt::Key_End);
                step = TFuzzStep::Moved;
                break;
            case 0x02:
                QTest::keyClick(&edit, Qt::Key_Left);
                step = TFuzzStep::Moved;
                break;
            case 0x03:
                QTest::keyClick(&edit, Qt::Key_Right);
                step = TFuzzStep::Moved;
                break;
            case 0x04:
                QTest::keyClick(&edit, Qt::Key_Backspace);
                break;
            case 0x05:
                QTest::keyClick(&edit, Qt::Key_Delete);
                break;
            case 0x06:
                QTest::keyClick(&edit, Qt::Key_Home, Qt::ShiftModifier);
                step = TFuzzStep::Moved;
                break;
            case 0x07:
                QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
                step = TFuzzStep::Moved;
                break;
            case 0x08:
                // Reported as Left, the step after which the rules for a left edit apply.
                Focus(edit, QEvent::FocusOut);
                step = TFuzzStep::Left;
                break;
            case 0x09:
                Focus(edit, QEvent::FocusIn);
                break;
            case 0x0a:
                QTest::keyClick(&edit, Qt::Key_Escape);
                break;
            case 0x0b:
                // The paste goes through the system clipboard, filled with the bytes up to the
                // next 0x0b, followed by Ctrl+V.
                QGuiApplication::clipboard()->setText(Chunk(in, 0x0b));
                QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
                break;
            case 0x0c:
                QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
                break;
            case 0x0d:
                QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
                break;
            case 0x0e:
                // Sets the value directly, with no key events.
                edit.SetValue(Chunk(in, 0x0e));
                break;
            case 0x0f:
                // The result is dropped; the step kind tells the check that the value was just
                // read.
                edit.Value();
                step = TFuzzStep::ValueRead;
                break;
            case 0x10:
                QTest::keyClick(&edit, Qt::Key_Left, Qt::ShiftModifier);
                step = TFuzzStep::Moved;
                break;
            case 0x11:
                QTest::keyClick(&edit, Qt::Key_Y, Qt::ControlModifier);
                break;
            // The remaining control bytes 0x12 to 0x1f, and also 0x7f, press End.
            default:
                QTest::keyClick(&edit, Qt::Key_End);
                step = TFuzzStep::Moved;
                break;
            }
        }
        // Checked after every step, so a message is caught at the step that raised it, before the
        // caller's check runs.
        FUZZ_CHECK(FuzzMessages().isEmpty(), "the edit showed a message: %s", Show(FuzzMessages().value(0)).constData());
        check(step);
    }
    // Leaving at the end gives every script a final Left check, even if its bytes never left the
    // edit.
    Focus(edit, QEvent::FocusOut);
    FUZZ_CHECK(FuzzMessages().isEmpty(), "the edit showed a message: %s", Show(FuzzMessages().value(0)).constData());
    check(TFuzzStep::Left);
}
