/*
 * Drives the folder chooser through a modal runner, inside a temporary tree: folder med holds
 * Vitrak1.gdb, folder utan is empty, and anteckning.txt sits at the top. The runner finds the
 * dialog's accept button and its visible view, then types names and clicks entries. After each
 * step it records whether OK is enabled. The test compares the whole record in order and requires
 * the returned folder to be med, the only folder holding the named file.
 */
#include "CDialog.h"
#include "WidgetInteraction.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The folder view the dialog shows (list or details), whichever is visible.
QAbstractItemView* shownView(QDialog& d)
{
    // The dialog has a list view and a details view; the first visible one is used.
    for (const char* name : {"listView", "treeView"})
        if (auto* view = d.findChild<QAbstractItemView*>(QString::fromLatin1(name)); view && view->isVisible())
            return view;
    return nullptr;
}

// Looks only at the top level under the view's root, in column 0, and returns an invalid index if
// no entry has that name.
QModelIndex entry(QAbstractItemView* view, const QString& name)
{
    QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

void clickEntry(QAbstractItemView* view, const QString& name)
{
    const QModelIndex index = entry(view, name);
    // QVERIFY here returns only from this helper, and the failure still counts against the test.
    QVERIFY2(index.isValid(), qPrintable(name));
    view->scrollTo(index);
    // Scrolling first puts the entry's rectangle inside the viewport before the click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}
} // namespace

class TstFolderBrowser : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;

private Q_SLOTS:
    // The files are created empty, since only their names matter.
    void initTestCase()
    {
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("med")));
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("utan")));
        for (const QString& file : {QStringLiteral("med/Vitrak1.gdb"), QStringLiteral("anteckning.txt")}) {
            QFile f(m_root.path() + QLatin1Char('/') + file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    void cleanup() { SetModalRunner({}); }

    void okOnlyForAFolderThatHoldsTheDiary()
    {
        QStringList seen;
        SetModalRunner([&](QDialog& d) {
            auto& browser = static_cast<QFileDialog&>(d);
            seen << d.windowTitle();
            // The directory is set before show, so the listing starts at the temporary root.
            browser.setDirectory(m_root.path());
            d.show();
            QAbstractButton* ok = nullptr;
            if (auto* box = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                        ok = b;
            QAbstractItemView* view = shownView(d);
            // Without either part the dialog is rejected, and the final comparison then fails.
            if (!ok || !view)
                return int(QDialog::Rejected);
            const auto* instruction = d.findChild<QLabel*>(QStringLiteral("lblInstruction"));
            // Records the instruction label's text, or an empty string when it is missing or
            // hidden.
            seen << (instruction && instruction->isVisible() ? instruction->text() : QString());
            // files are listed beside the folders
            if (!QTest::qWaitFor([&] { return entry(view, QStringLiteral("anteckning.txt")).isValid(); }, 10000))
                return int(QDialog::Rejected);
            // The dialog enables OK from its own updates, which a busy machine delays: a state
            // expected to allow OK is given time to arrive, one expected to refuse a short while
            // in which a wrong OK would show.
            auto state = [&](const QString& what, bool expectOk = false) {
                if (!expectOk || !QTest::qWaitFor([&] { return ok->isEnabled(); }, 5000))
                    QTest::qWait(100);
                seen << what + (ok->isEnabled() ? QStringLiteral(": OK") : QStringLiteral(": -"));
            };
            state(QStringLiteral("start"));
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Selects all of the name, deletes it and types the new text, so no earlier text is
            // left.
            auto retype = [&](const QString& text) {
                name->setFocus();
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(name, Qt::Key_Backspace);
                QTest::keyClicks(name, text);
            };
            retype(QStringLiteral("utan"));
            state(QStringLiteral("skrivet utan"));
            QTest::keyClick(name, Qt::Key_Return); // refused: the dialog stays
            seen << (d.isVisible() ? QStringLiteral("kvar") : QStringLiteral("stängd"));
            retype(QStringLiteral("med"));
            state(QStringLiteral("skrivet med"), true);
            // The typed name is cleared, so the clicked selections alone decide whether OK is
            // enabled.
            retype(QString());
            clickEntry(view, QStringLiteral("utan"));
            state(QStringLiteral("utan"));
            clickEntry(view, QStringLiteral("anteckning.txt"));
            state(QStringLiteral("fil"));
            clickEntry(view, QStringLiteral("med"));
            state(QStringLiteral("med"), true);
            QTest::mouseClick(ok, Qt::LeftButton);
            // A dialog still visible after the click counts as rejected.
            const int result = d.isVisible() ? int(QDialog::Rejected) : d.result();
            d.hide();
            return result;
        });
        TWidgetInteraction ui;
        const QString folder = ui.BrowseForFolder(QStringLiteral("Leta efter Vitrak1.gdb"), QStringLiteral("Vitrak1.gdb"));
        QCOMPARE(seen, QStringList({QStringLiteral("Leta efter Vitrak1.gdb"), QStringLiteral("Testning"),
                                    QStringLiteral("start: -"), QStringLiteral("skrivet utan: -"), QStringLiteral("kvar"),
                                    QStringLiteral("skrivet med: OK"), QStringLiteral("utan: -"), QStringLiteral("fil: -"),
                                    QStringLiteral("med: OK")}));
        QCOMPARE(QDir::cleanPath(folder), QDir::cleanPath(m_root.path() + QStringLiteral("/med")));
    }
};

QTEST_MAIN(TstFolderBrowser)
#include "tst_folderbrowser.moc"
