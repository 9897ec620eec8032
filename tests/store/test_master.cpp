// The gateway's master-data operations: reads, inserts, and the tables of the dialogs.
#include "catalogue.h"
#include "tests/support/checks.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <utility>

using namespace testdb;

using testdb::Catalogue;
using testdb::Direct;
using Rows = std::vector<std::vector<std::string>>;
using Names = std::vector<AnsiString>;
using Keys = std::vector<int>;

namespace {

// Plain functions for the operations of the table below.
template <auto F> Names readOf(Db_access& db, Keys& keys)
{
    // Turns a member function given as a template argument into a plain function, so that Master
    // can hold one pointer type per operation for all three tables.
    return (db.*F)(keys);
}
template <auto F> int putOf(Db_access& db, AnsiString name)
{
    return (db.*F)(name);
}
// Used for both the opening and the closing operation.
template <auto F> void runOf(Db_access& db)
{
    (db.*F)();
}

// The three master tables with the operations and components that serve them.
struct Master {
    const char* table;
    const char* key;
    // The name column, which is also the field the dialog tables show.
    const char* name;
    // The largest name in bytes the server accepts; insert() tries this and one more.
    int length; // of the name column
    // Whether the name column accepts NULL. Only kategorie refuses it, so only the other two get a
    // NULL row in readAppendsKeys.
    bool nullable;
    Names (*read)(Db_access&, Keys&);
    // The suffix the gateway appends to the server's message when the read fails; the other
    // sentences below serve the same role.
    const char* readSentence;
    int (*put)(Db_access&, AnsiString);
    const char* putSentence;
    void (*open)(Db_access&);
    void (*close)(Db_access&);
    const char* openSentence;
    const char* closeSentence;
    // Member pointers into the data module, resolved as dat_medium->*component when a case runs.
    TMyTable* Tdat_medium::*component;
    TMyDataSource* Tdat_medium::*source;
};

// The cases refer to these entries by index, which is why addMasters and openAndClose assume
// exactly three.
const Master masters[] = {
    {"mediumtyp", "mediumtyp_pk", "typ", 100, true, readOf<&Db_access::get_typ>,
     ". Type Daten können nicht gelesen werden", putOf<&Db_access::put_typ>,
     ". Neuer Typ kann nicht in die DB geschrieben werden", runOf<&Db_access::open_typ>,
     runOf<&Db_access::clos_typ>, " .Tabelle Typ kann nicht geöffnet werden",
     " .Tabelle Typ kann nicht geschlossen werden", &Tdat_medium::myt_typ, &Tdat_medium::myds_typ},
    {"kategorie", "kategorie_pk", "name", 100, false, readOf<&Db_access::get_kategorie>,
     ". Kategorie Daten können nicht gelesen werden", putOf<&Db_access::put_kat>,
     ". Neue Kategorie kann nicht in die DB geschrieben werden", runOf<&Db_access::open_kat>,
     runOf<&Db_access::clos_kat>, " .Tabelle Kategorie kann nicht geöffnet werden",
     " .Tabelle Kategorie kann nicht geschlossen werden", &Tdat_medium::myt_kategorie,
     &Tdat_medium::myds_kategorie},
    {"standort", "standort_pk", "ort", 150, true, readOf<&Db_access::get_standort>,
     ". Standort Daten können nicht gelesen werden", putOf<&Db_access::put_ort>,
     ". Neuer Standort kann nicht in die DB geschrieben werden", runOf<&Db_access::open_ort>,
     runOf<&Db_access::clos_ort>, " .Tabelle Ort kann nicht geöffnet werden",
     " .Tabelle Ort kann nicht geschlossen werden", &Tdat_medium::myt_standort,
     &Tdat_medium::myds_standort},
};

// One data row per master table, named by the table and carrying its index into masters.
void addMasters()
{
    QTest::addColumn<int>("which");
    for (int i = 0; i < 3; ++i)
        QTest::newRow(masters[i].table) << i;
}

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Every query and command of this part is closed between operations.
bool queriesClosed()
{
    // The three read queries and the three queries behind the key that a put returns.
    for (TMyQuery* q :
         {dat_medium->qry_typ, dat_medium->qry_kategorie, dat_medium->qry_standort,
          dat_medium->qry_ortpkmax, dat_medium->qry_typpkmax, dat_medium->qry_katpkmax})
        if (q->Active())
            return false;
    return true;
}

} // namespace

class TestMaster : public QObject {
    Q_OBJECT
private slots:
    // Makes sure the data module exists before any case reaches dat_medium.
    void initTestCase() { testdb::dataModule(); }

    // Each case starts with the three tables closed and their data sources enabled.
    void init()
    {
        // Closes each table and enables its data source, so the checks on Enabled in every case
        // start from the same state.
        for (const Master& m : masters) {
            (dat_medium->*m.component)->Close();
            (dat_medium->*m.source)->SetEnabled(true);
        }
    }

    void readEmptyTable_data() { addMasters(); }
    // An empty table yields one empty name and one key 0, not an empty result.
    void readEmptyTable()
    {
        QFETCH(int, which);
        const Master& m = masters[which];
        Catalogue cat("mempty");
        Db_access db;
        Keys keys;
        QCOMPARE(m.read(db, keys), Names{AnsiString()});
        QCOMPARE(keys, Keys{0});
        QVERIFY(queriesClosed());
    }

    void readAppendsKeys_data() { addMasters(); }
    // The keys 7, 8 and 9 given in stay, and the new keys are appended in name order: "Buch ü"
    // (2), "CD" (3), "Zeitschrift" (1). Where the column accepts NULL, the NULL row (key 4) comes
    // first with an empty name.
    void readAppendsKeys()
    {
        QFETCH(int, which);
        const Master& m = masters[which];
        Catalogue cat("mread");
        const std::string table = m.table, name = m.name;
        cat.sql().exec("insert into " + table + " (" + name +
                       ") values ('Zeitschrift'), ('Buch \xFC'), ('CD')");
        if (m.nullable)
            cat.sql().exec("insert into " + table + " (" + name + ") values (NULL)");
        Db_access db;
        Keys keys{7, 8, 9};
        const Names names = m.read(db, keys);
        // In the order of the names, a NULL name first and empty.
        Names expected{"Buch \xFC", "CD", "Zeitschrift"};
        Keys expectedKeys{7, 8, 9, 2, 3, 1};
        if (m.nullable) {
            expected.insert(expected.begin(), AnsiString());
            expectedKeys.insert(expectedKeys.begin() + 3, 4);
        }
        QCOMPARE(names, expected);
        QCOMPARE(keys, expectedKeys);
        QVERIFY(queriesClosed());
    }

    void readFailure_data() { addMasters(); }
    // 3000000000 is larger than 2147483647. Row "A" is read first, so its key 1 is already
    // appended when row "B" fails.
    void readFailure()
    {
        QFETCH(int, which);
        const Master& m = masters[which];
        Catalogue cat("mreadfail");
        const std::string table = m.table;
        // The second row's key is no 32-bit integer: the first key stays appended.
        cat.sql().exec("insert into " + table + " (" + m.key + ", " + m.name +
                       ") values (1, 'A'), (3000000000, 'B')");
        Db_access db;
        Keys keys{5};
        QCOMPARE(failureOf([&] { m.read(db, keys); }),
                 "'3000000000' is not a valid integer value" + utf8(m.readSentence));
        QCOMPARE(keys, (Keys{5, 1}));
        QVERIFY(queriesClosed());

        // The foreign-key check is switched off so that the table can be dropped while medium
        // still refers to it.
        cat.sql().exec("SET FOREIGN_KEY_CHECKS = 0; drop table " + table);
        const QString message = failureOf([&] { m.read(db, keys); });
        QCOMPARE(message,
                 QString::fromStdString("Table '" + cat.name() + "." + table + "' doesn't exist") +
                     utf8(m.readSentence));
        // The failed read appends no key.
        QCOMPARE(keys, (Keys{5, 1}));
    }

    void insert_data() { addMasters(); }
    // Each put returns the key of the row it added. Keys 1, 2 and 3 go to the duplicate and the
    // empty name; the read gives the empty name first, with key 3.
    void insert()
    {
        QFETCH(int, which);
        const Master& m = masters[which];
        Catalogue cat("minsert");
        Direct& sql = cat.sql();
        const std::string table = m.table, key = m.key, name = m.name;
        const std::string select = "select " + key + ", " + name + " from " + table;
        Db_access db;

        // Duplicate and empty names go in like any other; quotes and umlauts unchanged.
        const std::string odd = "O'Brien \\ \xFC";
        QCOMPARE(m.put(db, AnsiString(odd)), 1);
        QCOMPARE(m.put(db, AnsiString(odd)), 2);
        QCOMPARE(m.put(db, ""), 3);
        QCOMPARE(sql.rows(select + " order by " + key), (Rows{{"1", odd}, {"2", odd}, {"3", ""}}));
        Keys keys;
        QCOMPARE(m.read(db, keys), (Names{"", AnsiString(odd), AnsiString(odd)}));
        // Equal names come in no set order.
        QCOMPARE(keys.at(0), 3);
        std::sort(keys.begin(), keys.end());
        // Sorted, because the two equal names may bring keys 1 and 2 in either order.
        QCOMPARE(keys, (Keys{1, 2, 3}));

        // The key returned is the largest of the table.
        sql.exec("insert into " + table + " (" + key + ", " + name + ") values (90, 'x')");
        // After key 90 is inserted directly, the next put returns 91.
        QCOMPARE(m.put(db, "y"), 91);

        // The longest name fits; one byte more the server refuses, and nothing is added.
        QCOMPARE(m.put(db, AnsiString(std::string(static_cast<std::size_t>(m.length), 'a'))), 92);
        const QString refused = failureOf([&] {
            m.put(db, AnsiString(std::string(static_cast<std::size_t>(m.length) + 1, 'a')));
        });
        QCOMPARE(refused,
                 QString::fromStdString("Data too long for column '" + name + "' at row 1") +
                     utf8(m.putSentence));
        // The rows are 1, 2, 3, 90, 91 and 92; the refused name added none.
        QCOMPARE(sql.value("select count(*) from " + table), std::string("6"));
        QVERIFY(queriesClosed());
    }

    // The user may insert into mediumtyp but not select from it, so the row goes in and only
    // reading its key fails. The row stays.
    void insertKeptWhenKeyReadFails()
    {
        // A logon that may insert into mediumtyp but not read it.
        Catalogue cat("mnokey");
        Direct root;
        root.exec("CREATE USER IF NOT EXISTS 'kt_nurinsert'@'localhost'");
        root.exec("GRANT INSERT ON `" + cat.name() + "`.mediumtyp TO 'kt_nurinsert'@'localhost'");
        Db_access db;
        db.db_open("kt_nurinsert", "", "localhost", AnsiString(cat.name()));
        const QString message = failureOf([&] { db.put_typ("Neu"); });
        QVERIFY2(message.startsWith("SELECT command denied to user 'kt_nurinsert'@'localhost'"),
                 qPrintable(message));
        QVERIFY(message.endsWith(". Neuer Typ kann nicht in die DB geschrieben werden"));
        QCOMPARE(cat.sql().rows("select mediumtyp_pk, typ from mediumtyp"), (Rows{{"1", "Neu"}}));
        QVERIFY(queriesClosed());
        // The gateway's connection is closed before the user is dropped.
        db.db_stop();
        root.exec("DROP USER 'kt_nurinsert'@'localhost'");
    }

    void openAndClose_data() { addMasters(); }
    // other is the next table in masters, wrapping from the last back to the first; it shows that
    // one table's operations leave another table's data source alone.
    void openAndClose()
    {
        QFETCH(int, which);
        const Master& m = masters[which];
        const Master& other = masters[(which + 1) % 3];
        Catalogue cat("mopen");
        Direct& sql = cat.sql();
        TMyTable* table = dat_medium->*m.component;
        TMyDataSource* source = dat_medium->*m.source;
        const std::string insert = "insert into " + std::string(m.table) + " (" + m.name + ") ";
        sql.exec(insert + "values ('a'), ('b')");
        Db_access db;

        m.open(db);
        QVERIFY(table->Active());
        QVERIFY(source->Enabled());
        QCOMPARE(source->Table(), table);
        QCOMPARE(table->RecordCount(), 2);
        QCOMPARE(table->FieldName(0), QString::fromLatin1(m.key));
        QCOMPARE(table->FieldName(1), QString::fromLatin1(m.name));
        // Open on open changes nothing.
        sql.exec(insert + "values ('c')");
        m.open(db);
        QCOMPARE(table->RecordCount(), 2);

        m.close(db);
        QVERIFY(!table->Active());
        QVERIFY(!source->Enabled());
        m.close(db);
        QVERIFY(!source->Enabled());
        // Only its own opening operation enables it again.
        other.open(db);
        other.close(db);
        QVERIFY(!source->Enabled());
        m.open(db);
        QVERIFY(source->Enabled());
        // After the close the new open reads again and sees "c".
        QCOMPARE(table->RecordCount(), 3);
        m.close(db);
    }

    void openAndCloseFailures_data() { addMasters(); }
    // The listener throws only on its first call, because std::exchange returns the previous false
    // and sets thrown to true.
    void openAndCloseFailures()
    {
        QFETCH(int, which);
        const Master& m = masters[which];
        Catalogue cat("mopenfail");
        TMyTable* table = dat_medium->*m.component;
        TMyDataSource* source = dat_medium->*m.source;
        Db_access db;

        // A close that fails closes the table once more; the data source stays enabled.
        m.open(db);
        bool thrown = false;
        const int id = table->AddListener([&](const TMyTableChange&) {
            if (!std::exchange(thrown, true))
                throw EDatabaseError("Abgelehnt");
        });
        QCOMPARE(failureOf([&] { m.close(db); }), "Abgelehnt" + utf8(m.closeSentence));
        table->RemoveListener(id);
        // The failed close still leaves the table closed while the data source stays enabled.
        QVERIFY(!table->Active());
        QVERIFY(source->Enabled());

        // An open that fails leaves the table closed and the data source as it was.
        m.close(db);
        cat.sql().exec("SET FOREIGN_KEY_CHECKS = 0; drop table " + std::string(m.table));
        QCOMPARE(
            failureOf([&] { m.open(db); }),
            QString::fromStdString("Table '" + cat.name() + "." + m.table + "' doesn't exist") +
                utf8(m.openSentence));
        QVERIFY(!table->Active());
        QVERIFY(!source->Enabled());
    }

    // The table is reached through the data source, as a dialog would do it, and its changes go to
    // the server at once.
    void editThroughTable()
    {
        // What a master-data dialog does with its table: insert, rename, delete.
        Catalogue cat("medit");
        Direct& sql = cat.sql();
        sql.exec("insert into kategorie (name) values ('Roman'), ('Krimi');"
                 "insert into mediumtyp (typ) values ('Buch');"
                 "insert into standort (ort) values ('Regal');"
                 "insert into medium (titel, ort_fk, typ_fk, kategorie_fk) values ('A', 1, 1, 1)");
        Db_access db;
        db.open_kat();
        TMyTable* t = dat_medium->myds_kategorie->Table();
        QCOMPARE(t, dat_medium->myt_kategorie);
        QCOMPARE(t->RecordCount(), 2);

        const int row = t->InsertRow({{"name", AnsiString("M\xE4rchen")}});
        // The new row gets the next key, 3.
        QCOMPARE(t->Cell(row, "kategorie_pk").AsInteger(), 3);
        t->UpdateRow(row, {{"name", AnsiString("Sage")}});
        QCOMPARE(sql.rows("select kategorie_pk, name from kategorie order by kategorie_pk"),
                 (Rows{{"1", "Roman"}, {"2", "Krimi"}, {"3", "Sage"}}));
        Keys keys;
        QCOMPARE(db.get_kategorie(keys), (Names{"Krimi", "Roman", "Sage"}));

        // A category that a medium uses stays. The rows come in German order, the new one
        // last.
        QCOMPARE(t->Cell(0, "name").AsString(), QStringLiteral("Krimi"));
        // Row 1 is "Roman", which medium "A" uses.
        const QString refused = failureOf([&] { t->DeleteRow(1); });
        QVERIFY2(refused.startsWith("Cannot delete or update a parent row: a foreign key "
                                    "constraint fails"),
                 qPrintable(refused));
        QCOMPARE(t->RecordCount(), 3);
        QCOMPARE(t->Cell(1, "name").AsString(), QStringLiteral("Roman"));

        // The higher row goes first so that row 0 still denotes "Krimi" when it is deleted.
        t->DeleteRow(row);
        t->DeleteRow(0);
        QCOMPARE(t->RecordCount(), 1);
        QCOMPARE(sql.rows("select kategorie_pk, name from kategorie"), (Rows{{"1", "Roman"}}));
        db.clos_kat();
        // Closing disables the data source again.
        QVERIFY(!dat_medium->myds_kategorie->Enabled());
    }

    // The selection lists and the grids of every master table in the German order of the
    // media list, names equal in that order by their exact text, equal names by their key;
    // the server's own order would put Ä, Ö and Ü after Z.
    void germanOrder_data() { addMasters(); }
    // Keys follow the insert order: Wohnzimmer 1 to the second "apfel" 9. By exact bytes "Apfel" <
    // "apfel" < "Äpfel", and the two "apfel" follow their keys 7 and 9.
    void germanOrder()
    {
        QFETCH(int, which);
        const Master& m = masters[which];
        Catalogue cat("morder");
        cat.sql().exec(std::string("insert into ") + m.table + " (" + m.name +
                       ") values ('Wohnzimmer'), ('\xDC"
                       "berall'), ('Arbeitszimmer'), "
                       "('\xD6lraum'), ('Kellerregal'), ('\xC4pfel'), ('apfel'), ('Apfel'), "
                       "('apfel')");
        const Names german = {"Apfel",
                              "apfel",
                              "apfel",
                              "\xC4pfel",
                              "Arbeitszimmer",
                              "Kellerregal",
                              "\xD6lraum",
                              "\xDC"
                              "berall",
                              "Wohnzimmer"};
        Db_access db;
        Keys keys;
        QCOMPARE(m.read(db, keys), german);
        // The two "apfel" by their keys.
        QCOMPARE(keys[1], 7);
        QCOMPARE(keys[2], 9);
        // The grid must show the names of the read in the same order, each with the same key.
        m.open(db);
        TMyTable* t = dat_medium->*m.component;
        Names shown;
        for (int row = 0; row < t->RecordCount(); ++row)
            shown.push_back(t->Cell(row, QString::fromLatin1(m.name)).AsAnsiString());
        Keys tableKeys;
        for (int row = 0; row < t->RecordCount(); ++row)
            tableKeys.push_back(t->Cell(row, QString::fromLatin1(m.key)).AsInteger());
        m.close(db);
        QCOMPARE(shown, german);
        QCOMPARE(tableKeys, keys);
    }
};

QTEST_GUILESS_MAIN(TestMaster)
#include "test_master.moc"
