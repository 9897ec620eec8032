// The media editor, driven through its real widgets against a catalogue of its own.
#include "platform/rtl/datetime.h"
#include "platform/vcl/application.h"
#include "platform/vcl/datetimepicker.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/labelededit.h"
#include "store/db_access.h"
#include "store/media.h"
#include "tests/store/catalogue.h"
#include "tests/support/dialog_driver.h"
#include "ui/medium_frm.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

using testdb::Catalogue;

namespace {

// Answers every message box with OK and notes "<title>: <text>".
class Boxes {
public:
    // Registers eight handlers with its own driver; each one records a message box as its title,
    // ": " and its text, records any other window by its class name, and then accepts the window.
    // A test that opens more than eight dialogs while the object lives gets no record for the
    // rest.
    Boxes()
    {
        for (int i = 0; i < 8; ++i)
            driver_.then([this](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                // Windows that are not message boxes are recorded by class name. An unexpected
                // dialog then still shows up in seen and fails a comparison against the expected
                // list.
                seen << (box ? box->windowTitle() + QStringLiteral(": ") + box->text()
                             : QString::fromLatin1(w->metaObject()->className()));
                DialogDriver::Accept(w);
            });
    }
    // Dialogs appear here in the order they were shown. Tests compare the whole list, so an empty
    // list asserts that no dialog appeared at all.
    QStringList seen;

private:
    // Declared after seen, so it is destroyed before seen. The handlers capture this and append to
    // seen, so seen outlives every handler that writes to it.
    DialogDriver driver_;
};

// Inserts one row per name, in list order. The tests rely on the rows getting keys 1, 2, … in that
// order: seeding "Roman" then "Krimi" gives Roman key 1 and Krimi key 2, as
// fillsListsWithParallelKeys expects. Only the value is escaped, after conversion to AnsiString
// bytes; the table and column are pasted in as given.
void seed(Catalogue& cat, const char* table, const char* column, const QStringList& names)
{
    for (const QString& name : names)
        cat.sql().exec(std::string("INSERT INTO ") + table + " (" + column + ") VALUES ('" +
                       cat.sql().escape(AnsiString(name).bytes()) + "')");
}

// One location, type and category, and the medium with key 1.
void seedMedium(Catalogue& cat)
{
    // The medium row below refers to key 1 in each of these three tables, so these inserts must
    // run first.
    seed(cat, "standort", "ort", {"Keller"});
    seed(cat, "mediumtyp", "typ", {"Buch"});
    seed(cat, "kategorie", "name", {"Roman"});
    // Uses key 1 for type, category and location, which are the rows seeded just above. This row
    // becomes medium_pk 1, the key the receipt test loads.
    cat.sql().exec(
        "INSERT INTO medium (titel, typ_fk, kategorie_fk, ort_fk) VALUES ('T', 1, 1, 1)");
}

// Switches foreign key checks off on this connection first, so a table that medium refers to can
// still be dropped. The checks stay off for the rest of the catalogue's session. Callers use this
// to make the editor's next read or write of that table fail.
void dropTable(Catalogue& cat, const std::string& table)
{
    cat.sql().exec("SET FOREIGN_KEY_CHECKS = 0");
    cat.sql().exec("DROP TABLE " + table);
}

// Returns the item texts in display order; an empty combo box gives an empty list.
QStringList entries(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// Shows the editor as the active window, the focus where the show handler put it.
bool open(Tfrm_medium& frm)
{
    // Fails, rather than waits forever, if the window never becomes active. It also fails when the
    // focus is anywhere but edt_name, so every test that opens the editor also checks where the
    // show handler puts the focus.
    frm.show();
    QApplication::setActiveWindow(&frm);
    return QTest::qWaitForWindowActive(&frm) && frm.edt_name->hasFocus();
}

// Sends one key event per character so that each keystroke raises its own change, which
// periodTyping samples after every key. A '\b' in the script becomes Backspace, so data rows can
// spell out deletions.
void typeInto(QWidget* edit, const QString& keys)
{
    edit->setFocus();
    for (QChar c : keys)
        if (c == u'\b')
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, QString(c));
}

// Selecting everything and deleting it before typing leaves exactly the given text. An empty text
// therefore leaves the edit empty rather than keeping the old entry.
void replaceText(QComboBox* list, const QString& text)
{
    list->setFocus();
    list->lineEdit()->selectAll();
    QTest::keyClick(list->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(list->lineEdit(), text);
}

// A keyword request as the test's help handler notes it.
QString keyword(const char* text)
{
    // Builds the same form that the OnHelp handler in initTestCase records for non-context
    // requests, so data rows can be compared with requests directly.
    return QStringLiteral("keyword ") + QString::fromUtf8(text);
}

// The background a field is drawn with, beside its text.
QColor background(QWidget* field)
{
    // Samples one pixel 5 from the right edge, at mid-height. Tests compare this colour between
    // two fields, never against a fixed colour, so they do not depend on the widget style in use.
    return field->grab().toImage().pixelColor(field->width() - 5, field->height() / 2);
}

double returnOffset(const Tfrm_medium& frm)
{
    // Serial day values subtract to a whole number of days. For example, a loan date of kDay
    // (43900) and a return date of 43914 give 14.
    return frm.dat_ende->GetDate().Val - frm.dat_datum->GetDate().Val;
}

// 10 March 2020, as a constant: EncodeDate is not ready before main.
const TDateTime kDay(43900);

} // namespace

// All slots share one TApplication, whose exception and help handlers feed errors and requests.
// Each test builds its own Catalogue and its own editor, so no database state or widget state
// carries over between tests.
class TestMediumFrm : public QObject {
    Q_OBJECT
    std::unique_ptr<TApplication> app;
    QStringList errors;   // what reached the application's error handler
    QStringList requests; // help requests: "context N" or "keyword <text>"

private slots:
    // Runs once, before any test. Exceptions reaching the application are only recorded, so a test
    // asserts on errors instead of seeing an error dialog.
    void initTestCase()
    {
        app = std::make_unique<TApplication>();
        app->OnException = [this](QObject*, const Exception& e) { errors << e.Message; };
        app->OnHelp = [this](quint16 command, qint64 data, bool& callHelp) {
            // With callHelp false no help viewer is started; the request is only recorded.
            callHelp = false;
            // A HELP_CONTEXT command is recorded with its number as "context N"; any other command
            // is recorded through HelpRequestKeyword(data) as "keyword <text>".
            requests << (command == HELP_CONTEXT
                             ? QStringLiteral("context %1").arg(data)
                             : QStringLiteral("keyword ") + HelpRequestKeyword(data));
            return false;
        };
    }
    // QtTest calls this before every test function and before every data row, so records from one
    // case never show up in the next.
    void init()
    {
        errors.clear();
        requests.clear();
    }

    // The constructor alone fills the three combo boxes and their key vectors; start_in is what
    // selects an entry.
    void fillsListsWithParallelKeys()
    {
        Catalogue cat("frm_fill");
        // mediumtyp is left empty on purpose, to show what an empty table produces.
        seed(cat, "kategorie", "name", {"Roman", "Krimi"});
        seed(cat, "standort", "ort", {"Keller"});
        Tfrm_medium frm(nullptr);
        // Ordered by name, keys alongside; an empty table gives one empty entry with key 0.
        QCOMPARE(entries(frm.cbo_typ), QStringList({""}));
        QCOMPARE(frm.typ_keys, std::vector<int>({0}));
        QCOMPARE(entries(frm.cbo_kategorie), QStringList({"Krimi", "Roman"}));
        // Sorted by name, Krimi (key 2) comes before Roman (key 1). Index i of the combo box and
        // index i of the key vector always describe the same row.
        QCOMPARE(frm.kategorie_keys, std::vector<int>({2, 1}));
        QCOMPARE(entries(frm.cbo_standort), QStringList({"Keller"}));
        QCOMPARE(frm.standort_keys, std::vector<int>({1}));
        // Nothing is selected until a mode is started.
        for (QComboBox* list : {frm.cbo_typ, frm.cbo_kategorie, frm.cbo_standort})
            QCOMPARE(list->currentIndex(), -1);

        // Starting new mode selects the first entry of each list, including the single empty entry
        // of cbo_typ.
        frm.start_in();
        for (QComboBox* list : {frm.cbo_typ, frm.cbo_kategorie, frm.cbo_standort})
            QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(frm.cbo_kategorie->currentText(), QStringLiteral("Krimi"));
        QVERIFY(errors.isEmpty());
    }

    // Dropping kategorie makes its read fail in the constructor. mediumtyp is read before
    // kategorie and stays filled; standort, which comes after, is never read.
    void failedReadKeepsWhatWasFilled()
    {
        Catalogue cat("frm_failfill");
        seed(cat, "mediumtyp", "typ", {"Buch", "DVD"});
        seed(cat, "standort", "ort", {"Keller"});
        dropTable(cat, "kategorie");
        // Must exist before the editor is built, because the error box is shown from inside the
        // constructor.
        Boxes boxes;
        Tfrm_medium frm(nullptr);
        // Exactly one box: the failure stops the filling, so there is no second box for standort.
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY2(boxes.seen[0].startsWith("Fehler: ") &&
                     boxes.seen[0].endsWith(QString::fromUtf8(
                         ". Kategorie Daten können nicht gelesen werden. Comboboxen können "
                         "nicht aufgebaut werden.")),
                 qPrintable(boxes.seen[0]));
        QCOMPARE(entries(frm.cbo_typ), QStringList({"Buch", "DVD"}));
        QCOMPARE(frm.cbo_kategorie->count(), 0);
        QCOMPARE(frm.cbo_standort->count(), 0);
        QVERIFY(frm.standort_keys.empty());
        // The half-filled editor can still be started and shown, and no exception reaches the
        // application.
        frm.start_in();
        QVERIFY(open(frm));
        QVERIFY(errors.isEmpty());
    }

    // Index which selects standort, typ or kategorie, in the same order as the masters, lists,
    // buttons and keys arrays in addEntry. Here stored is the initial rows, typed is what goes
    // into the combo box, and rebuilt and selected describe the list after the click.
    void addEntry_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("upperCase"); // the server stores another name than typed
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rebuilt");
        QTest::addColumn<int>("selected");

        const char* tables[] = {"standort", "typ", "kategorie"};
        for (int which = 0; which < 3; ++which) {
            const auto row = [&](const char* name) {
                // Names the row "<table> <case>" and fills in which. It returns the row's address
                // so the chained << can add the remaining columns.
                return &(QTest::addRow("%s %s", tables[which], name) << which);
            };
            *row("twice") << QStringList({"Archiv", "Keller"}) << false << "Keller"
                          << QStringList({"Archiv", "Keller", "Keller"}) << 2;
            *row("empty text") << QStringList({"", "Keller"}) << false << ""
                               << QStringList({"", "", "Keller"}) << 1;
            *row("new name") << QStringList({"Archiv", "Zelt"}) << false << "Keller"
                             << QStringList({"Archiv", "Keller", "Zelt"}) << 1;
            *row("stored differs") << QStringList({"Archiv", "Keller"}) << true << "neu"
                                   << QStringList({"Archiv", "Keller", "NEU"}) << 0;
        }
    }
    void addEntry()
    {
        QFETCH(int, which);
        QFETCH(QStringList, stored);
        QFETCH(bool, upperCase);
        QFETCH(QString, typed);
        QFETCH(QStringList, rebuilt);
        QFETCH(int, selected);
        // Describes each master table: its key column, the name column the combo box shows, and
        // the information text shown after a successful add.
        struct Master {
            const char* table;
            const char* key;
            const char* column;
            const char* message;
        };
        // Kept in the same order as the lists, buttons and keys arrays below, since all four are
        // indexed by which.
        const Master masters[] = {
            {"standort", "standort_pk", "ort", "Standort wurde erfolgreich angefügt"},
            {"mediumtyp", "mediumtyp_pk", "typ", "Mediumtyp wurde erfolgreich angefügt"},
            {"kategorie", "kategorie_pk", "name", "Kategorie wurde erfolgreich angefügt"},
        };
        const Master& m = masters[which];

        Catalogue cat("frm_add");
        seed(cat, m.table, m.column, stored);
        // Makes the server store an upper-case name, so the name read back differs from the one
        // typed.
        if (upperCase)
            cat.sql().exec(std::string("CREATE TRIGGER upper_name BEFORE INSERT ON ") + m.table +
                           " FOR EACH ROW SET NEW." + m.column + " = UPPER(NEW." + m.column + ")");
        Tfrm_medium frm(nullptr);
        frm.start_update();
        QVERIFY(open(frm));
        QComboBox* const lists[] = {frm.cbo_standort, frm.cbo_typ, frm.cbo_kategorie};
        QPushButton* const buttons[] = {frm.btn_eingabe_ort, frm.btn_eingabe_typ,
                                        frm.btn_eingabe_kat};
        const std::vector<int>* const keys[] = {&frm.standort_keys, &frm.typ_keys,
                                                &frm.kategorie_keys};
        QComboBox* list = lists[which];

        // Created after open, so it records only the dialogs the click raises.
        Boxes boxes;
        replaceText(list, typed);
        QTest::mouseClick(buttons[which], Qt::LeftButton);

        // Exactly one information box, and no error box, marks a successful add.
        QCOMPARE(boxes.seen, QStringList({"Information: " + QString::fromUtf8(m.message)}));
        QCOMPARE(entries(list), rebuilt);
        QCOMPARE(list->currentIndex(), selected);
        QCOMPARE(list->currentText(), rebuilt[selected]);
        // Every entry still belongs to the key beside it.
        QCOMPARE(keys[which]->size(), std::size_t(rebuilt.size()));
        for (int i = 0; i < rebuilt.size(); ++i)
            QCOMPARE(QString::fromStdString(cat.sql().value(
                         std::string("SELECT ") + m.column + " FROM " + m.table + " WHERE " +
                         m.key + " = " + std::to_string((*keys[which])[i]))),
                     rebuilt[i]);
        QVERIFY(errors.isEmpty());
    }

    // The table is dropped after the editor is open, so the lists are filled and only the insert
    // fails.
    void addEntryFailureReachesHandler()
    {
        Catalogue cat("frm_addfail");
        seed(cat, "mediumtyp", "typ", {"Buch"});
        Tfrm_medium frm(nullptr);
        frm.start_in();
        QVERIFY(open(frm));
        dropTable(cat, "mediumtyp");
        Boxes boxes;
        QTest::mouseClick(frm.btn_eingabe_typ, Qt::LeftButton);
        // The failure goes to the application's exception handler rather than to a message box.
        // That is why boxes stays empty below.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].endsWith(
                     QString::fromUtf8(". Neuer Typ kann nicht in die DB geschrieben werden")),
                 qPrintable(errors[0]));
        QVERIFY(boxes.seen.isEmpty());
        // A failed add leaves the list and its keys exactly as they were filled.
        QCOMPARE(entries(frm.cbo_typ), QStringList({"Buch"}));
        QCOMPARE(frm.typ_keys, std::vector<int>({1}));
    }

    // Typing computes the return date whenever the text is a whole number and says nothing
    // while it is none: what the field holds is checked where the period is used.
    void periodTyping_data()
    {
        QTest::addColumn<QString>("keys"); // \b is the backspace key
        QTest::addColumn<QList<double>>("offsets");
        // One offset per keystroke. In "delete to empty", the return date from "1" stays in place
        // once the field is emptied.
        QTest::newRow("1 then 12") << "12" << QList<double>{1, 12};
        QTest::newRow("delete to empty") << "12\b\b" << QList<double>{1, 12, 1, 1};
        // A return date before the loan date is never shown.
        QTest::newRow("negative") << "-5" << QList<double>{0, 0};
        // After "3x" the field is no whole number, so the date computed from "3" stays.
        QTest::newRow("letter") << "3x" << QList<double>{3, 3};
        // The seventh digit would put the return date past the calendar's end, so the date
        // computed from "300000" stays.
        QTest::newRow("beyond the calendar")
            << "3000000" << QList<double>{3, 30, 300, 3000, 30000, 300000, 300000};
    }
    // Both dates start at kDay, so the offset starts at 0. The loan page is made current so
    // edt_tage is visible and can take the focus.
    void periodTyping()
    {
        QFETCH(QString, keys);
        QFETCH(QList<double>, offsets);
        Catalogue cat("frm_period");
        Tfrm_medium frm(nullptr);
        frm.start_update();
        QVERIFY(open(frm));
        frm.dat_datum->SetDate(kDay);
        frm.dat_ende->SetDate(kDay);
        frm.tab_medium->setCurrentWidget(frm.tab_auslei);
        // Catches any dialog, so the empty comparison below proves that typing raises none.
        Boxes boxes;
        QList<double> seen;
        for (QChar key : keys) {
            typeInto(frm.edt_tage, QString(key));
            seen << returnOffset(frm);
        }
        QCOMPARE(seen, offsets);
        // Typing a period moves only the return date, never the loan date.
        QCOMPARE(frm.dat_datum->GetDate().Val, kDay.Val);
        QCOMPARE(boxes.seen, QStringList());
        QVERIFY(errors.isEmpty());
    }

    void periodButtonsComputeOnlyOnChange()
    {
        Catalogue cat("frm_buttons");
        Tfrm_medium frm(nullptr);
        frm.start_update();
        QVERIFY(open(frm));
        frm.tab_medium->setCurrentWidget(frm.tab_auslei);
        frm.dat_datum->SetDate(kDay);
        // The button writes "30" into edt_tage and computes the return date from the loan date:
        // kDay + 30.
        QTest::mouseClick(frm.btn_drei, Qt::LeftButton);
        QCOMPARE(frm.edt_tage->text(), QStringLiteral("30"));
        QCOMPARE(returnOffset(frm), 30.0);

        // Picking another loan date (one day on, by the keyboard) leaves the return date.
        frm.dat_datum->setFocus();
        // Selecting the day section makes the Up key add exactly one day, to kDay + 1.
        frm.dat_datum->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(frm.dat_datum, Qt::Key_Up);
        QCOMPARE(frm.dat_datum->GetDate().Val, kDay.Val + 1);
        // Changing the loan date does not recompute the return date, so it stays at kDay + 30.
        QCOMPARE(frm.dat_ende->GetDate().Val, kDay.Val + 30);
        // "30" again is no change; "60" computes from the loan date as it is now.
        QTest::mouseClick(frm.btn_drei, Qt::LeftButton);
        // The text is already "30", so no change is raised and the return date keeps kDay + 30
        // although the loan date has moved.
        QCOMPARE(frm.dat_ende->GetDate().Val, kDay.Val + 30);
        QTest::mouseClick(frm.neun, Qt::LeftButton);
        QCOMPARE(frm.edt_tage->text(), QStringLiteral("90"));
        // A changed period computes from the current loan date: kDay + 1 + 90.
        QCOMPARE(frm.dat_ende->GetDate().Val, kDay.Val + 1 + 90);
        QTest::mouseClick(frm.btn_sechs, Qt::LeftButton);
        QCOMPARE(frm.dat_ende->GetDate().Val, kDay.Val + 1 + 60);
        QVERIFY(errors.isEmpty());
    }

    // start_in empties the fields that were filled beforehand, locks the loan fields and resets
    // both dates. The period buttons, however, still write the period and move the return date.
    void newModeLocksTheLoanButNotItsButtons()
    {
        Catalogue cat("frm_newmode");
        Tfrm_medium frm(nullptr);
        // Filled before start_in to show that start_in clears them.
        frm.edt_name->setText("alt");
        frm.mem_stichwort->setPlainText("alt");
        frm.start_in();
        QVERIFY(open(frm));
        QVERIFY(frm.edt_name->text().isEmpty());
        QVERIFY(frm.mem_stichwort->toPlainText().isEmpty());
        QVERIFY(frm.edt_auslei->isReadOnly());
        QVERIFY(frm.edt_tage->isReadOnly());
        // They look it: not drawn as the fields that take typing.
        QVERIFY(background(frm.edt_auslei) != background(frm.edt_name));
        // The two locked fields share one background, and it differs from the background of an
        // editable field.
        QCOMPARE(background(frm.edt_tage), background(frm.edt_auslei));
        QVERIFY(!frm.dat_datum->isEnabled());
        QVERIFY(!frm.dat_ende->isEnabled());
        // New mode sets the return date to the fixed value EncodeDate(2018, 2, 7) and the loan
        // date to today.
        QCOMPARE(frm.dat_ende->GetDate().Val, EncodeDate(2018, 2, 7).Val);
        QCOMPARE(frm.dat_datum->GetDate().Val, Today().Val);
        frm.tab_medium->setCurrentWidget(frm.tab_auslei);
        typeInto(frm.edt_tage, "5");
        // edt_tage is read-only, so the key leaves it empty.
        QVERIFY(frm.edt_tage->text().isEmpty());

        // "Heute" without a period: the loan date is set; the locked period, which new mode
        // does not store, is nothing the user could mend and brings no message.
        frm.dat_datum->SetDate(kDay);
        {
            // Scoped so that it records only the dialogs raised by this one click.
            Boxes boxes;
            QTest::mouseClick(frm.btn_heute, Qt::LeftButton);
            QCOMPARE(boxes.seen, QStringList());
        }
        QCOMPARE(frm.dat_datum->GetDate().Val, Today().Val);
        QVERIFY(errors.isEmpty());
        // With no period, the return date is left as it was.
        QCOMPARE(frm.dat_ende->GetDate().Val, EncodeDate(2018, 2, 7).Val);

        // Works even though edt_tage is read-only: "60" is written and the return date becomes
        // today + 60.
        QTest::mouseClick(frm.btn_sechs, Qt::LeftButton);
        QCOMPARE(frm.edt_tage->text(), QStringLiteral("60"));
        QCOMPARE(frm.dat_ende->GetDate().Val, Today().Val + 60);
        // Moving the loan date away first shows that btn_heute sets it back to today and
        // recomputes the return date from the period 60.
        frm.dat_datum->SetDate(kDay);
        QTest::mouseClick(frm.btn_heute, Qt::LeftButton);
        QCOMPARE(frm.dat_datum->GetDate().Val, Today().Val);
        QCOMPARE(frm.dat_ende->GetDate().Val, Today().Val + 60);

        // Clears earlier records so the comparison below sees only what this click raises.
        errors.clear();
        QTest::mouseClick(frm.btn_quitung, Qt::LeftButton);
        // In new mode the receipt is refused with an exception that reaches the application
        // handler.
        QCOMPARE(errors,
                 QStringList({QString::fromUtf8("Daten müssen zuerst gespeichert werden")}));
    }

    void editModeShowsTodayOverTheStoredDate()
    {
        Catalogue cat("frm_editmode");
        Tfrm_medium frm(nullptr);
        frm.start_update();
        // Setting the period before showing computes the return date as kDay + 14, so the
        // assertion below shows it was computed.
        frm.dat_datum->SetDate(kDay);
        frm.edt_tage->setText("14");
        QCOMPARE(frm.dat_ende->GetDate().Val, kDay.Val + 14);
        QVERIFY(open(frm));
        // Showing replaces the loan date with today but leaves the return date at kDay + 14. The
        // two no longer differ by the period unless today is kDay.
        QCOMPARE(frm.dat_datum->GetDate().Val, Today().Val);
        QCOMPARE(frm.dat_ende->GetDate().Val, kDay.Val + 14);
        QVERIFY(!frm.edt_auslei->isReadOnly() && !frm.edt_tage->isReadOnly());
        // In edit mode the loan fields are editable and drawn like edt_name.
        QCOMPARE(background(frm.edt_auslei), background(frm.edt_name));
        QCOMPARE(background(frm.edt_tage), background(frm.edt_name));
        QVERIFY(frm.dat_datum->isEnabled() && frm.dat_ende->isEnabled());
    }

    // A field takes no more than the medium keeps, typed or pasted: each character is one
    // byte of the stored text, an umlaut too, and a loan date before 2 January 1900 is not
    // taken. What the fields hold then passes the medium's own checks.
    void fieldsHoldWhatTheMediumKeeps_data()
    {
        // Each field is named by its object name, which findChild looks up. A limit of 0 marks the
        // loan date, which takes the date branch instead of the length checks.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("limit");
        QTest::newRow("title") << "edt_name" << 200;
        QTest::newRow("author") << "edt_autor" << 100;
        QTest::newRow("year") << "edt_jahr" << 30;
        QTest::newRow("ISBN, the width of its column") << "edt_isbn" << 50;
        QTest::newRow("borrower") << "edt_auslei" << 150;
        QTest::newRow("loan date") << "dat_datum" << 0;
    }
    void fieldsHoldWhatTheMediumKeeps()
    {
        QFETCH(QString, field);
        QFETCH(int, limit);
        Catalogue cat("frm_limits");
        Tfrm_medium frm(nullptr);
        frm.start_update();
        // The period as the creator writes it in edit mode; the date is left through it.
        frm.edt_tage->setText("0");
        QVERIFY(open(frm));
        // A misspelt object name makes the QVERIFY below fail instead of crashing.
        auto* w = frm.findChild<QWidget*>(field);
        QVERIFY(w);
        // Shows the page that holds the field so it can take the focus and the key events.
        for (QWidget* page : {frm.tab_titel, frm.tab_auslei})
            if (page->isAncestorOf(w))
                frm.tab_medium->setCurrentWidget(page);
        Media medium;
        // Runs the setters and turns a thrown Exception into false. The message is logged as a
        // warning, so a failure shows which check refused the value.
        const auto accepted = [](const std::function<void()>& set) {
            try {
                set();
                return true;
            } catch (const Exception& e) {
                qWarning("%s", qPrintable(e.Message));
                return false;
            }
        };
        if (w == frm.dat_datum) {
            // Types each date into the editor and then tabs away so the editor commits it. The
            // last two lie before 2 January 1900. Whatever the editor holds afterwards must pass
            // set_datum, so a refused date has to leave an earlier, acceptable one in place.
            for (const char* typed : {"02011900", "01011900", "31121899"}) {
                frm.dat_datum->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(frm.dat_datum, typed);
                frm.edt_tage->setFocus(Qt::TabFocusReason);
                QVERIFY2(accepted([&] { medium.set_datum(frm.dat_datum->GetDate()); }), typed);
            }
            QVERIFY(errors.isEmpty());
            return;
        }
        auto* edit = qobject_cast<QLineEdit*>(w);
        edit->setFocus();
        // Sixteen presses beyond the limit prove that input stops. Each 'ä' is one byte in the
        // AnsiString, so a limit of 200 means 200 stored bytes.
        for (int i = 0; i < limit + 16; ++i)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(u'\u00e4'), {});
        QCOMPARE(AnsiString(edit->text()).Length(), limit);
        // Pasting limit + 10 characters over the whole selection must leave exactly limit
        // characters, so pasting is cut to the limit too.
        QGuiApplication::clipboard()->setText(QString(limit + 10, u'x'));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString(limit, u'x'));
        // The field's text goes to its own setter and the others get an empty AnsiString. edt_isbn
        // matches none of them, so that row checks only the lengths above.
        const AnsiString text(edit->text());
        QVERIFY(accepted([&] {
            medium.set_titel(w == frm.edt_name ? text : AnsiString());
            medium.set_autor(w == frm.edt_autor ? text : AnsiString());
            medium.set_jahr(w == frm.edt_jahr ? text : AnsiString());
            medium.set_auslei(w == frm.edt_auslei ? text : AnsiString());
        }));
    }

    // The receipt stores the loan as OK would, through OK's store operation, and only then
    // prints; Abbrechen afterwards leaves it stored. A period that OK refuses is refused with
    // OK's message, on the loan page, and nothing is stored or printed. Another computer's
    // loan change since the editor opened is asked about first: "Nein" stores and prints
    // nothing.
    void receipt_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("other"); // another computer's borrower meanwhile
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message"); // the refusal or the question's start
        QTest::addColumn<std::string>("stored");
        // The refusal for a period that is no whole number. Each row puts the quoted period in
        // front of it.
        const QString whole = QStringLiteral(" is not a valid integer value. Es werden nur ganze "
                                             "Zahlen erlaubt");
        const QString range = QString::fromUtf8(
            "Als Ausleihfrist sind ganze Zahlen von 0 bis 2914565 Tage erlaubt, damit das "
            "Rückgabedatum spätestens auf den 31.12.9999 fällt.");
        const QString question = QString::fromUtf8(
            "Das Medium mit Schlüssel 1 wurde inzwischen an einem anderen PC geändert: "
            "Ausgeliehen an.");
        // The borrower in the byte form of the stored column, which is how loan() returns it.
        const std::string jurg = AnsiString(QString::fromUtf8("Jürg")).bytes();
        // An empty borrower followed by a NULL date and a NULL period, as loan() formats them.
        const std::string none = "|<NULL>|<NULL>";
        // A stored loan reads "Jürg|10.03.2020|14": kDay as the loan date and 14 days. Rows that
        // expect this date also expect the print dialog.
        QTest::newRow("14 days") << "14"
                                 << ""
                                 << ""
                                 << "" << jurg + "|10.03.2020|14";
        QTest::newRow("no whole number") << "abc"
                                         << ""
                                         << ""
                                         << "'abc'" + whole << none;
        QTest::newRow("empty period") << ""
                                      << ""
                                      << ""
                                      << "''" + whole << none;
        QTest::newRow("below 0") << "-5"
                                 << ""
                                 << "" << range << none;
        QTest::newRow("beyond 31.12.9999") << "3000000"
                                           << ""
                                           << "" << range << none;
        QTest::newRow("another computer's loan, Ja")
            << "14"
            << "Bernd"
            << "&Ja" << question << jurg + "|10.03.2020|14";
        // "Nein" keeps the other computer's borrower and stores no date and no period.
        QTest::newRow("another computer's loan, Nein") << "14"
                                                       << "Bernd"
                                                       << "&Nein" << question << "Bernd" + none;
    }
    // Runs the editor modally. The first handler works inside it; later handlers answer the
    // message box and the print dialog, if those rows expect them. The loan read back from the
    // database decides the outcome.
    void receipt()
    {
        QFETCH(QString, period);
        QFETCH(QString, other);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QFETCH(std::string, stored);
        Catalogue cat("frm_receipt");
        seedMedium(cat);
        Tfrm_medium frm(nullptr);
        frm.start_update();
        // Sets up the state the editor holds after loading medium 1. loaded is the snapshot that a
        // change made meanwhile on another computer is compared against.
        frm.edt_pk->setText("1");
        frm.loaded = Db_access().get_medium(1);
        frm.edt_auslei->setText(QString::fromUtf8("Jürg"));
        frm.edt_tage->setText(period);
        // Reads the stored loan of medium 1 as "borrower|dd.mm.yyyy|days".
        const auto loan = [&] {
            const auto rows = cat.sql().rows(
                "SELECT concat_ws('|', coalesce(ausgeliehen, ''), coalesce(DATE_FORMAT(datum, "
                "'%d.%m.%Y'), '<NULL>'), coalesce(tage, '<NULL>')) FROM medium WHERE "
                "medium_pk = 1");
            return rows.at(0).at(0);
        };

        // dialogs collects the print dialog's class name, boxes the message texts, and kept
        // whether the click left the editor's fields and page as they were.
        QStringList dialogs, boxes;
        bool kept = true;
        // Handlers are used in the order they are added: first the editor, then a message box if
        // one is expected, then the print dialog if a loan is expected to be stored.
        DialogDriver driver;
        driver.then([&](QWidget* editor) {
            QCOMPARE(editor, &frm);
            frm.tab_medium->setCurrentWidget(frm.tab_auslei);
            // Set after showing, because showing in edit mode replaces the loan date with today.
            frm.dat_datum->SetDate(kDay);
            // Changes the row after loaded was taken, just as another computer would.
            if (!other.isEmpty())
                cat.sql().exec("UPDATE medium SET ausgeliehen = '" + other.toStdString() +
                               "' WHERE medium_pk = 1");
            QTest::mouseClick(frm.btn_quitung, Qt::LeftButton);
            // Holds in every row: refused, declined or stored, the click keeps the period, the
            // borrower and the loan page.
            kept = frm.edt_tage->text() == period &&
                   frm.edt_auslei->text() == QString::fromUtf8("Jürg") &&
                   frm.tab_medium->currentWidget() == frm.tab_auslei;
            // Abbrechen ends ShowModal with mrCancel. Anything already stored must survive it.
            QTest::mouseClick(frm.btn_cansle, Qt::LeftButton);
        });
        if (!message.isEmpty())
            driver.then([&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box);
                boxes << box->text();
                // Clicks the button whose text matches answer. When answer is empty, it clicks the
                // first button.
                for (QAbstractButton* b : box->buttons())
                    if (answer.isEmpty() || b->text() == answer)
                        return QTest::mouseClick(b, Qt::LeftButton);
            });
        // A print dialog is expected only when the loan is stored with its date. It is rejected,
        // so nothing is printed.
        if (stored.find("10.03.2020") != std::string::npos)
            driver.then([&](QWidget* print) {
                dialogs << QString::fromLatin1(print->metaObject()->className());
                DialogDriver::Reject(print);
            });
        QCOMPARE(frm.ShowModal(), int(mrCancel));
        // Dialogs that no handler expected are reported by name.
        QVERIFY2(driver.Unexpected.isEmpty(), qPrintable(driver.Unexpected.join(", ")));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(", ")));
        QCOMPARE(boxes.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(boxes[0].startsWith(message), qPrintable(boxes[0]));
        QCOMPARE(dialogs.size(), stored.find("10.03.2020") != std::string::npos ? 1 : 0);
        QVERIFY(kept);
        // The database decides the outcome: the stored loan, or the untouched row.
        QCOMPARE(loan(), stored);
    }

    // action selects a case in flags. The three booleans are the expected data_changed,
    // keywords_changed and loan_changed.
    void flags_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("data");
        QTest::addColumn<bool>("keywords");
        QTest::addColumn<bool>("loan");
        QTest::newRow("shown, nothing done") << 0 << false << false << false;
        QTest::newRow("tab from title to author") << 1 << true << false << false;
        QTest::newRow("into the borrower") << 2 << true << false << true;
        QTest::newRow("into the loan date") << 3 << true << false << true;
        QTest::newRow("through the keywords") << 4 << true << true << false;
        QTest::newRow("location picked, focus kept") << 5 << true << false << false;
        QTest::newRow("description typed") << 6 << true << false << false;
        QTest::newRow("message box over the title") << 7 << false << false << false;
        QTest::newRow("title typed, Enter for OK") << 8 << true << false << false;
        QTest::newRow("keywords typed, OK clicked") << 9 << true << true << false;
        // The page hands the focus to the borrower field by itself: no loan entered yet.
        QTest::newRow("loan page by its tab") << 10 << true << false << false;
        // Two Ctrl+Tab presses from the title page reach the loan page.
        QTest::newRow("loan page by the keyboard") << 11 << true << false << false;
        QTest::newRow("loan page, a borrower typed") << 12 << true << false << true;
        QTest::newRow("loan page, Backtab, Tab") << 13 << true << false << true;
    }
    void flags()
    {
        QFETCH(int, action);
        QFETCH(bool, data);
        QFETCH(bool, keywords);
        QFETCH(bool, loan);
        Catalogue cat("frm_flags");
        seed(cat, "standort", "ort", {"Archiv", "Keller"});
        Tfrm_medium frm(nullptr);
        frm.start_update();
        // What the creator writes raises change events; showing clears the flags again.
        frm.cbo_standort->setEditText("Keller");
        frm.mem_beschrieb->setPlainText("Zeile");
        frm.edt_tage->setText("0");
        QVERIFY(frm.data_changed);
        QVERIFY(open(frm));

        // Clicks 5 pixels inside the control on its page and checks that it now has the focus.
        const auto clickInto = [&](QWidget* page, QWidget* control) {
            frm.tab_medium->setCurrentWidget(page);
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5));
            QVERIFY(control->hasFocus());
        };
        switch (action) {
        case 1:
            QTest::keyClick(frm.edt_name, Qt::Key_Tab);
            QVERIFY(frm.edt_autor->hasFocus());
            break;
        case 2:
            clickInto(frm.tab_auslei, frm.edt_auslei);
            break;
        case 3:
            clickInto(frm.tab_auslei, frm.dat_datum);
            break;
        case 4:
            clickInto(frm.tab_titel, frm.mem_stichwort);
            QTest::keyClick(frm.mem_stichwort, Qt::Key_Tab);
            QVERIFY(!frm.mem_stichwort->hasFocus());
            break;
        case 5:
            // Picking an entry sets data_changed although the focus stays on edt_name.
            frm.cbo_standort->setCurrentIndex(0);
            QVERIFY(frm.edt_name->hasFocus());
            break;
        case 6:
            clickInto(frm.tab_beschrieb, frm.mem_beschrieb);
            QTest::keyClicks(frm.mem_beschrieb, "x");
            break;
        case 7: {
            // Another window taking the focus for a while is no exit from the field.
            Boxes boxes;
            // The Boxes above answer this modal box. The focus then returns to edt_name and no
            // flag may be set.
            MessageDlg("Hinweis", mtInformation, {mbOK}, 0);
            QCOMPARE(boxes.seen.size(), 1);
            QApplication::setActiveWindow(&frm);
            QTRY_VERIFY(frm.edt_name->hasFocus());
            break;
        }
        case 8:
            // The focus never leaves the title: OK through Enter counts it as left.
            QTest::keyClicks(frm.edt_name, "Neu");
            // Return triggers OK and the editor hides. data_changed is set though the focus stayed
            // in the title.
            QTest::keyClick(frm.edt_name, Qt::Key_Return);
            QVERIFY(!frm.isVisible());
            break;
        case 9:
            clickInto(frm.tab_titel, frm.mem_stichwort);
            QTest::keyClicks(frm.mem_stichwort, "Wort");
            QTest::mouseClick(frm.btn_ok, Qt::LeftButton);
            QVERIFY(!frm.isVisible());
            break;
        case 10:
        case 12:
        case 13: {
            QTabBar* tabs = frm.tab_medium->tabBar();
            // Tab index 2 is the loan page. Compare case 10, where the page hands the focus to
            // edt_auslei, with case 13, where the user leaves and re-enters it: only the user's
            // entry sets loan_changed.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            QCOMPARE(frm.tab_medium->currentWidget(), frm.tab_auslei);
            QVERIFY(frm.edt_auslei->hasFocus());
            if (action == 12)
                QTest::keyClicks(frm.edt_auslei, "Anna");
            if (action == 13) {
                // Backtab and then Tab on whatever now has the focus brings it back to edt_auslei.
                QTest::keyClick(frm.edt_auslei, Qt::Key_Backtab);
                QVERIFY(!frm.edt_auslei->hasFocus());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QVERIFY(frm.edt_auslei->hasFocus());
            }
            break;
        }
        case 11:
            QTest::keyClick(frm.edt_name, Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(frm.tab_medium->currentWidget(), frm.tab_auslei);
            QVERIFY(frm.edt_auslei->hasFocus());
            break;
        }
        // Checked after every action, including OK, which ends in the editor being hidden.
        QCOMPARE(frm.data_changed, data);
        QCOMPARE(frm.keywords_changed, keywords);
        QCOMPARE(frm.loan_changed, loan);
    }

    // how selects a case in the modalResult switch; result is the value ShowModal must return.
    void modalResult_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << 0 << int(mrOk);
        QTest::newRow("Enter") << 1 << int(mrOk);
        QTest::newRow("Abbrechen") << 2 << int(mrCancel);
        QTest::newRow("Escape") << 3 << int(mrCancel);
        QTest::newRow("close box") << 4 << int(mrCancel);
    }
    void modalResult()
    {
        QFETCH(int, how);
        QFETCH(int, result);
        Catalogue cat("frm_modal");
        Tfrm_medium frm(nullptr);
        frm.start_in();
        DialogDriver driver;
        // Runs once the editor is shown modally and ends the dialog in one of the five ways.
        driver.then([&](QWidget* editor) {
            QCOMPARE(editor, &frm);
            switch (how) {
            case 0:
                QTest::mouseClick(frm.btn_ok, Qt::LeftButton);
                break;
            case 1:
                QTest::keyClick(frm.edt_name, Qt::Key_Return);
                break;
            case 2:
                QTest::mouseClick(frm.btn_cansle, Qt::LeftButton);
                break;
            case 3:
                QTest::keyClick(frm.edt_name, Qt::Key_Escape);
                break;
            case 4:
                // Closing the window, as the close box does, ends the dialog with mrCancel.
                frm.close();
                break;
            }
        });
        QCOMPARE(frm.ShowModal(), result);
        QVERIFY(errors.isEmpty());
    }

    // The window's context is 104 or 105. edt_name and dat_datum ask for keywords. cbo_standort
    // and mem_beschrieb ask for context 105 even when the window's context is 104, and edt_tage
    // asks for 110. btn_help uses the window's context.
    void helpRequests_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("windowContext");
        QTest::addColumn<QString>("request");
        QTest::newRow("title") << "edt_name" << 104 << keyword("Titel eingeben");
        QTest::newRow("loan date") << "dat_datum" << 104 << keyword("Datum angeben");
        QTest::newRow("location") << "cbo_standort" << 104 << "context 105";
        QTest::newRow("description") << "mem_beschrieb" << 104 << "context 105";
        QTest::newRow("period") << "edt_tage" << 104 << "context 110";
        QTest::newRow("help button, new") << "btn_help" << 104 << "context 104";
        QTest::newRow("help button, edit") << "btn_help" << 105 << "context 105";
    }
    void helpRequests()
    {
        QFETCH(QString, control);
        QFETCH(int, windowContext);
        QFETCH(QString, request);
        Catalogue cat("frm_help");
        Tfrm_medium frm(nullptr);
        frm.start_update();
        // Sets the context that btn_help is expected to request.
        SetHelpContext(&frm, windowContext);
        QVERIFY(open(frm));
        auto* w = frm.findChild<QWidget*>(control);
        QVERIFY(w);
        if (w == frm.btn_help) {
            QTest::mouseClick(frm.btn_help, Qt::LeftButton);
        } else {
            // Shows the page that holds the control so it can take the focus.
            for (QWidget* page : {frm.tab_titel, frm.tab_beschrieb, frm.tab_auslei})
                if (page->isAncestorOf(w))
                    frm.tab_medium->setCurrentWidget(page);
            w->setFocus();
            // Sends F1 to the widget that actually holds the focus, which may be a child of the
            // control. A real keypress arrives the same way.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        }
        // Exactly one request per key or click.
        QCOMPARE(requests, QStringList({request}));
    }
};

// QtTest runs every private slot in declaration order, and each data-driven slot once per row.
QTEST_MAIN(TestMediumFrm)
#include "test_medium_frm.moc"
