// The three master-data dialogs, run as the main window's commands run them, driven by
// mouse and keyboard against a catalogue on the server.
#include "platform/vcl/application.h"
#include "platform/vcl/dbgrid.h"
#include "platform/vcl/dbnavigator.h"
#include "tests/store/catalogue.h"
#include "tests/support/checks.h"
#include "ui/kategorie_dlg.h"
#include "ui/standort_frm.h"
#include "ui/typ_dlg.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using testdb::Catalogue;

namespace {

// One row per master-data dialog, driving every data-driven test. `table`, `key` and `name` are
// spliced unquoted into SQL by names() and addNames(), so they must be plain identifiers. `make`
// builds a new dialog with no parent. `members` must return the close button at index 2 and the
// help button at index 3, because keyColumnHiddenAtEveryOpening picks them by index.
struct Dialog {
    // Used as the row tag in addDialogs and as the first half of the tags in
    // foreignNamesRefused_data.
    const char* tag;
    const char* table;
    const char* key;
    const char* name;
    std::function<MasterDlg*()> make;
    // The named components, in their order.
    std::function<std::vector<QWidget*>(MasterDlg&)> members;
    // Pointers to Db_access members, called on runCommand's local Db_access as (db.*d.open)()
    // before the dialog runs and (db.*d.close)() after it.
    void (Db_access::*open)();
    void (Db_access::*close)();
    // Pointer to a member of Tdat_medium; it is always read through the global dat_medium, as in
    // (dat_medium->*d.source)->Enabled().
    TMyDataSource* Tdat_medium::*source;
    const char* caption;
    // Compared with the dialog's size() once it is shown, not with a frame size.
    QSize client;
    // Each entry reads "objectName x,y widthxheight", and the entries are joined by "; " in the
    // order `members` returns them. The test rebuilds the same string from the live widgets and
    // compares the two.
    const char* layout; // names and places of the components
};

// A capture-less lambda that creates T with a null parent. The caller owns the result; runCommand
// wraps it in a unique_ptr at once.
template <class T> std::function<MasterDlg*()> maker()
{
    // A null parent keeps the dialog free of any main window, so runCommand alone decides its
    // lifetime.
    return [] { return new T(nullptr); };
}

// Index 0 is categories, 1 is types and 2 is locations. addDialogs and foreignNamesRefused_data
// loop over exactly these three, and the aliases below pick 0 and 2.
const Dialog dialogs[] = {
    {"categories",
     "kategorie",
     "kategorie_pk",
     "name",
     maker<Tdlg_kategorie>(),
     [](MasterDlg& d) -> std::vector<QWidget*> {
         // This static_cast is sound only because `members` is called on a dialog made by the same
         // row's maker.
         auto& k = static_cast<Tdlg_kategorie&>(d);
         return {k.dbn_kategorie, k.dbg_kategorie, k.btn_kategorie, k.btn_help};
     },
     &Db_access::open_kat,
     &Db_access::clos_kat,
     &Tdat_medium::myds_kategorie,
     "Kategorien",
     {409, 675},
     "dbn_kategorie 0,0 409x25; dbg_kategorie 0,25 409x584; btn_kategorie 120,632 75x25; "
     "btn_help 216,632 75x25"},
    {"types",
     "mediumtyp",
     "mediumtyp_pk",
     "typ",
     maker<Tdlg_typ>(),
     [](MasterDlg& d) -> std::vector<QWidget*> {
         // As above, this relies on the dialog having come from maker<Tdlg_typ>().
         auto& t = static_cast<Tdlg_typ&>(d);
         return {t.dbn_typ, t.dbg_typ, t.btn_typ, t.btn_help};
     },
     &Db_access::open_typ,
     &Db_access::clos_typ,
     &Tdat_medium::myds_typ,
     "Medientypen",
     {358, 655},
     "dbn_typ 0,0 358x25; dbg_typ 0,25 358x576; btn_typ 96,622 75x25; btn_help 177,622 75x25"},
    {"locations",
     "standort",
     "standort_pk",
     "ort",
     maker<Tfrm_standort>(),
     [](MasterDlg& d) -> std::vector<QWidget*> {
         // For locations the close button is named btn_close rather than after the table, unlike
         // the other two dialogs.
         auto& s = static_cast<Tfrm_standort&>(d);
         return {s.dbn_standort, s.dbg_standort, s.btn_close, s.btn_help};
     },
     &Db_access::open_ort,
     &Db_access::clos_ort,
     &Tdat_medium::myds_standort,
     "Standorte verwalten",
     {296, 702},
     "dbn_standort 0,0 296x25; dbg_standort 0,25 296x608; btn_close 48,656 75x25; "
     "btn_help 160,656 75x25"},
};

// Aliases for the tests that run one dialog only; they must stay in step with the order of
// `dialogs`.
const Dialog& categories = dialogs[0];
const Dialog& locations = dialogs[2];

// Adds one int column "which" and one row per dialog, tagged with the dialog's tag. Each test
// reads its Dialog through this index.
void addDialogs()
{
    QTest::addColumn<int>("which");
    for (int i = 0; i < 3; ++i)
        QTest::newRow(dialogs[i].tag) << i;
}

// Closes the dialog when the test's steps are done, also when one of them failed.
struct CloseAtEnd {
    // The destructor closes only a dialog that is still visible, so steps that already clicked
    // Schließen are not closed twice. It also ends exec() when a failing QCOMPARE returns early
    // from the steps.
    QDialog& dialog;
    ~CloseAtEnd()
    {
        if (dialog.isVisible())
            dialog.close();
    }
};

// Runs the dialog as the main window's command does: create, open the table, show modally,
// close the table, reconnect, destroy. `steps` work the shown dialog.
void runCommand(const Dialog& d, const std::function<void(MasterDlg&)>& steps)
{
    // A fresh Db_access for each run, so the open, the close and the reconnect below all act on
    // the same object.
    Db_access db;
    std::unique_ptr<MasterDlg> dialog(d.make());
    (db.*d.open)();
    bool ran = false;
    // A zero-delay timer fires only once exec() below has started its event loop, so the steps see
    // the dialog shown and modal. With the dialog as context object, the call is dropped if the
    // dialog is destroyed first.
    QTimer::singleShot(0, dialog.get(), [&] {
        // Built before the steps run, so its destructor closes the dialog on any exit from the
        // lambda, including an early return from a failed check.
        CloseAtEnd close{*dialog};
        ran = true;
        steps(*dialog);
    });
    // Blocks in the dialog's own event loop until the steps, or CloseAtEnd, close it.
    dialog->exec();
    (db.*d.close)();
    db.db_stop();
    db.db_start();
    // The dialog is destroyed while the Catalogue in the calling test still exists.
    dialog.reset();
    // Without this check, a run whose timer never fired would pass without having checked
    // anything.
    QVERIFY(ran);
}

// Returns the first TDBGrid found among the dialog's descendants; each dialog's `members` lists a
// single grid.
TDBGrid* gridOf(MasterDlg& d)
{
    return d.findChild<TDBGrid*>();
}

TDBNavigator* navigatorOf(MasterDlg& d)
{
    return d.findChild<TDBNavigator*>();
}

// Checks that the button exists and is enabled before clicking, so a disabled navigator button
// fails the test instead of being clicked silently.
void click(QAbstractButton* button)
{
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Looks up the navigator's button for the given TNavigateBtn and clicks it through the checks
// above.
void click(MasterDlg& d, TNavigateBtn button)
{
    click(navigatorOf(d)->Button(button));
}

// The grid's visible cells, row by row.
QStringList shown(TDBGrid* grid)
{
    // Builds one string per model row, joining that row's visible cells with '|'; the hidden key
    // column is left out. With rows (1, Dachboden) and (2, Keller) and the key hidden, the result
    // is {"Dachboden", "Keller"}. Joining that with '|' gives "Dachboden|Keller", the same form
    // names() returns.
    QStringList out;
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                row << m->index(r, c).data().toString();
        out << row.join(u'|');
    }
    return out;
}

// Types text as key presses, umlauts included.
void type(QWidget* widget, const QString& text)
{
    // Each character is sent as its own key click with Qt::Key_unknown and the character as the
    // event text, so characters without a key code of their own, such as ä, reach the editor as
    // text.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The first QLineEdit under the grid that is not hidden is taken as the open cell editor. It is
// nullptr when no edit is open, which disabledSourceShowsNoData relies on.
QLineEdit* editorOf(TDBGrid* grid)
{
    for (QLineEdit* e : grid->findChildren<QLineEdit*>())
        if (!e->isHidden())
            return e;
    return nullptr;
}

// Double-clicks a cell, which opens its editor.
QLineEdit* editCell(TDBGrid* grid, int row, const char* field)
{
    // The column is looked up by field name through FieldColumn, so the hidden key column cannot
    // shift the index.
    const QModelIndex at = grid->model()->index(row, grid->FieldColumn(QLatin1String(field)));
    const QPoint centre = grid->visualRect(at).center();
    // The single click makes the cell current, and the double click on the same point then opens
    // its editor.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre);
    return editorOf(grid);
}

// The editor of a new row (INSERT) or of the first row's FIELD.
QLineEdit* rowEditor(MasterDlg& dlg, TDBGrid* grid, bool insert, const char* field)
{
    // For an edit, the name cell of row 0 is opened. For an insert, nbInsert appends a row whose
    // editor is already open, as emptyTableGetsItsFirstRow checks.
    if (!insert)
        return editCell(grid, 0, field);
    click(dlg, nbInsert);
    return editorOf(grid);
}

// Answers the next message boxes in turn, each with the button of its caption; their texts
// land in `texts`.
void answerAll(const QStringList& captions, QStringList* texts)
{
    // Polls every 10 ms for an active modal QMessageBox. For each new box it records the text,
    // takes the next caption from the front and clicks the button whose text matches. After the
    // last caption it stops and deletes the timer. It must be called before the click that raises
    // the boxes, because that click does not return while a box is open.
    auto* timer = new QTimer;
    auto left = std::make_shared<QStringList>(captions);
    // A QPointer, so that a box already deleted compares as null rather than as a dangling
    // address.
    auto last = std::make_shared<QPointer<QMessageBox>>();
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Skips ticks while no box is open, while the box just answered is still the active one,
        // or while a box is not yet visible. This way no box is counted twice.
        if (!box || box == *last || !box->isVisible())
            return;
        *last = box;
        *texts << box->text();
        // The caption is taken before the stop check, so the last caption still answers the box in
        // this tick.
        const QString caption = left->takeFirst();
        if (left->isEmpty()) {
            timer->stop();
            timer->deleteLater();
        }
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption)
                QTest::mouseClick(b, Qt::LeftButton);
        // If no button's text matched the caption, done(-1) closes the box so that the modal loop
        // does not hang.
        if (box->isVisible())
            box->done(-1);
    });
    timer->start(10);
}

// Reads the name column ordered by key and joins the values with '|'. An empty table gives "". For
// locations after a stored rename the result is "Garage|Keller".
std::string names(Catalogue& cat, const Dialog& d)
{
    // The separator goes in only once `out` is non-empty, so there is no leading '|'.
    std::string out;
    for (const auto& row : cat.sql().rows(std::string("select ") + d.name + " from " + d.table +
                                          " order by " + d.key))
        out += (out.empty() ? "" : "|") + row[0];
    return out;
}

// `values` is inserted as raw SQL tuples, such as "('Alpha'), ('Beta')". Only the name column is
// given, so the server assigns the keys in insertion order.
void addNames(Catalogue& cat, const Dialog& d, const std::string& values)
{
    cat.sql().exec(std::string("insert into ") + d.table + " (" + d.name + ") values " + values);
}

} // namespace

// Runs without a main window. The test builds its own TApplication and captures that application's
// error and help hooks.
class TestMasterDlg : public QObject {
    Q_OBJECT

    std::unique_ptr<TApplication> app_;
    // Every message that reaches Application->OnException. Tests compare it with an empty list to
    // assert that nothing was raised.
    QStringList errors_;
    // The data value of each help request, such as 103 for the master-data dialogs.
    QList<qint64> helps_;

private slots:
    void initTestCase()
    {
        app_ = std::make_unique<TApplication>();
        // Collects the message instead of showing it, so errors never open a box that would block
        // the test.
        Application->OnException = [this](QObject*, const Exception& e) { errors_ << e.Message; };
        // Records the help data, and sets callHelp to false while returning false, so that no help
        // viewer is opened.
        Application->OnHelp = [this](quint16, qint64 data, bool& callHelp) {
            helps_ << data;
            callHelp = false;
            return false;
        };
    }

    void init()
    {
        // init runs before every data row, so each row starts with empty lists.
        errors_.clear();
        helps_.clear();
    }

    // Each opening, the second with the data source disabled until the dialog exists, shows
    // the name column alone; help asks for 103 and Schließen closes.
    void keyColumnHiddenAtEveryOpening_data() { addDialogs(); }
    // The second opening starts with the data source already disabled by the first run's close.
    // The test therefore shows that hiding the key column does not depend on the source having
    // stayed enabled.
    void keyColumnHiddenAtEveryOpening()
    {
        QFETCH(int, which);
        const Dialog& d = dialogs[which];
        Catalogue cat("mdlg_open");
        // Two rows, so both the hidden key column and the order of rows can be checked.
        addNames(cat, d, "('Alpha'), ('Beta')");
        for (int opening = 1; opening <= 2; ++opening) {
            runCommand(d, [&](MasterDlg& dlg) {
                QCOMPARE(dlg.windowTitle(), QString::fromUtf8(d.caption));
                QCOMPARE(dlg.size(), d.client);
                QStringList layout;
                for (QWidget* w : d.members(dlg))
                    layout << QStringLiteral("%1 %2,%3 %4x%5")
                                  .arg(w->objectName())
                                  .arg(w->x())
                                  .arg(w->y())
                                  .arg(w->width())
                                  .arg(w->height());
                QCOMPARE(layout.join(QStringLiteral("; ")), QString::fromUtf8(d.layout));

                TDBGrid* grid = gridOf(dlg);
                // The model holds the key at column 0 and the name at column 1; only the key is
                // hidden.
                QCOMPARE(grid->model()->columnCount(), 2);
                QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(),
                         QLatin1String(d.key));
                QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(),
                         QLatin1String(d.name));
                QVERIFY(grid->isColumnHidden(0));
                QVERIFY(!grid->isColumnHidden(1));
                QCOMPARE(shown(grid), QStringList({"Alpha", "Beta"}));
                // The current cell starts in the name column rather than in the hidden key column.
                QCOMPARE(grid->currentIndex().column(), 1);

                // Index 3 of `members` is the help button and index 2 is the close button, as the
                // Dialog rows define them.
                auto* help = qobject_cast<QPushButton*>(d.members(dlg)[3]);
                QCOMPARE(help->text(), QStringLiteral("&Hilfe"));
                click(help);
                // All three dialogs ask for help data 103.
                QCOMPARE(helps_, QList<qint64>({103}));
                // Cleared so that the second opening again expects exactly one request.
                helps_.clear();

                auto* close = qobject_cast<QPushButton*>(d.members(dlg)[2]);
                QCOMPARE(close->text(), QString::fromUtf8("&Schließen"));
                // Escape on the grid must leave the dialog open; only the close button closes it.
                QTest::keyClick(grid, Qt::Key_Escape);
                QVERIFY(dlg.isVisible());
                click(close);
                QVERIFY(!dlg.isVisible());
            });
            QCOMPARE(errors_, QStringList());
            // After each run the command's close has disabled the dialog's data source.
            QVERIFY(!(dat_medium->*d.source)->Enabled());
        }
    }

    void emptyTableGetsItsFirstRow_data() { addDialogs(); }
    void emptyTableGetsItsFirstRow()
    {
        QFETCH(int, which);
        const Dialog& d = dialogs[which];
        // A catalogue with no rows, so the grid starts empty.
        Catalogue cat("mdlg_empty");
        runCommand(d, [&](MasterDlg& dlg) {
            TDBGrid* grid = gridOf(dlg);
            QCOMPARE(grid->model()->rowCount(), 0);
            // With no rows there is nothing to delete, so nbDelete is disabled.
            QVERIFY(!navigatorOf(dlg)->Button(nbDelete)->isEnabled());
            click(dlg, nbInsert);
            QCOMPARE(grid->model()->rowCount(), 1);
            QLineEdit* editor = editorOf(grid);
            QVERIFY(editor);
            type(editor, QString::fromUtf8("Erstes Fach ä"));
            click(dlg, nbPost);
            // The server returns the name in the catalogue's single-byte code page, Windows-1252
            // as the message in foreignNamesRefused names it. There ä is the byte 0xE4, while the
            // grid shows the decoded text.
            QCOMPARE(names(cat, d), std::string("Erstes Fach \xe4"));
            QCOMPARE(shown(grid), QStringList({QString::fromUtf8("Erstes Fach ä")}));
            QCOMPARE(grid->Link()->State(), TDataLink::dsBrowse);
            // After a successful post the row is no longer in edit, so nbPost is disabled again.
            QVERIFY(!navigatorOf(dlg)->Button(nbPost)->isEnabled());
            // The key the server gave is the row's.
            QCOMPARE(grid->model()->index(0, 0).data().toString(),
                     QString::fromStdString(cat.sql().value(std::string("select max(") + d.key +
                                                            ") from " + d.table)));
        });
        QCOMPARE(errors_, QStringList());
    }

    // A renamed location reaches the server when the row is left or posted, not when the
    // edit is cancelled.
    void renamingALocation_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("stored");
        QTest::newRow("down to the next row") << "down"
                                              << "Garage|Keller";
        QTest::newRow("post button") << "post"
                                     << "Garage|Keller";
        QTest::newRow("cancel button") << "cancel"
                                       << "Dachboden|Keller";
        QTest::newRow("escape") << "escape"
                                << "Dachboden|Keller";
    }
    void renamingALocation()
    {
        QFETCH(QString, ending);
        QFETCH(QString, stored);
        Catalogue cat("mdlg_rename");
        addNames(cat, locations, "('Dachboden'), ('Keller')");
        runCommand(locations, [&](MasterDlg& dlg) {
            TDBGrid* grid = gridOf(dlg);
            QLineEdit* editor = editCell(grid, 0, "ort");
            QVERIFY(editor);
            // Ctrl+A selects the old name, so the typed text replaces it.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            type(editor, QStringLiteral("Garage"));
            QCOMPARE(grid->Link()->State(), TDataLink::dsEdit);
            QVERIFY(navigatorOf(dlg)->Button(nbPost)->isEnabled());
            // Down and nbPost both post the edit, while nbCancel and Escape discard it. `stored`
            // holds the expected server content for each ending.
            if (ending == QLatin1String("down"))
                QTest::keyClick(editor, Qt::Key_Down);
            else if (ending == QLatin1String("post"))
                click(dlg, nbPost);
            else if (ending == QLatin1String("cancel"))
                click(dlg, nbCancel);
            else
                QTest::keyClick(editor, Qt::Key_Escape);
            QCOMPARE(QString::fromStdString(names(cat, locations)), stored);
            QCOMPARE(shown(grid).join(u'|'), stored);
            QCOMPARE(grid->Link()->State(), TDataLink::dsBrowse);
            // Only Down moves the current row, to row 1 (Keller).
            QCOMPARE(grid->currentIndex().row(), ending == QLatin1String("down") ? 1 : 0);
            QVERIFY(dlg.isVisible());
        });
        QCOMPARE(errors_, QStringList());
    }

    // Another PC changed or deleted the row meanwhile: nothing is overwritten; the grid says
    // so, naming the entry, shows what is stored and stays usable; a typed name stays in its
    // row, so that ✓ stores it without retyping.
    void changedOnAnotherPc_data()
    {
        QTest::addColumn<QString>("other");      // what the other PC does
        QTest::addColumn<QString>("action");     // post: the first row renamed; delete: the second
        QTest::addColumn<QString>("entry");      // the entry the message names
        QTest::addColumn<QString>("shownAfter"); // the grid after the message
        QTest::addColumn<QString>("stored");     // in the end
        // Every row stores two locations first, Dachboden and Keller; the other PC's SQL runs
        // between the local edit and the local post or delete.
        QTest::newRow("renamed there, renamed here")
            << "update standort set ort = 'Boden' where ort = 'Dachboden'"
            << "post"
            << "Dachboden"
            << "Garage|Keller"
            << "Garage|Keller";
        QTest::newRow("deleted there, renamed here")
            << "delete from standort where ort = 'Dachboden'"
            << "post"
            << "Dachboden"
            << "Keller"
            << "Keller";
        QTest::newRow("renamed there, deleted here")
            << "update standort set ort = 'Kammer' where ort = 'Keller'"
            << "delete"
            << "Keller"
            << "Dachboden|Kammer"
            << "Dachboden|Kammer";
    }
    void changedOnAnotherPc()
    {
        QFETCH(QString, other);
        QFETCH(QString, action);
        QFETCH(QString, entry);
        QFETCH(QString, shownAfter);
        QFETCH(QString, stored);
        Catalogue cat("mdlg_two_pc");
        addNames(cat, locations, "('Dachboden'), ('Keller')");
        QStringList texts;
        runCommand(locations, [&](MasterDlg& dlg) {
            TDBGrid* grid = gridOf(dlg);
            // The change from the other PC happens after the local edit has begun, so the post
            // meets a row that differs on the server.
            if (action == QLatin1String("post")) {
                QLineEdit* editor = editCell(grid, 0, "ort");
                QVERIFY(editor);
                QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                type(editor, QStringLiteral("Garage"));
                cat.sql().exec(other.toStdString());
                // One box is expected: the message about the change on another PC.
                answerAll({"OK"}, &texts);
                click(dlg, nbPost);
            } else {
                // Selects Keller, row 1, in the visible name column.
                const QModelIndex at = grid->model()->index(1, 1);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(at).center());
                cat.sql().exec(other.toStdString());
                // Two boxes: the delete confirmation, answered with &Ja, and then the message
                // about the change on another PC.
                answerAll({"&Ja", "OK"}, &texts);
                click(dlg, nbDelete);
            }
            // Both cases check the last text, which is always the conflict message.
            QCOMPARE(texts.size(), action == QLatin1String("post") ? 1 : 2);
            QVERIFY2(texts.last().startsWith(QString::fromUtf8("Der Eintrag „") + entry +
                                             QString::fromUtf8("“ wurde inzwischen an einem "
                                                               "anderen PC geändert oder "
                                                               "gelöscht.")),
                     qPrintable(texts.last()));
            QCOMPARE(shown(grid).join(u'|'), shownAfter);
            // Only the case where both PCs renamed keeps the typed Garage in an open edit. A row
            // deleted there disappears, and a delete here only refreshes the grid.
            const bool kept = shownAfter.startsWith(QLatin1String("Garage"));
            QCOMPARE(grid->Link()->State(), kept ? TDataLink::dsEdit : TDataLink::dsBrowse);
            QCOMPARE(navigatorOf(dlg)->Button(nbPost)->isEnabled(), kept);
            QCOMPARE(navigatorOf(dlg)->Button(nbCancel)->isEnabled(), kept);
            // A second post of the kept edit stores Garage over the other PC's Boden, without
            // retyping.
            if (kept)
                click(dlg, nbPost);
            QCOMPARE(QString::fromStdString(names(cat, locations)), stored);
            QCOMPARE(shown(grid).join(u'|'), stored);
            QCOMPARE(grid->Link()->State(), TDataLink::dsBrowse);
            QVERIFY(dlg.isVisible());
        });
        // Closing raises nothing.
        QCOMPARE(errors_, QStringList());
    }

    // The medium row inserted below references category key 1. Row 0 is treated as that used
    // category, Krimi, while row 1 (Roman) is unused.
    void deletingAsksFirst_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("refused");
        // Row 0 is used by a medium: even after &Ja the server's foreign key refuses the delete.
        QTest::newRow("used, yes: the server refuses") << 0 << "&Ja"
                                                       << "Krimi|Roman" << true;
        QTest::newRow("unused, no") << 1 << "&Nein"
                                    << "Krimi|Roman" << false;
        QTest::newRow("unused, yes") << 1 << "&Ja"
                                     << "Krimi" << false;
    }
    void deletingAsksFirst()
    {
        QFETCH(int, row);
        QFETCH(QString, reply);
        QFETCH(QString, left);
        QFETCH(bool, refused);
        Catalogue cat("mdlg_delete");
        addNames(cat, categories, "('Krimi'), ('Roman')");
        // A location and a type are needed so that the medium row's other foreign keys have a
        // target with key 1.
        cat.sql().exec("insert into standort (ort) values ('Regal')");
        cat.sql().exec("insert into mediumtyp (typ) values ('Buch')");
        cat.sql().exec("insert into medium (titel, ort_fk, typ_fk, kategorie_fk) "
                       "values ('Der Name der Rose', 1, 1, 1)");
        runCommand(categories, [&](MasterDlg& dlg) {
            TDBGrid* grid = gridOf(dlg);
            const QModelIndex at = grid->model()->index(row, 1);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
            QCOMPARE(grid->currentIndex().row(), row);
            QStringList questions;
            // The single reply answers the confirmation "Datensatz löschen?" that nbDelete raises.
            answerAll({reply}, &questions);
            click(dlg, nbDelete);
            QCOMPARE(questions, QStringList{QString::fromUtf8("Datensatz löschen?")});
            QCOMPARE(QString::fromStdString(names(cat, categories)), left);
            QCOMPARE(shown(grid).join(u'|'), left);
            QVERIFY(dlg.isVisible());
        });
        // A refused delete reaches the error handler exactly once, with the server's text, and
        // leaves both rows in place.
        if (refused) {
            QCOMPARE(errors_.size(), 1);
            QVERIFY2(errors_[0].contains(QLatin1String("foreign key constraint fails")),
                     qPrintable(errors_[0]));
        } else {
            QCOMPARE(errors_, QStringList());
        }
    }

    // A post the server refuses reaches the error handler and leaves the row in edit, also
    // when the user tries to move on.
    void refusedPostKeepsTheEdit_data()
    {
        // `insert` posts an empty new row; otherwise row 0 gets a 101-character name. `down` tries
        // to leave the row by pressing Down instead of clicking nbPost.
        QTest::addColumn<bool>("insert");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QString>("error");
        QTest::newRow("name too long, post") << false << false << "Data too long";
        QTest::newRow("name too long, down") << false << true << "Data too long";
        QTest::newRow("new row without name, post")
            << true << false << "doesn't have a default value";
    }
    void refusedPostKeepsTheEdit()
    {
        QFETCH(bool, insert);
        QFETCH(bool, down);
        QFETCH(QString, error);
        Catalogue cat("mdlg_refused");
        addNames(cat, categories, "('Roman'), ('Krimi')");
        runCommand(categories, [&](MasterDlg& dlg) {
            TDBGrid* grid = gridOf(dlg);
            if (insert) {
                click(dlg, nbInsert);
            } else {
                QLineEdit* editor = editCell(grid, 0, "name");
                QVERIFY(editor);
                QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                // 101 characters, which the server refuses with "Data too long".
                type(editor, QString(101, u'x'));
                if (down)
                    QTest::keyClick(editor, Qt::Key_Down);
            }
            // In the Down case the move to the next row has already attempted the post.
            if (!down)
                click(dlg, nbPost);
            QCOMPARE(errors_.size(), 1);
            QVERIFY2(errors_[0].contains(error), qPrintable(errors_[0]));
            // The inserted row is appended after the two existing rows, at index 2. The current
            // row must stay on the row in edit, even after Down.
            const int editRow = insert ? 2 : 0;
            QCOMPARE(grid->Link()->EditRow(), editRow);
            QCOMPARE(grid->currentIndex().row(), editRow);
            QCOMPARE(grid->model()->rowCount(), insert ? 3 : 2);
            // The server still holds the two rows as they were inserted, ordered by key.
            QCOMPARE(names(cat, categories), std::string("Roman|Krimi"));
            QVERIFY(navigatorOf(dlg)->Button(nbPost)->isEnabled());
        });
        QCOMPARE(names(cat, categories), std::string("Roman|Krimi"));
    }

    // A name that the catalogue's code page cannot hold is refused as the editor refuses it,
    // naming the column and the characters, before anything is written: never stored as "?".
    // The row stays in its edit, as typed; a pasted control character counts as well.
    void foreignNamesRefused_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        const struct {
            const char* tag;
            QString text;
            QString named;
        } texts[] = {
            {"Polish", QString::fromUtf8("Łódź Ferienhaus"), QString::fromUtf8("„Ł“, „ź“")},
            {"Japanese", QString::fromUtf8("日本"), QString::fromUtf8("„日“, „本“")},
            {"NEL", QStringLiteral("a") + QChar(0x85) + QStringLiteral("b"), "U+0085"},
        };
        // Three dialogs times three texts give nine rows, tagged "dialog, text", such as "types,
        // NEL".
        for (int i = 0; i < 3; ++i)
            for (const auto& t : texts)
                QTest::addRow("%s, %s", dialogs[i].tag, t.tag) << i << t.text << t.named;
    }
    void foreignNamesRefused()
    {
        QFETCH(int, which);
        QFETCH(QString, text);
        QFETCH(QString, named);
        const Dialog& d = dialogs[which];
        Catalogue cat("mdlg_foreign");
        addNames(cat, d, "('Alpha')");
        // The expected message: %1 is the dialog's name column and %2 the characters as named in
        // the data row.
        const QString message =
            QString::fromUtf8("Das Feld „%1“ enthält Zeichen, die der Katalog nicht speichern "
                              "kann: %2. Der Katalog speichert nur die Zeichen westeuropäischer "
                              "Sprachen (Zeichensatz Windows-1252); bitte entfernen oder ersetzen "
                              "Sie diese Zeichen.")
                .arg(QString::fromUtf8(d.name), named);
        // Each text is tried on a new row and on an edit of row 0, each in a run of its own;
        // errors_ is cleared in between.
        for (const bool insert : {true, false}) {
            errors_.clear();
            runCommand(d, [&](MasterDlg& dlg) {
                TDBGrid* grid = gridOf(dlg);
                QLineEdit* editor = rowEditor(dlg, grid, insert, d.name);
                QVERIFY(editor);
                editor->selectAll();
                // The text goes in by pasting with Ctrl+V, not by key events. The editor must hold
                // it unchanged, as checked next, before the post is tried.
                QApplication::clipboard()->setText(text);
                QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
                QCOMPARE(editor->text(), text);
                click(dlg, nbPost);
                QCOMPARE(errors_, QStringList{message});
                // A new row is appended after Alpha, at index 1; an edit stays on row 0.
                const int editRow = insert ? 1 : 0;
                QCOMPARE(grid->Link()->EditRow(), editRow);
                // The grid still shows the refused text as typed, not a replacement.
                QCOMPARE(grid->model()->index(editRow, grid->FieldColumn(d.name)).data().toString(),
                         text);
                QCOMPARE(names(cat, d), std::string("Alpha"));
                QVERIFY(navigatorOf(dlg)->Button(nbPost)->isEnabled());
            });
            QCOMPARE(names(cat, d), std::string("Alpha"));
        }
    }

    // Schließen with a row not posted stores nothing; the next opening shows the table as
    // the server holds it.
    void closingDropsAnUnpostedRow_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::newRow("new row") << true;
        QTest::newRow("renamed row") << false;
    }
    void closingDropsAnUnpostedRow()
    {
        QFETCH(bool, insert);
        Catalogue cat("mdlg_unposted");
        addNames(cat, categories, "('Roman')");
        runCommand(categories, [&](MasterDlg& dlg) {
            TDBGrid* grid = gridOf(dlg);
            QLineEdit* editor = rowEditor(dlg, grid, insert, "name");
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            type(editor, QStringLiteral("Lyrik"));
            // For categories, btn_kategorie is the Schließen button (index 2 of its `members`).
            click(static_cast<Tdlg_kategorie&>(dlg).btn_kategorie);
            QVERIFY(!dlg.isVisible());
        });
        QCOMPARE(names(cat, categories), std::string("Roman"));
        // A second run must show the server's rows only, with no trace of the unposted row.
        runCommand(categories,
                   [&](MasterDlg& dlg) { QCOMPARE(shown(gridOf(dlg)), QStringList({"Roman"})); });
        QCOMPARE(errors_, QStringList());
    }

    // Without a server the creation handler's error reaches the handler and the dialog is
    // created all the same; the command's open then fails with its own sentence.
    void creationWithoutServer()
    {
        // Stops the shared connection and points it at port 1, so the dialog's creation cannot
        // open its table. The port is restored and the connection restarted after the block, so
        // that later tests can connect.
        Catalogue cat("mdlg_noserver");
        Db_access db;
        db.db_stop();
        TMyConnection* connection = dat_medium->myc_medium;
        const int port = connection->Port;
        connection->Port = 1;
        {
            // Creating the dialog raises exactly one error through the handler, yet the dialog
            // exists with an empty grid.
            Tdlg_kategorie dlg(nullptr);
            QCOMPARE(errors_.size(), 1);
            QVERIFY(!dat_medium->myt_kategorie->Active());
            QCOMPARE(dlg.dbg_kategorie->model()->rowCount(), 0);
            // open_kat must fail, and its message must end with the sentence for the category
            // table.
            QVERIFY(
                testdb::failureOf([&] {
                    db.open_kat();
                }).endsWith(QString::fromUtf8(" .Tabelle Kategorie kann nicht geöffnet werden")));
        }
        connection->Port = port;
        db.db_start();
    }

    // While its data source is disabled the grid shows no data, the navigator offers
    // nothing, and an edit in progress is dropped.
    void disabledSourceShowsNoData()
    {
        Catalogue cat("mdlg_disabled");
        addNames(cat, categories, "('Krimi'), ('Roman')");
        runCommand(categories, [&](MasterDlg& dlg) {
            TDBGrid* grid = gridOf(dlg);
            QLineEdit* editor = editCell(grid, 0, "name");
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            type(editor, QStringLiteral("Lyrik"));

            // Disabling the source empties the model entirely, with no rows and no columns, and
            // closes the open editor.
            dat_medium->myds_kategorie->SetEnabled(false);
            QCOMPARE(grid->model()->rowCount(), 0);
            QCOMPARE(grid->model()->columnCount(), 0);
            QCOMPARE(editorOf(grid), nullptr);
            // Every navigator button from nbFirst to nbRefresh is disabled while the source is
            // off.
            for (int b = nbFirst; b <= nbRefresh; ++b)
                QVERIFY(!navigatorOf(dlg)->Button(static_cast<TNavigateBtn>(b))->isEnabled());

            // Re-enabling shows the server's rows again, hides the key column again and returns to
            // browse. The typed Lyrik is gone, as the final check on the server confirms.
            dat_medium->myds_kategorie->SetEnabled(true);
            QCOMPARE(shown(grid), QStringList({"Krimi", "Roman"}));
            QVERIFY(grid->isColumnHidden(0));
            QCOMPARE(grid->Link()->State(), TDataLink::dsBrowse);
        });
        QCOMPARE(names(cat, categories), std::string("Krimi|Roman"));
        QCOMPARE(errors_, QStringList());
    }
};

// QTEST_MAIN supplies main and runs the private slots as tests, feeding each test from its _data
// function. The TApplication is created in initTestCase.
QTEST_MAIN(TestMasterDlg)
#include "test_master_dlg.moc"
