// The table component: rows in memory, and rows inserted, changed and deleted by key.
#include "platform/data/myconnection.h"
#include "platform/data/mydatasource.h"
#include "platform/data/myquery.h"
#include "platform/data/mytable.h"
#include "tests/support/checks.h"
#include "tests/support/testdb.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using namespace testdb;

using Rows = std::vector<std::vector<std::string>>;

namespace {

// Returns the connection unopened. Each test declares it before its table, so the table, which
// holds only the raw pointer from get(), is destroyed first and never outlives it.
std::unique_ptr<TMyConnection> connectionTo(const std::string& schema)
{
    auto c = std::make_unique<TMyConnection>();
    c->SetUsername("root");
    c->SetServer("localhost");
    c->SetDatabase(QString::fromStdString(schema));
    c->Port = static_cast<int>(testdb::port());
    return c;
}

// The rows in memory, NULL as "<NULL>", sorted: to compare with what the server holds.
Rows memoryRows(const TMyTable& t)
{
    Rows out;
    // Walks every row and column by index rather than with the cursor, so the cursor position does
    // not matter.
    for (int r = 0; r < t.RecordCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < t.FieldCount(); ++c) {
            const TField f = t.Cell(r, c);
            // bytes() keeps the raw bytes, so embedded NUL and non-ASCII bytes take part in the
            // comparison.
            row.push_back(f.IsNull() ? std::string("<NULL>") : f.AsAnsiString().bytes());
        }
        out.push_back(row);
    }
    // Sorting makes the comparison independent of the table's row order, which changes as rows are
    // inserted and deleted.
    std::sort(out.begin(), out.end());
    return out;
}

Rows serverRows(testdb::Direct& direct, const std::string& table)
{
    // A bare "select *" has no guaranteed order, so this side is sorted the same way.
    Rows out = direct.rows("select * from " + table);
    std::sort(out.begin(), out.end());
    return out;
}

// The changes a table reports, as text: "insert 2 before", "insert 2 after", ...
struct Recorder {
    explicit Recorder(TMyTable& t) : table(t)
    {
        // The id returned here is what the destructor and tests use to unregister. The kinds array
        // is indexed by c.kind, so it relies on the order reset, insert, update, delete. A reset
        // reports row -1.
        id = t.AddListener([this](const TMyTableChange& c) {
            static const char* kinds[] = {"reset", "insert", "update", "delete"};
            seen << QStringLiteral("%1 %2 %3")
                        .arg(QLatin1String(kinds[c.kind]))
                        .arg(c.row)
                        .arg(c.done ? "after" : "before");
        });
    }
    // Unregisters so the table never calls a lambda whose captured this is gone; each Recorder is
    // declared after its table and so is destroyed before it.
    ~Recorder() { table.RemoveListener(id); }
    // Empties the list, so each check sees only the changes since the previous take.
    QStringList take() { return std::exchange(seen, QStringList()); }

    TMyTable& table;
    int id;
    QStringList seen;
};

} // namespace

class TestTable : public QObject {
    Q_OBJECT
private slots:
    void readsRowsInMemory()
    {
        testdb::Schema schema("tread");
        testdb::Direct direct(schema.name());
        direct.exec("CREATE TABLE t (id int unsigned auto_increment primary key, "
                    "name varchar(20), n int)");
        auto c = connectionTo(schema.name());
        TMyTable t;
        t.Connection = c.get();
        t.TableName = "t";
        Recorder changes(t);

        // An empty table has its columns but no row; fields read empty.
        t.Open();
        QVERIFY(t.Active());
        QCOMPARE(t.RecordCount(), 0);
        QVERIFY(t.Eof());
        QCOMPARE(t.FieldCount(), 3);
        QCOMPARE(t.FieldByName("id").AsInteger(), 0);
        // Even opening an empty table is reported as one reset pair on row -1.
        QCOMPARE(changes.take(), QStringList({"reset -1 before", "reset -1 after"}));
        t.Close();

        // After C++ and SQL unescaping, the third name is the four bytes c, quote, NUL, 0xFC,
        // which is exactly what the check below expects.
        direct.exec("INSERT INTO t (name, n) VALUES ('a', 1), (NULL, 2), ('c\\'\\0\xFC', NULL)");
        t.Open();
        QCOMPARE(t.RecordCount(), 3);
        QCOMPARE(t.FieldName(1), QStringLiteral("name"));
        QVERIFY(t.IsKeyField(0));
        QVERIFY(!t.IsKeyField(1));
        // Any row in any order.
        QCOMPARE(t.Cell(2, "name").AsAnsiString(), AnsiString(std::string("c'\0\xFC", 4)));
        QCOMPARE(t.Cell(0, 2).AsInteger(), 1);
        // Names are looked up without regard to case: "NAME" finds column "name".
        QVERIFY(t.Cell(1, "NAME").IsNull());
        QVERIFY(t.Cell(2, "n").IsNull());
        QCOMPARE(t.Cell(1, 0).AsInteger(), 2);
        // Index 3 is one past the end in both directions and throws EListError; an unknown name
        // throws EDatabaseError instead.
        QVERIFY_THROWS_EXCEPTION(EListError, t.Cell(3, 0));
        QVERIFY_THROWS_EXCEPTION(EListError, t.Cell(0, 3));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.Cell(0, "nope"));

        // The cursor over the same rows.
        QCOMPARE(t.RecNo(), 0);
        QCOMPARE(t.FieldByName("name").AsString(), QStringLiteral("a"));
        t.Next();
        t.Next();
        // Two steps from row 0 reach row 2, the third insert, whose auto-increment id is 3.
        QCOMPARE(t.FieldByName("id").AsInteger(), 3);
        t.Next();
        QVERIFY(t.Eof());
        // Past the last row, fields read 0, as on the empty table.
        QCOMPARE(t.FieldByName("id").AsInteger(), 0);
        t.Next();
        // A further Next at Eof leaves RecNo at RecordCount (3) rather than moving on.
        QCOMPARE(t.RecNo(), 3);
        t.SetRecNo(1);
        QCOMPARE(t.Fields(2).AsInteger(), 2);
        t.First();
        QCOMPARE(t.RecNo(), 0);
        QVERIFY_THROWS_EXCEPTION(EListError, t.SetRecNo(4));

        // Opening an open table keeps its rows; Refresh reads them anew.
        direct.exec("INSERT INTO t (name) VALUES ('d')");
        changes.take();
        // Open on an active table neither reads the new fourth row nor reports anything.
        t.Open();
        QCOMPARE(t.RecordCount(), 3);
        QCOMPARE(changes.take(), QStringList());
        t.Refresh();
        QCOMPARE(t.RecordCount(), 4);
        QCOMPARE(changes.take(), QStringList({"reset -1 before", "reset -1 after"}));
        QCOMPARE(memoryRows(t), serverRows(direct, "t"));

        t.Close();
        QVERIFY(!t.Active());
        QCOMPARE(t.RecordCount(), 0);
        // The second Close adds nothing; only the first produced the reset pair checked below.
        t.Close();
        QCOMPARE(changes.take(), QStringList({"reset -1 before", "reset -1 after"}));
    }

    void insertsUpdatesAndDeletesByKey()
    {
        testdb::Schema schema("tedit");
        testdb::Direct direct(schema.name());
        direct.exec("CREATE TABLE t (id int unsigned auto_increment primary key, "
                    "name varchar(20), d varchar(5) not null default 'd')");
        direct.exec("INSERT INTO t (name) VALUES ('a'), ('b')");
        auto c = connectionTo(schema.name());
        TMyTable t;
        t.Connection = c.get();
        t.TableName = "t";
        t.Open();
        Recorder changes(t);

        // A new row gets its auto-increment key and the server's defaults.
        direct.exec("ALTER TABLE t AUTO_INCREMENT = 40");
        // The explicit length of 16 is needed because the literal contains a NUL. The quotes,
        // backslashes and NUL test how values are escaped on the way to the server.
        const std::string nasty("O'Brien \\' \" \0 \xFC", 16);
        // The new row is appended after rows 0 and 1 and becomes current; its id comes from
        // AUTO_INCREMENT 40.
        QCOMPARE(t.InsertRow({{"name", AnsiString(nasty)}}), 2);
        QCOMPARE(t.RecNo(), 2);
        QCOMPARE(t.Cell(2, "id").AsInteger(), 40);
        QCOMPARE(t.Cell(2, "name").AsAnsiString(), AnsiString(nasty));
        QCOMPARE(t.Cell(2, "d").AsString(), QStringLiteral("d"));
        QCOMPARE(direct.value("select name from t where id = 40"), nasty);
        QCOMPARE(changes.take(), QStringList({"insert 2 before", "insert 2 after"}));
        // A NULL value, and a row of defaults only.
        QCOMPARE(t.InsertRow({{"name", std::nullopt}, {"d", AnsiString("x")}}), 3);
        QCOMPARE(t.InsertRow({}), 4);
        // Ids 40, 41 and 42 go to the three inserts in turn, so the row of defaults has 42.
        QCOMPARE(t.Cell(4, "id").AsInteger(), 42);
        QCOMPARE(memoryRows(t), serverRows(direct, "t"));

        // A change is written and read back, by key, whatever the cursor.
        changes.take();
        t.SetRecNo(0);
        // Rows are addressed by index and written by key, so the cursor left on row 0 plays no
        // part.
        t.UpdateRow(1, {{"name", AnsiString("B'2")}});
        QCOMPARE(t.Cell(1, "name").AsString(), QStringLiteral("B'2"));
        QCOMPARE(direct.value("select name from t where id = 2"), std::string("B'2"));
        // Writing the same value again is not taken as a conflict, and it still reports an update
        // pair.
        t.UpdateRow(1, {{"name", AnsiString("B'2")}}); // unchanged: the server changes no row
        t.UpdateRow(0, {{"name", std::nullopt}});
        QVERIFY(t.Cell(0, "name").IsNull());
        // Even the key itself.
        t.UpdateRow(0, {{"id", AnsiString("7")}, {"d", AnsiString("k")}});
        QCOMPARE(t.Cell(0, "id").AsInteger(), 7);
        QCOMPARE(changes.take(),
                 QStringList({"update 1 before", "update 1 after", "update 1 before",
                              "update 1 after", "update 0 before", "update 0 after",
                              "update 0 before", "update 0 after"}));
        QCOMPARE(memoryRows(t), serverRows(direct, "t"));

        // Deleting a row before the cursor keeps the cursor on its row.
        t.SetRecNo(2);
        // Before: 0 id 7, 1 id 2, 2 id 40, 3 id 41, 4 id 42, cursor on 2. After removing id 2, the
        // count is 4 and the cursor follows id 40 to index 1.
        t.DeleteRow(1);
        QCOMPARE(t.RecordCount(), 4);
        QCOMPARE(t.RecNo(), 1);
        QCOMPARE(t.FieldByName("id").AsInteger(), 40);
        QCOMPARE(changes.take(), QStringList({"delete 1 before", "delete 1 after"}));
        // A row that another client changed or deleted since it was read is neither written
        // nor deleted: the table reads every row anew and says where that row stands now.
        const auto refused = [&](const std::function<void()>& write) {
            try {
                write();
            } catch (const EMyRowChanged& e) {
                // Entry is the text of the row as memory held it when the write was tried, and Row
                // is its index after reading anew, or -1 if it has gone.
                return e.Entry + QStringLiteral(" @") + QString::number(e.Row);
            }
            return QStringLiteral("went through");
        };
        direct.exec("UPDATE t SET name = 'anders' WHERE id = 40");
        QCOMPARE(refused([&] {
                     t.UpdateRow(1, {{"name", AnsiString("meins")}});
                 }),
                 AnsiString(nasty).toString() + QStringLiteral(", d @1"));
        // The refused write rereads all rows, which shows as a reset; the other client's 'anders'
        // stays on the server.
        QCOMPARE(changes.take(), QStringList({"reset -1 before", "reset -1 after"}));
        QCOMPARE(direct.value("select name from t where id = 40"), std::string("anders"));
        direct.exec("UPDATE t SET d = 'D' WHERE id = 40");
        // Memory now holds 'anders' from that reread but still the old d, while the server has
        // 'D', so the delete is refused; the entry shows the values from memory.
        QCOMPARE(refused([&] { t.DeleteRow(1); }), QStringLiteral("anders, d @1"));
        direct.exec("DELETE FROM t WHERE id = 42");
        // id 42 was deleted by the other client, so its position is -1; its NULL name does not
        // appear in the entry.
        QCOMPARE(refused([&] { t.DeleteRow(3); }), QStringLiteral("d @-1"));
        changes.take();
        QCOMPARE(memoryRows(t), serverRows(direct, "t"));

        // A listener that was removed hears nothing.
        t.RemoveListener(changes.id);
        // With the listener removed, the delete still happens but nothing is recorded.
        t.DeleteRow(0);
        QCOMPARE(changes.take(), QStringList());
        QCOMPARE(memoryRows(t), serverRows(direct, "t"));
    }

    void compositeKey()
    {
        testdb::Schema schema("tkey");
        testdb::Direct direct(schema.name());
        direct.exec("CREATE TABLE k (a int, b varchar(5), v varchar(5), primary key (a, b))");
        direct.exec("INSERT INTO k VALUES (1, 'x', 'v1'), (1, 'y', 'v2'), (2, 'x', 'v3')");
        auto c = connectionTo(schema.name());
        TMyTable t;
        t.Connection = c.get();
        t.TableName = "k";
        t.Open();
        // Both parts of the primary key (a, b) count as key fields, and v does not.
        QVERIFY(t.IsKeyField(0) && t.IsKeyField(1) && !t.IsKeyField(2));
        // Row 1 is (1, 'y') and row 2 is (2, 'x'); both are found by the full composite key.
        t.UpdateRow(1, {{"v", AnsiString("neu")}});
        t.DeleteRow(2);
        QCOMPARE(serverRows(direct, "k"), (Rows{{"1", "x", "v1"}, {"1", "y", "neu"}}));
        // The new row is appended at index 2, after the two that remain.
        QCOMPARE(t.InsertRow({{"a", AnsiString("3")}, {"b", AnsiString("z")}}), 2);
        QCOMPARE(memoryRows(t), serverRows(direct, "k"));
        // A key without auto-increment needs its value.
        QCOMPARE(failureOf([&] {
                     t.InsertRow({{"a", AnsiString("4")}});
                 }),
                 QStringLiteral("Field 'b' must have a value"));
        QCOMPARE(memoryRows(t), serverRows(direct, "k"));

        // A key the server changes on the way in: the row is found by reading all anew.
        direct.exec("CREATE TRIGGER shift BEFORE INSERT ON k FOR EACH ROW SET NEW.a = NEW.a + 100");
        Recorder changes(t);
        // The trigger stores a = 105, so the row cannot be found by the key that was sent. The
        // table rereads everything and returns -1 instead of an index, leaving four rows.
        QCOMPARE(t.InsertRow({{"a", AnsiString("5")}, {"b", AnsiString("w")}}), -1);
        QCOMPARE(changes.take(), QStringList({"reset -1 before", "reset -1 after"}));
        QCOMPARE(memoryRows(t), serverRows(direct, "k"));
        QCOMPARE(t.RecordCount(), 4);
    }

    void refusalsKeepRowsAsTheServerHasThem()
    {
        testdb::Schema schema("trefuse");
        testdb::Direct direct(schema.name());
        direct.exec("CREATE TABLE p (id int unsigned auto_increment primary key, name varchar(5))");
        direct.exec("CREATE TABLE ch (p_fk int unsigned, foreign key (p_fk) references p (id))");
        direct.exec("CREATE TABLE nokey (name varchar(5))");
        direct.exec("INSERT INTO p (name) VALUES ('a'), ('b'), ('c'); INSERT INTO ch VALUES (2)");
        direct.exec("INSERT INTO nokey VALUES ('a')");
        auto c = connectionTo(schema.name());
        TMyTable t;
        t.Connection = c.get();
        t.TableName = "p";
        t.Open();
        Recorder changes(t);

        // Every refusal must leave memory identical to the server, not just raise an error.
        const auto refused = [&](const std::function<void()>& call, const QString& start) {
            const QString message = failureOf(call);
            QVERIFY2(message.startsWith(start), qPrintable(message));
            QCOMPARE(memoryRows(t), serverRows(direct, "p"));
        };
        // Refused by the server: an EMyError, nothing in memory changes.
        QVERIFY_THROWS_EXCEPTION(EMyError, t.InsertRow({{"name", AnsiString("zu lang")}}));
        refused(
            [&] {
                t.InsertRow({{"name", AnsiString("zu lang")}});
            },
            "Data too long for column 'name'");
        refused([&] { t.InsertRow({{"id", AnsiString("1")}}); }, "Duplicate entry '1'");
        refused(
            [&] {
                t.UpdateRow(0, {{"name", AnsiString("zu lang")}});
            },
            "Data too long for column 'name'");
        QCOMPARE(t.Cell(0, "name").AsString(), QStringLiteral("a"));
        // Row 1 has id 2, which the row in ch refers to, so the server refuses the delete.
        refused([&] { t.DeleteRow(1); }, "Cannot delete or update a parent row: a foreign key "
                                         "constraint fails");
        QCOMPARE(t.Cell(1, "name").AsString(), QStringLiteral("b"));
        // Refused before anything is sent.
        refused([&] { t.UpdateRow(0, {{"nope", AnsiString("x")}}); }, "Field 'nope' not found");
        refused([&] { t.DeleteRow(3); }, "List index out of bounds (3)");
        QCOMPARE(changes.take(), QStringList());

        // A row another client deleted cannot be changed; the rows are read anew.
        direct.exec("DELETE FROM p WHERE id = 3");
        // Row 2 is id 3, which the other client just deleted. The update is refused and the reread
        // leaves two rows.
        refused(
            [&] {
                t.UpdateRow(2, {{"name", AnsiString("x")}});
            },
            "Record not found or changed by another user");
        QCOMPARE(t.RecordCount(), 2);
        QCOMPARE(changes.take(), QStringList({"reset -1 before", "reset -1 after"}));

        t.Close();
        // Writes need an open table; a closed one fails before any key or server check.
        QCOMPARE(failureOf([&] { t.InsertRow({}); }),
                 QStringLiteral("Cannot perform this operation on a closed dataset"));
        t.TableName = "nokey";
        t.Open();
        QCOMPARE(t.RecordCount(), 1);
        // Without a primary key a row cannot be addressed, so the delete is refused and the server
        // keeps its one row.
        QCOMPARE(failureOf([&] { t.DeleteRow(0); }),
                 QStringLiteral("Table 'nokey' has no primary key"));
        QCOMPARE(direct.value("select count(*) from nokey"), std::string("1"));
    }

    void dataSource()
    {
        TMyTable table;
        TMyQuery query;
        TMyDataSource source;
        QVERIFY(source.Enabled());
        QCOMPARE(source.Table(), nullptr);
        source.DataSet = &query;
        // Table() returns only a TMyTable; a query as DataSet gives nullptr.
        QCOMPARE(source.Table(), nullptr);
        source.DataSet = &table;
        QCOMPARE(source.Table(), &table);

        int heard = 0;
        const int id = source.AddListener([&] { ++heard; });
        // Listeners fire only when Enabled actually changes: true to true is silent, and two falls
        // to false count once.
        source.SetEnabled(true);
        QCOMPARE(heard, 0);
        source.SetEnabled(false);
        source.SetEnabled(false);
        QVERIFY(!source.Enabled());
        QCOMPARE(heard, 1);
        source.RemoveListener(id);
        // After removal, the change back to true reaches no one.
        source.SetEnabled(true);
        QCOMPARE(heard, 1);
    }
};

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestTable)
#include "test_table.moc"
