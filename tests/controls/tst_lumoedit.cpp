/*
 * Tests the program's input widgets by driving them with simulated keys, focus events, clipboard
 * pastes, drops and mouse clicks, then comparing their text, values and signals. The widgets are a
 * numerical edit, a sets-by-reps edit, a date picker, a time label and a button panel. Most tests
 * are data-driven: each *_data slot adds rows that the slot of the same name reads with QFETCH and
 * QTEST. Focus is either sent as raw focus events through Enter and Leave, or moved for real with
 * Tab inside a shown, active window. A test that changes the default locale restores it at its
 * end.
 */
#include "BtnPanel.h"
#include "DatePicker.h"
#include "LumoEdit.h"
#include "TimeLabel.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QTest>

namespace {

// Sends a synthetic focus-out straight to the widget without moving real focus, so leaving can be
// tested on a widget that was never shown. The reason matters: TabFocusReason and MouseFocusReason
// count as leaving, while ActiveWindowFocusReason and PopupFocusReason do not.
void Leave(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent ev(QEvent::FocusOut, reason);
    QApplication::sendEvent(w, &ev);
}

// Counterpart of Leave: a synthetic focus-in with TabFocusReason, which is when the edit records
// the text that Escape later restores.
void Enter(QWidget* w)
{
    QFocusEvent ev(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &ev);
}

} // namespace

// Each private slot runs as one test in declaration order under QTEST_MAIN, and every slot ending
// in _data supplies the rows for the slot of the same name.
class TestLumoEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numericalTyping_data();
    void numericalTyping();
    void numericalPasteAndOtherRoutes_data();
    void numericalPasteAndOtherRoutes();
    void contextMenuAndDropUseTheFilter();
    void escapeRestoresEnterText();
    void windowDeactivationIsNotLeaving();
    void valueReadAndWrite();
    void searchKeys();
    void limitSetters();
    void repsTyping_data();
    void repsTyping();
    void repsCaretStepsOverInsertedX();
    void repsEditingInsideTheText_data();
    void repsEditingInsideTheText();
    void repsLimits();
    void timeLabel_data();
    void timeLabel();
    void btnPanel_data();
    void btnPanel();
    void datePickerCalendarOpensOnTodayWhenEmpty_data();
    void datePickerCalendarOpensOnTodayWhenEmpty();
    void datePickerTyping_data();
    void datePickerTyping();
    void datePickerCalendarIsSwedish();
    void datePickerSetWhileChosenStaysChosen();
    void renderToPng();
};

void TestLumoEdit::datePickerCalendarOpensOnTodayWhenEmpty_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("shown");
    QTest::newRow("empty opens on today") << QString() << QDate::currentDate();
    QTest::newRow("a date opens on it") << QStringLiteral("2019-05-17") << QDate(2019, 5, 17);
}

void TestLumoEdit::datePickerCalendarOpensOnTodayWhenEmpty()
{
    QFETCH(QString, text);
    QFETCH(QDate, shown);
    // A top-level picker with nothing else to take focus; the arrow is hit by position, so the
    // fixed size keeps the click inside it.
    TDatePicker picker;
    picker.resize(140, 24);
    picker.SetText(text);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // The drop-down arrow sits at the right end of the edit.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(picker.width() - 6, picker.height() / 2));
    // The popup opens asynchronously after the click, so QTRY_VERIFY polls until it is visible.
    QTRY_VERIFY(picker.calendarWidget()->isVisible());
    QCOMPARE(picker.calendarWidget()->selectedDate(), shown);
    QCOMPARE(picker.calendarWidget()->monthShown(), shown.month());
    // Opening the calendar alone does not fill an empty edit.
    QCOMPARE(picker.Text(), text);
    // The calendar is its own popup window, so it is hidden through window() so that it does not
    // outlive this row.
    picker.calendarWidget()->window()->hide();
}

void TestLumoEdit::datePickerTyping_data()
{
    // Keys: "<" Backspace, ">" Delete, "|" Home, "$" End, any other character typed as it is.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("left");
    // Counts every dateChanged over the whole row, including any emitted on leaving, not just the
    // final one.
    QTest::addColumn<int>("changes");
    QTest::newRow("a date with separators into an empty edit") << ""
                                                               << "2025-01-01"
                                                               << "2025-01-01"
                                                               << "2025-01-01" << 1;
    QTest::newRow("digits alone get their separators") << ""
                                                       << "20250101"
                                                       << "2025-01-01"
                                                       << "2025-01-01" << 1;
    // Incomplete text is emptied on leaving when the edit started empty, so no date change is
    // counted.
    QTest::newRow("a separator comes with the digit after it") << ""
                                                               << "202501"
                                                               << "2025-01"
                                                               << "" << 0;
    QTest::newRow("a separator typed where it stands") << ""
                                                       << "2025-"
                                                       << "2025-"
                                                       << "" << 0;
    // Of these keys the 3 (no month 13) and the final 5 (no third day digit) end up refused,
    // giving month 10 and day 10.
    QTest::newRow("digits no date can follow are refused") << ""
                                                           << "2025-13-0105"
                                                           << "2025-10-10"
                                                           << "2025-10-10" << 1;
    QTest::newRow("no thirtieth of February") << ""
                                              << "20240230"
                                              << "2024-02-0"
                                              << "" << 0;
    QTest::newRow("no thirty-first of April") << ""
                                              << "20250431"
                                              << "2025-04-3"
                                              << "" << 0;
    QTest::newRow("nothing before the empty mark") << ""
                                                   << "19000101"
                                                   << "1900-01-0"
                                                   << "" << 0;
    // When the edit already held a date, incomplete text left behind reverts to that date on Tab
    // and counts no change.
    QTest::newRow("Backspace takes one character") << "2025-01-01"
                                                   << "$<"
                                                   << "2025-01-0"
                                                   << "2025-01-01" << 0;
    QTest::newRow("retyping the character restores the date") << "2025-01-01"
                                                              << "$<1"
                                                              << "2025-01-01"
                                                              << "2025-01-01" << 0;
    QTest::newRow("another last digit is another day") << "2025-01-01"
                                                       << "$<5"
                                                       << "2025-01-05"
                                                       << "2025-01-05" << 1;
    QTest::newRow("Backspace over a separator") << "2025-01-01"
                                                << "$<<<<215"
                                                << "2025-02-15"
                                                << "2025-02-15" << 1;
    // Delete at the start pulls every later digit one place left across the separators, leaving an
    // incomplete date that reverts on leaving.
    QTest::newRow("Delete takes the digit after the caret") << "2025-01-01"
                                                            << "|>"
                                                            << "0250-10-1"
                                                            << "2025-01-01" << 0;
    // Entering by Tab selects the whole text, so the first digit replaces the old date rather than
    // being inserted into it.
    QTest::newRow("typing over a date chosen by Tab") << "2019-05-17"
                                                      << "20250101"
                                                      << "2025-01-01"
                                                      << "2025-01-01" << 1;
    QTest::newRow("Backspace on a chosen date empties it") << "2019-05-17"
                                                           << "<"
                                                           << ""
                                                           << "" << 1;
    // Home drops the Tab selection, so each digit overwrites in place: 2 gives 2999-05-17 and 0
    // gives 2099-05-17, two valid dates, hence two changes.
    QTest::newRow("digits typed over a whole date") << "1999-05-17"
                                                    << "|20"
                                                    << "2099-05-17"
                                                    << "2099-05-17" << 2;
}

void TestLumoEdit::datePickerTyping()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    // TDatePicker must derive from QDateEdit, since the spy below connects to
    // QDateEdit::dateChanged on it.
    auto* picker = new TDatePicker(&window);
    auto* next = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(picker);
    layout->addWidget(next);
    picker->SetText(start);
    window.show();
    window.activateWindow();
    // Real keyboard focus and Tab traversal need an active window, unlike the Enter and Leave
    // helpers.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The inner QLineEdit holds the raw typed text, which the picker's Text() may not show until
    // leaving.
    auto* edit = picker->findChild<QLineEdit*>();
    QVERIFY(edit);
    // The spy starts before focus moves in, so any change made by entering or leaving is also
    // counted.
    QSignalSpy changed(picker, &QDateEdit::dateChanged);
    before->setFocus();
    // Focus enters by Tab, not setFocus, because a Tab entry selects the whole date, which several
    // rows rely on.
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), picker);
    // Any character outside the key legend is sent as its Latin-1 key, so typed data must stay in
    // that range.
    for (const QChar c : keys) {
        switch (c.toLatin1()) {
        case '<':
            QTest::keyClick(picker, Qt::Key_Backspace);
            break;
        case '>':
            QTest::keyClick(picker, Qt::Key_Delete);
            break;
        case '|':
            QTest::keyClick(picker, Qt::Key_Home);
            break;
        case '$':
            QTest::keyClick(picker, Qt::Key_End);
            break;
        default:
            QTest::keyClick(picker, c.toLatin1());
        }
    }
    // The text is trimmed before comparing because the inner edit may pad its text with spaces.
    QTEST(edit->text().trimmed(), "shown");
    QTest::keyClick(picker, Qt::Key_Tab);
    // The second Tab must land on the next edit; otherwise the picker never left and "left" would
    // not be tested.
    QCOMPARE(QApplication::focusWidget(), next);
    QTEST(picker->Text(), "left");
    // What is left in the edit is what it holds.
    QTEST(edit->text().trimmed(), "left");
    QTEST(int(changed.count()), "changes");
}

void TestLumoEdit::datePickerCalendarIsSwedish()
{
    // A desktop in American English: the calendar still speaks Swedish and starts on Monday.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* picker = new TDatePicker(&window);
        layout->addWidget(picker);
        picker->SetText(QStringLiteral("2026-03-16"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The drop-down arrow at the right end of the edit, clicked.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        QCalendarWidget* calendar = picker->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        // The month button and the day table are located through QCalendarWidget's internal child
        // object names, so this depends on those names staying stable.
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QCOMPARE(month->text(), QStringLiteral("mars"));
        auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(days);
        // The first column of the heading row is Monday, then Tuesday.
        QCOMPARE(days->model()->index(0, 0).data().toString(), QStringLiteral("mån"));
        QCOMPARE(days->model()->index(0, 1).data().toString(), QStringLiteral("tis"));
        // The dates stay in the program's own format.
        QCOMPARE(picker->Text(), QStringLiteral("2026-03-16"));
        calendar->close();
    }
    QLocale::setDefault(before);
}

void TestLumoEdit::datePickerSetWhileChosenStaysChosen()
{
    // A page that puts the focus on its date and then fills it: what is typed replaces the date.
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* picker = new TDatePicker(&window);
    layout->addWidget(before);
    layout->addWidget(picker);
    picker->SetText(QStringLiteral("2024-12-15"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // As in datePickerTyping, the focus comes in by Tab so the whole date gets selected.
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    // Setting a new date while the picker has focus must reselect the whole new text, so the next
    // keys replace it rather than mixing with it.
    picker->SetText(QStringLiteral("2026-03-16"));
    auto* edit = picker->findChild<QLineEdit*>();
    QCOMPARE(edit->selectedText(), QStringLiteral("2026-03-16"));
    QTest::keyClicks(picker, QStringLiteral("20250101"));
    QCOMPARE(picker->Text(), QStringLiteral("2025-01-01"));
}

void TestLumoEdit::numericalTyping_data()
{
    QTest::addColumn<QString>("maxValue");
    QTest::addColumn<QString>("minValue");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("left");
    // These two columns record only whether the signal fired at all (1 or 0), not how many times.
    QTest::addColumn<int>("maxHits");
    QTest::addColumn<int>("minHits");
    // The edit clamps as soon as the typed text goes over the maximum and writes it with the full
    // number of decimals.
    QTest::newRow("maximum clamps at once") << "999" << "0" << 2 << "1000" << "999.00" << "999.00" << 1 << 0;
    QTest::newRow("decimals written on leaving") << "999" << "0" << 2 << "12.5" << "12.5" << "12.50" << 0 << 0;
    // A minus typed after digits is moved to the front; it is accepted only when the minimum is
    // negative.
    QTest::newRow("minus goes first") << "100" << "-100" << 2 << "12-" << "-12" << "-12.00" << 0 << 0;
    QTest::newRow("second minus refused") << "100" << "-100" << 1 << "-1-2" << "-12" << "-12.0" << 0 << 0;
    QTest::newRow("minus refused without negative minimum") << "100" << "0" << 2 << "5-" << "5" << "5.00" << 0 << 0;
    QTest::newRow("second point refused") << "100" << "0" << 2 << "1.2.3" << "1.23" << "1.23" << 0 << 0;
    QTest::newRow("integer edit refuses the point") << "999" << "0" << 0 << "12.5" << "125" << "125" << 0 << 0;
    QTest::newRow("letters refused") << "999" << "0" << 2 << "a1b2" << "12" << "12.00" << 0 << 0;
    // Text that is not yet a number, such as a lone minus or point, is kept while typing and
    // emptied on leaving.
    QTest::newRow("lone minus emptied on leaving") << "10" << "-5" << 2 << "-" << "-" << "" << 0 << 0;
    QTest::newRow("lone point emptied on leaving") << "10" << "0" << 2 << "." << "." << "" << 0 << 0;
    QTest::newRow("point first then digits") << "10" << "0" << 2 << ".5" << ".5" << "0.50" << 0 << 0;
    // A positive minimum cannot be enforced while typing, because 0.05 might still be the start of
    // a larger number, so the clamp waits for leaving.
    QTest::newRow("positive minimum waits for leaving") << "5" << "0.1" << 2 << "0.4" << "0.4" << "0.40" << 0 << 0;
    QTest::newRow("positive minimum applied on leaving") << "5" << "0.1" << 2 << "0.05" << "0.05" << "0.10" << 0 << 1;
    // A negative minimum can be applied at once, since more digits can only move the number
    // further below it.
    QTest::newRow("negative minimum clamps while typing") << "10" << "-10" << 2 << "-50" << "-10.00" << "-10.00" << 0 << 1;
    QTest::newRow("rounding half away on leaving") << "10" << "0" << 1 << "2.25" << "2.25" << "2.3" << 0 << 0;
    // The double nearest to 1.005 lies just below it, so the expected 1.01 needs rounding done on
    // a decimal form, not straight on the binary value.
    QTest::newRow("15 digits then rounding") << "10" << "0" << 2 << "1.005" << "1.005" << "1.01" << 0 << 0;
}

void TestLumoEdit::numericalTyping()
{
    QFETCH(QString, maxValue);
    QFETCH(QString, minValue);
    QFETCH(int, decimals);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, left);
    QFETCH(int, maxHits);
    QFETCH(int, minHits);
    // Decimals are set before the limits because the limits are written with the number of
    // decimals in force.
    TNumericalEdit edit;
    edit.SetNumDecimals(decimals);
    edit.SetMaxValue(maxValue);
    edit.SetMinValue(minValue);
    QSignalSpy maxSpy(&edit, &TLumoCustomEdit::MaxExceeded);
    QSignalSpy minSpy(&edit, &TLumoCustomEdit::MinExceeded);
    QSignalSpy exitSpy(&edit, &TLumoCustomEdit::Exited);
    // Entering first records the starting text and gives the edit the state a real focus change
    // would.
    Enter(&edit);
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), shown);
    Leave(&edit);
    QCOMPARE(edit.text(), left);
    // Exactly one Exited is expected, because Leave uses TabFocusReason, which counts as leaving.
    QCOMPARE(exitSpy.count(), 1);
    QCOMPARE(maxSpy.count() > 0 ? 1 : 0, maxHits);
    QCOMPARE(minSpy.count() > 0 ? 1 : 0, minHits);
}

void TestLumoEdit::numericalPasteAndOtherRoutes_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("into integer edit stops at the point") << 0 << "" << "12.75" << "12";
    QTest::newRow("letters dropped") << 2 << "" << "abc" << "";
    // The filter drops the e and keeps the digits, so an exponent never reaches the value as a
    // power of ten.
    QTest::newRow("exponent is not a number") << 2 << "" << "1e3" << "13";
    // Only the first point is kept: 1.5 followed by 2.5 becomes 1.525.
    QTest::newRow("second point dropped") << 2 << "1.5" << "2.5" << "1.525";
    // The pasted minus is moved to the front of the whole text, not just of the pasted part.
    QTest::newRow("minus moves to the front") << 2 << "5" << "-3" << "-53";
    // No maximum is set in this test, so the expected text is the clamp to the edit's own default
    // maximum.
    QTest::newRow("beyond maximum clamps") << 2 << "" << "123456789012" << "999999999.90";
}

void TestLumoEdit::numericalPasteAndOtherRoutes()
{
    QFETCH(int, decimals);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    // The paste key, the platform's own setText and a drop all end in the same text.
    for (int route = 0; route < 3; ++route) {
        // A new edit for each route keeps text or state from the previous route out of the
        // comparison.
        TNumericalEdit edit;
        edit.SetNumDecimals(decimals);
        QTest::keyClicks(&edit, before);
        if (route == 0) {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        } else if (route == 1) {
            // The combined text mimics what a paste at the end would produce, so all three routes
            // must filter the same input.
            edit.setText(before + pasted);
        } else {
            QMimeData mime;
            mime.setText(pasted);
            // The drop point is at the right edge so the dropped text lands after what was typed
            // before.
            const QPoint at(edit.width() - 1, 5);
            // The drag-enter is sent before the drop because a line edit that has not accepted the
            // enter may ignore the drop.
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&edit, &enter);
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&edit, &drop);
        }
        QVERIFY2(edit.text() == shown, qPrintable(QStringLiteral("route %1 gave %2").arg(route).arg(edit.text())));
    }
}

void TestLumoEdit::contextMenuAndDropUseTheFilter()
{
    TNumericalEdit edit;
    edit.SetNumDecimals(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("4x2.9"));
    // The caller owns the menu CreateEditMenu returns, so unique_ptr deletes it at the end of the
    // test.
    std::unique_ptr<QMenu> menu(edit.CreateEditMenu());
    QAction* paste = nullptr;
    for (QAction* a : menu->actions()) {
        // The paste action is found by its object name, not its text, so the lookup does not
        // depend on the translated label.
        if (a->objectName() == QLatin1String("edit-paste"))
            paste = a;
    }
    QVERIFY(paste);
    // The action is enabled by hand so that trigger runs its paste whatever state the menu was
    // built in.
    paste->setEnabled(true);
    paste->trigger();
    // The menu paste goes through the same filter as typing: from 4x2.9 the x is dropped and the
    // integer edit stops at the point, leaving 42.
    QCOMPARE(edit.text(), QStringLiteral("42"));
}

void TestLumoEdit::escapeRestoresEnterText()
{
    TNumericalEdit edit;
    edit.SetValue(QStringLiteral("7.5"));
    Enter(&edit);
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, QStringLiteral("12"));
    QCOMPARE(edit.text(), QStringLiteral("7.512"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    // Escape restores the text held when focus entered, not the last formatted value.
    QCOMPARE(edit.text(), QStringLiteral("7.5"));
}

void TestLumoEdit::windowDeactivationIsNotLeaving()
{
    TNumericalEdit edit;
    QSignalSpy exitSpy(&edit, &TLumoCustomEdit::Exited);
    QTest::keyClicks(&edit, QStringLiteral("12.5"));
    // Losing focus because the window deactivates or a popup opens is not leaving: the text stays
    // unformatted and no Exited is sent.
    Leave(&edit, Qt::ActiveWindowFocusReason);
    Leave(&edit, Qt::PopupFocusReason);
    QCOMPARE(edit.text(), QStringLiteral("12.5"));
    QCOMPARE(exitSpy.count(), 0);
    Leave(&edit, Qt::MouseFocusReason);
    // A focus loss by mouse does count as leaving: the text is formatted with the default decimals
    // and Exited is sent once.
    QCOMPARE(edit.text(), QStringLiteral("12.50"));
    QCOMPARE(exitSpy.count(), 1);
}

void TestLumoEdit::valueReadAndWrite()
{
    TNumericalEdit edit;
    // SetValue filters out the letters but keeps every decimal, so the text still holds 12.345.
    edit.SetValue(QStringLiteral("12.345abc"));
    QCOMPARE(edit.text(), QStringLiteral("12.345"));
    // Reading Value rounds to the decimals in force and also writes the rounded text back into the
    // edit.
    QCOMPARE(edit.Value(), QStringLiteral("12.35"));
    QCOMPARE(edit.text(), QStringLiteral("12.35"));
    QCOMPARE(edit.FloatValue(), 12.35);
    QCOMPARE(edit.IntValue(), 12);
    edit.SetValue(QString());
    QCOMPARE(edit.Value(), QString());
    // An empty edit reads as an empty Value and as 0 through IntValue.
    QCOMPARE(edit.IntValue(), 0);
    // NumDecimals applies at once to the held value.
    edit.SetValue(QStringLiteral("3.14159"));
    edit.SetNumDecimals(3);
    QCOMPARE(edit.text(), QStringLiteral("3.142"));
}

void TestLumoEdit::searchKeys()
{
    TNumericalEdit edit;
    edit.SetAllowSearchKeys(true);
    // With search keys allowed, a leading ! is accepted and then the digit after it is refused, so
    // the edit holds only the search key.
    QTest::keyClicks(&edit, QStringLiteral("!5"));
    QCOMPARE(edit.text(), QStringLiteral("!"));
    QCOMPARE(edit.Value(), QStringLiteral("!"));
    QCOMPARE(edit.IntValue(), 0);
    QCOMPARE(edit.FloatValue(), 0.0);
    // Turning search keys off clears a search key already in the text, and * is refused afterwards
    // while digits still pass.
    edit.SetAllowSearchKeys(false);
    QCOMPARE(edit.text(), QString());
    QTest::keyClicks(&edit, QStringLiteral("*1"));
    QCOMPARE(edit.text(), QStringLiteral("1"));
}

void TestLumoEdit::limitSetters()
{
    TNumericalEdit edit;
    try {
        edit.SetMaxValue(QStringLiteral("1e3"));
        QFAIL("no exception");
    } catch (const ENumError& e) {
        QCOMPARE(e.Message(), QStringLiteral("1e3 is not a valid numerical"));
    }
    edit.SetMaxValue(QStringLiteral("99999999999"));
    // A maximum outside the int range is held at the int limit, written with one decimal.
    QCOMPARE(edit.MaxValue(), QStringLiteral("2147483647.0"));
    edit.SetMinValue(QStringLiteral("-99999999999"));
    QCOMPARE(edit.MinValue(), QStringLiteral("-2147483648.0"));
    edit.SetMinValue(QStringLiteral("-5"));
    edit.SetNegValues(false);
    // Turning negative values off raises a negative minimum to 0.
    QCOMPARE(edit.MinValue(), QStringLiteral("0"));
    // A held value above a new maximum is clamped at once.
    edit.SetValue(QStringLiteral("50"));
    edit.SetMaxValue(QStringLiteral("20"));
    QCOMPARE(edit.text(), QStringLiteral("20.00"));
}

void TestLumoEdit::repsTyping_data()
{
    QTest::addColumn<QString>("maxValue");
    QTest::addColumn<QString>("minValue");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("left");
    // Values have the form sets x reps, with at most two digits on each side.
    QTest::newRow("sets x reps") << "99x99" << "0x0" << "3x10" << "3x10" << "3x10";
    // A third digit with no x yet makes the edit insert the x before it: 310 becomes 31x0.
    QTest::newRow("x inserted after two digits") << "99x99" << "0x0" << "310" << "31x0" << "31x0";
    QTest::newRow("x alone is removed") << "99x99" << "0x0" << "x" << "" << "";
    // A zero typed straight after the x is dropped, since the reps may not start with zero.
    QTest::newRow("no leading zero after x") << "99x99" << "0x0" << "3x05" << "3x5" << "3x5";
    QTest::newRow("capital X accepted") << "99x99" << "0x0" << "4X8" << "4x8" << "4x8";
    QTest::newRow("second x refused") << "99x99" << "0x0" << "2x3x" << "2x3" << "2x3";
    // After 12 the x is inserted before 3, giving 12x34, and the 5 is refused because both sides
    // are full.
    QTest::newRow("five digits") << "99x99" << "0x0" << "12345" << "12x34" << "12x34";
    QTest::newRow("letters refused") << "99x99" << "0x0" << "a5b" << "5" << "5";
    // Each side has its own limit from the maximum text: sets are capped at 20 and reps at 15, and
    // both are clamped while typing.
    QTest::newRow("first above maximum") << "20x15" << "0x0" << "25" << "20" << "20";
    QTest::newRow("second above maximum") << "20x15" << "0x0" << "3x20" << "3x15" << "3x15";
    // A missing reps count is filled from the minimum only on leaving, so 3x becomes 3x5.
    QTest::newRow("minimum of second on leaving") << "99x99" << "1x5" << "3x" << "3x" << "3x5";
}

void TestLumoEdit::repsTyping()
{
    QFETCH(QString, maxValue);
    QFETCH(QString, minValue);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, left);
    TRepsEdit edit;
    edit.SetMaxValue(maxValue);
    edit.SetMinValue(minValue);
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), shown);
    Leave(&edit);
    QCOMPARE(edit.text(), left);
}

void TestLumoEdit::repsCaretStepsOverInsertedX()
{
    TRepsEdit edit;
    QTest::keyClicks(&edit, QStringLiteral("310"));
    QCOMPARE(edit.text(), QStringLiteral("31x0"));
    // The caret ends after the inserted x, at the end of the text, not between the x and the last
    // digit.
    QCOMPARE(edit.cursorPosition(), 4);
    // Deleting the x by hand leaves digits that normalisation splits again.
    edit.setCursorPosition(3);
    // Backspace at position 3 deletes the x, leaving 310, which the edit splits again into 31x0.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("31x0"));
}

void TestLumoEdit::repsEditingInsideTheText_data()
{
    // "<" is Home and "{" is the left arrow; every other character is typed.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("x typed twice before the number") << "10<xx11" << "1x11";
    QTest::newRow("digit typed into the repetitions") << "3x10{{5" << "3x51";
    QTest::newRow("digit typed before the sets") << "12x34<5" << "51x23";
    QTest::newRow("x typed before a zero, then a digit") << "10{x5" << "1x5";
}

// However the caret moves, each number keeps at most two digits and the repetitions never
// start with a zero.
void TestLumoEdit::repsEditingInsideTheText()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    TRepsEdit edit;
    for (const QChar c : keys) {
        if (c == QLatin1Char('<'))
            QTest::keyClick(&edit, Qt::Key_Home);
        else if (c == QLatin1Char('{'))
            QTest::keyClick(&edit, Qt::Key_Left);
        else
            QTest::keyClicks(&edit, QString(c));
    }
    QCOMPARE(edit.text(), shown);
    // The text must already be final while typing: leaving and reading Value must both leave it
    // unchanged.
    Leave(&edit);
    QCOMPARE(edit.text(), shown);
    QCOMPARE(edit.Value(), shown);
}

void TestLumoEdit::repsLimits()
{
    TRepsEdit edit;
    try {
        // Invalid repetition text raises ERepsError instead of being filtered.
        edit.SetMaxValue(QStringLiteral("ax"));
        QFAIL("no exception");
    } catch (const ERepsError& e) {
        QCOMPARE(e.Message(), QStringLiteral("ax is not a valid repetition value"));
    }
    edit.SetMaxValue(QStringLiteral("5x"));
    // A trailing x with no reps is dropped from the stored maximum.
    QCOMPARE(edit.MaxValue(), QStringLiteral("5"));
    // NormalizeReps is static, so the same rule can be applied with no edit; a leading x with no
    // sets is dropped.
    QCOMPARE(TRepsEdit::NormalizeReps(QStringLiteral("x5")), QStringLiteral("5"));
}

void TestLumoEdit::timeLabel_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    // The time shown is 1 h 5 min 7 s.
    QTest::newRow("hhmmss") << int(hhmmss) << ":" << "01:05:07";
    QTest::newRow("hmmss") << int(hmmss) << ":" << "1:05:07";
    QTest::newRow("hmss") << int(hmss) << ":" << "1:5:07";
    // The minute styles do not carry minutes into hours: 1 h 5 min shows as 65 minutes.
    QTest::newRow("mmss") << int(mmss) << "." << "65.07";
    QTest::newRow("mss") << int(mss) << "." << "65.07";
}

void TestLumoEdit::timeLabel()
{
    QFETCH(int, style);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    TTimeLabel label;
    label.SetDisplayStyle(TDisplayStyle(style));
    label.SetTimeSeparator(separator);
    // 67 s carries to 1 min 7 s, and 64 + 1 = 65 min carries to 1 h 5 min.
    label.SetTime(0, 64, 67); // normalised to 1:05:07
    QCOMPARE(label.text(), expected);
    QCOMPARE(label.GetHours(), 1);
    QCOMPARE(label.GetMinutes(), 5);
    QCOMPARE(label.GetSeconds(), 7);
    // IsNotAfter holds for a time equal to the label's time and fails for one second earlier, so
    // the check includes its bound.
    QVERIFY(label.IsNotAfter(1, 5, 7));
    QVERIFY(!label.IsNotAfter(1, 5, 6));

    label.Reset();
    label.SetDisplayStyle(mmss);
    // 75 s added to a reset label shows as 1 min 15 s in the mmss style.
    label.AddTime(0, 0, 75);
    QCOMPARE(label.text(), QString(QStringLiteral("01") + separator + QStringLiteral("15")));
    // Subtracting 2 min from 1 min 15 s is expected to stop at zero rather than show a negative
    // time.
    label.SubtractTime(0, 2, 0);
    QCOMPARE(label.text(), QString(QStringLiteral("00") + separator + QStringLiteral("00")));
}

void TestLumoEdit::btnPanel_data()
{
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QList<int>>("lefts");
    QTest::addColumn<int>("minWidth");
    QTest::newRow("512 with two") << 512 << 2 << QList<int>{120, 315} << 160;
    QTest::newRow("367 with three") << 367 << 3 << QList<int>{35, 145, 255} << 240;
    QTest::newRow("416 with two") << 416 << 2 << QList<int>{88, 251} << 160;
    // At this width the expected lefts are negative and overlap, so the panel does not shrink or
    // hide buttons that do not fit.
    QTest::newRow("too narrow overlaps") << 100 << 2 << QList<int>{-16, 43} << 160;
}

void TestLumoEdit::btnPanel()
{
    QFETCH(int, panelWidth);
    QFETCH(int, buttons);
    QFETCH(QList<int>, lefts);
    QFETCH(int, minWidth);
    TBtnPanel panel;
    QList<QPushButton*> list;
    // Each button starts at x 0 and y 8 with a fixed size, so ArrangeButtons alone decides the x
    // positions being checked.
    for (int i = 0; i < buttons; ++i) {
        auto* b = new QPushButton(QStringLiteral("&Ok"), &panel);
        b->setGeometry(0, 8, 75, 25);
        list.append(b);
    }
    auto* other = new QWidget(&panel); // not a button: keeps its place
    other->move(3, 3);
    panel.resize(panelWidth, 41);
    panel.ArrangeButtons();
    for (int i = 0; i < buttons; ++i) {
        QCOMPARE(list[i]->x(), lefts[i]);
        QCOMPARE(list[i]->y(), 8);
    }
    QCOMPARE(other->pos(), QPoint(3, 3));
    // In these rows the expected minimum width depends only on the number of buttons: 160 for two
    // and 240 for three.
    QCOMPARE(panel.MinWidth(), minWidth);
}

void TestLumoEdit::renderToPng()
{
    QWidget form;
    form.resize(260, 110);
    auto* num = new TNumericalEdit(&form);
    num->setGeometry(10, 10, 110, 24);
    num->SetValue(QStringLiteral("12.5"));
    // ValidateFinal applies the formatting normally done on leaving, giving 12.50 without any
    // focus change.
    num->ValidateFinal();
    auto* reps = new TRepsEdit(&form);
    reps->setGeometry(130, 10, 110, 24);
    // SetValue runs the reps normalisation too, so 310 is stored as 31x0.
    reps->SetValue(QStringLiteral("310"));
    auto* label = new TTimeLabel(&form);
    label->setGeometry(10, 44, 110, 20);
    label->SetDisplayStyle(mmss);
    label->SetTimeSeparator(QStringLiteral("."));
    label->SetTime(1, 5, 7);
    auto* panel = new TBtnPanel(&form);
    panel->setGeometry(0, 70, 260, 40);
    for (int i = 0; i < 2; ++i)
        (new QPushButton(i ? QStringLiteral("&Avbryt") : QStringLiteral("&Ok"), panel))->setGeometry(0, 8, 75, 25);
    panel->ArrangeButtons();
    const QImage image = form.grab().toImage();
    // mkpath makes sure the home directory exists before the image is saved there; the test fails
    // if either step fails.
    QVERIFY(QDir().mkpath(QDir::homePath()));
    QVERIFY(image.save(QDir::home().filePath(QStringLiteral("edits.png"))));
    QCOMPARE(num->text(), QStringLiteral("12.50"));
    QCOMPARE(reps->text(), QStringLiteral("31x0"));
    QCOMPARE(label->text(), QStringLiteral("65.07"));
}

// QTEST_MAIN creates the application object the widgets need and runs every slot; the moc include
// is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLumoEdit)
#include "tst_lumoedit.moc"
