// The media list: the whole list, the sort, the two searches, and the open list query.
#include "catalogue.h"
#include "tests/support/checks.h"

#include <QtTest>

#include <QSet>

#include <functional>
#include <memory>

using namespace testdb;

using testdb::Catalogue;

namespace {

// The six caller-owned lists of one read.
struct Lists {
    // Six parallel lists, one entry per medium row. The reads under test append to them rather
    // than replace them, which is why several tests put a row in first and expect it to stay.
    TStringList ids, titles, authors, locations, types, categories;

    // Splits a '|'-joined row and appends one field to each list. The row needs at least six
    // fields or f[5] is out of range. kEmpty, "|||||", gives six empty strings.
    void add(const QString& row)
    {
        const QStringList f = row.split(u'|');
        ids.Add(f[0]);
        titles.Add(f[1]);
        authors.Add(f[2]);
        locations.Add(f[3]);
        types.Add(f[4]);
        categories.Add(f[5]);
    }

    // Returns the length all six lists share, or -1 as soon as one differs from ids. With 3 ids
    // and 2 titles it is -1. The failure tests expect 0 here, meaning a failed read appended
    // nothing.
    int count() const
    {
        const int n = ids.Count();
        for (const TStringList* l : {&titles, &authors, &locations, &types, &categories})
            if (l->Count() != n)
                return -1;
        return n;
    }

    // Entry i of the six lists joined by '|', one string per row.
    QStringList rows() const
    {
        // With unequal lengths, indexing every list up to ids.Count() could run past a shorter
        // list, so a single marker row is returned instead. A QCOMPARE then shows the mismatch.
        if (count() < 0)
            return {QStringLiteral("<lists of different length>")};
        QStringList out;
        for (int i = 0; i < ids.Count(); ++i)
            out << QStringList{ids[i], titles[i], authors[i], locations[i], types[i], categories[i]}
                       .join(u'|');
        return out;
    }
};

// The one row of six empty fields that a read appends when its result has no rows, as in the empty
// catalogue and the searches without a match.
const QString kEmpty = QStringLiteral("|||||");
// The data module appends this suffix to the server's message when a sort fails. The search by
// title ends with the same sentence, as failureSentences shows.
const QString kSortSentence = QString::fromUtf8(". Medien können nicht sortiert werden.");

// The shared catalogue: a medium without author and type name, one with a non-ASCII author,
// one without location; medium 1 has two keywords starting with "Haus", medium 2 none.
const char* const kSeed =
    "insert into kategorie (name) values ('Roman'), ('Sachbuch');"
    "insert into mediumtyp (typ) values ('Buch'), (NULL);"
    "insert into standort (ort) values ('Regal'), ('Keller');"
    "insert into medium (titel, autor, ort_fk, typ_fk, kategorie_fk) values"
    " ('Mittag', 'Zweig', 1, 1, 1), ('Abendland', NULL, 2, 2, 2),"
    " ('Zauberberg', 'M\xFCller', 1, 1, 1), ('Ohne Ort', 'Niemand', NULL, 1, 1);"
    "insert into stichwort values (1, 'Haus'), (1, 'Hausboot'), (3, 'Garten'), (4, 'Haus')";

// The only rows the shared catalogue yields. Medium 4 has no location and appears in none of the
// reads, not even the search by its own title or keyword.
const QString kRow1 = QStringLiteral("1|Mittag|Zweig|Regal|Buch|Roman");
// Medium 2 has NULL author and NULL type name, which arrive as empty fields.
const QString kRow2 = QStringLiteral("2|Abendland||Keller||Sachbuch");
// The author byte 0xFC inserted by kSeed must arrive as "ü", so this row is decoded from UTF-8.
const QString kRow3 = QString::fromUtf8("3|Zauberberg|Müller|Regal|Buch|Roman");

// The fixed lines of the sort query's SQL that come before its order line. The sort tests compare
// SQL.lines() with these plus exactly one order line.
const QStringList kHead = {"select",     " id,",  " titel,",    " autor,",
                           " standort,", " typ,", " kategorie", "from medlist"};

// The order line of a text column: German dictionary order, then the exact text, then the key.
QString german(const char* column, const char* direction)
{
    // Builds the order line expected from the data module, with the column inserted verbatim. For
    // german("Titel", "asc") it gives "order by convert(Titel using utf8mb4) collate
    // utf8mb4_unicode_ci asc, convert(Titel using utf8mb4) collate utf8mb4_bin asc, id asc".
    return QStringLiteral("order by convert(%1 using utf8mb4) collate utf8mb4_unicode_ci %2, "
                          "convert(%1 using utf8mb4) collate utf8mb4_bin %2, id %2")
        .arg(QLatin1String(column), QLatin1String(direction));
}

// Media whose titles and authors the server's default order (latin1_swedish_ci) puts
// elsewhere than a German dictionary: Ä after Z there, ß after ss.
const char* const kGermanSeed =
    "insert into kategorie (name) values ('Roman');"
    "insert into mediumtyp (typ) values ('Buch');"
    "insert into standort (ort) values ('Regal');"
    "insert into medium (medium_pk, titel, autor, ort_fk, typ_fk, kategorie_fk) values"
    " (5, 'Zauberfl\xF6te', 'Zorn', 1, 1, 1), (40, '\xDC"
    "ber den Wolken', '\xD6zt\xFCrk', 1, 1, 1),"
    " (300, 'Tatort', 'Strau\xDF', 1, 1, 1), (1000, '\xC4pfel und Birnen', 'Strausberg', 1, 1, 1),"
    " (2, 'Apfelbaum', 'Straussen', 1, 1, 1)";

} // namespace

// The cases that build their own Catalogue read from it through db_ without reopening. The cases
// on the shared catalogue therefore call useShared first, and the others call it again at their
// end.
class TestList : public QObject {
    Q_OBJECT

    std::unique_ptr<Catalogue> shared_;
    // The gateway under test. Its reads run through the global dat_medium queries, whose SQL text
    // and Active state the cases check afterwards.
    Db_access db_;

    // Points the data module at the shared catalogue again, after a test with its own.
    void useShared() { db_.db_open("root", "", "localhost", AnsiString(shared_->name())); }

    // descending true becomes "desc" in every part of the order line, the key part included.
    void sortInto(Lists& l, const char* column, bool descending)
    {
        db_.get_medilist_sort(l.ids, l.titles, l.authors, l.locations, l.types, l.categories,
                              column, descending);
    }

private slots:
    // Seeds the shared catalogue once for all cases. Cases that run on it must not change its
    // data.
    void initTestCase()
    {
        shared_ = std::make_unique<Catalogue>("list");
        shared_->sql().exec(kSeed);
    }

    // Drops the shared catalogue after the last case.
    void cleanupTestCase() { shared_.reset(); }

    // The row added first stays at the front, so the read appends. The medium rows then come in
    // title order: Abendland, Mittag, Zauberberg.
    void wholeListInTitleOrder()
    {
        useShared();
        Lists l;
        l.add(QStringLiteral("7|alt|a|b|c|d"));
        db_.get_MediumListe(l.ids, l.titles, l.authors, l.locations, l.types, l.categories);
        QCOMPARE(l.rows(), (QStringList{QStringLiteral("7|alt|a|b|c|d"), kRow2, kRow1, kRow3}));
        // The list query is closed again once its rows are copied.
        QVERIFY(!dat_medium->qry_get_mediumListe->Active());
    }

    // Each row carries the column exactly as passed, the order line expected in the SQL, and the
    // rows in their expected order. "ID" gets a plain order line without the collation parts. In
    // "autor asc", medium 2 with its NULL author comes first, then "Müller" before "Zweig".
    void sort_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("Titel asc")
            << "Titel" << false << german("Titel", "asc") << QStringList{kRow2, kRow1, kRow3};
        QTest::newRow("Titel desc")
            << "Titel" << true << german("Titel", "desc") << QStringList{kRow3, kRow1, kRow2};
        QTest::newRow("ID desc") << "ID" << true << "order by ID desc"
                                 << QStringList{kRow3, kRow2, kRow1};
        QTest::newRow("autor asc")
            << "autor" << false << german("autor", "asc") << QStringList{kRow2, kRow3, kRow1};
    }

    // Checks the rows, the whole SQL text and that the query is closed.
    void sort()
    {
        QFETCH(QString, column);
        QFETCH(bool, descending);
        QFETCH(QString, line);
        QFETCH(QStringList, rows);
        // The shared catalogue is used because another case may have pointed the gateway
        // elsewhere.
        useShared();
        Lists l;
        sortInto(l, qPrintable(column), descending);
        QCOMPARE(l.rows(), rows);
        QCOMPARE(dat_medium->qry_medlist_sort->SQL.lines(), kHead + QStringList{line});
        QVERIFY(!dat_medium->qry_medlist_sort->Active());
    }

    // The whole list and the sort by a text column in German dictionary order: Ä with A, Ö
    // with O, Ü with U, ß as ss; the key by its number. Also in a catalogue whose tables the
    // schema script made before (with the server's default collation, as a catalogue of an
    // earlier version has them): the order comes from the statements, not the tables.
    void germanOrder_data()
    {
        // True uses a catalogue made by the program. False makes a bare schema, runs the data
        // module's own creation script on it, and opens the gateway there.
        QTest::addColumn<bool>("byProgram");
        QTest::newRow("catalogue made by the program") << true;
        QTest::newRow("tables made by the schema script before") << false;
    }
    void germanOrder()
    {
        QFETCH(bool, byProgram);
        // Only one of the two owners is set; it keeps the database alive until the case ends.
        std::unique_ptr<Catalogue> made;
        std::unique_ptr<Schema> old;
        std::string name;
        if (byProgram) {
            made = std::make_unique<Catalogue>("deutsch");
            name = made->name();
        } else {
            old = std::make_unique<Schema>("altbestand");
            name = old->name();
            // The script text goes through a direct connection as Latin-1 bytes, outside the
            // gateway.
            Direct(name).exec(dat_medium->scr_create_db->SQL.Text().toLatin1().toStdString());
            // Without this the gateway would still read from the previous catalogue.
            db_.db_open("root", "", "localhost", AnsiString(name));
        }
        Direct sql(name);
        // In both cases the title column has the server's default collation, so any German order
        // has to come from the statements.
        QCOMPARE(sql.value("select collation_name from information_schema.columns where "
                           "table_schema = database() and table_name = 'medium' and "
                           "column_name = 'titel'"),
                 std::string("latin1_swedish_ci"));
        // The keys are given explicitly so that their numeric order and their text order differ.
        sql.exec(kGermanSeed);

        auto titles = [](const Lists& l) { return l.titles.lines(); };
        // "Äpfel" compares as "Apfel", so its title falls among the A titles. Under the default
        // collation it would follow "Zauberflöte".
        const QStringList german = {QString::fromUtf8("Äpfel und Birnen"), "Apfelbaum", "Tatort",
                                    QString::fromUtf8("Über den Wolken"),
                                    QString::fromUtf8("Zauberflöte")};
        QStringList reversed = german;
        std::reverse(reversed.begin(), reversed.end());
        Lists whole;
        db_.get_MediumListe(whole.ids, whole.titles, whole.authors, whole.locations, whole.types,
                            whole.categories);
        QCOMPARE(titles(whole), german);
        QCOMPARE(whole.ids.lines(), (QStringList{"1000", "2", "300", "40", "5"}));

        Lists up, down, authors, keys;
        sortInto(up, "Titel", false);
        sortInto(down, "Titel", true);
        sortInto(authors, "Autor", false);
        // Sort by the key column with the plain order line.
        sortInto(keys, "ID", false);
        QCOMPARE(titles(up), german);
        QCOMPARE(titles(down), reversed);
        // "Öztürk" sorts as O. "Strauß" compares as "Strauss": after "straus", the "b" of
        // "Strausberg" comes before "s", and "Strauss" is a prefix of "Straussen".
        QCOMPARE(authors.authors.lines(),
                 (QStringList{QString::fromUtf8("Öztürk"), "Strausberg",
                              QString::fromUtf8("Strauß"), "Straussen", "Zorn"}));
        // The key sort is numeric (2 < 5 < 40 < 300 < 1000), not text order, where "1000" would
        // come first.
        QCOMPARE(keys.ids.lines(), (QStringList{"2", "5", "40", "300", "1000"}));

        // Nothing of the schema changed on the way.
        QCOMPARE(sql.value("select count(*) from information_schema.columns where "
                           "table_schema = database() and collation_name is not null and "
                           "collation_name <> 'latin1_swedish_ci'"),
                 std::string("0"));
        // Points the gateway back at the shared catalogue for the cases that follow.
        useShared();
    }

    // Titles equal in the German order come in one order everywhere, by their exact text,
    // equal ones by their key: the list, the sort by title (descending: the exact reverse)
    // and the inventory agree row for row.
    void tiesInOneOrder()
    {
        // All four titles are equal under utf8mb4_unicode_ci, so only the later parts of the order
        // line decide their order.
        Catalogue cat("ties");
        Direct& sql = cat.sql();
        sql.exec("insert into kategorie (name) values ('Roman');"
                 "insert into mediumtyp (typ) values ('Buch');"
                 "insert into standort (ort) values ('Regal');"
                 "insert into medium (medium_pk, titel, autor, ort_fk, typ_fk, kategorie_fk) values"
                 " (9, 'apfel', 'k9', 1, 1, 1), (3, '\xC4pfel', 'k3', 1, 1, 1),"
                 " (7, 'Apfel', 'k7', 1, 1, 1), (4, 'apfel', 'k4', 1, 1, 1)");
        // By exact UTF-8 bytes, "Apfel" (0x41) < "apfel" (0x61) < "Äpfel" (0xC3 0x84). The two
        // "apfel" follow their keys, 4 then 9, so the order is k7, k4, k9, k3.
        const QStringList order = {"k7", "k4", "k9", "k3"};
        Lists whole, up, down;
        db_.get_MediumListe(whole.ids, whole.titles, whole.authors, whole.locations, whole.types,
                            whole.categories);
        sortInto(up, "Titel", false);
        sortInto(down, "Titel", true);
        QCOMPARE(whole.authors.lines(), order);
        QCOMPARE(up.authors.lines(), order);
        QStringList reversed = order;
        std::reverse(reversed.begin(), reversed.end());
        // Descending turns every part of the order line, the key included, so the result is the
        // exact reverse.
        QCOMPARE(down.authors.lines(), reversed);
        // The inventory query is driven by hand: open, read "autor" row by row until Eof, close.
        // Its order must match the list's.
        TMyQuery* inventory = dat_medium->qry_infentar;
        inventory->Open();
        QStringList printed;
        for (; !inventory->Eof(); inventory->Next())
            printed << inventory->FieldByName("autor").AsString();
        inventory->Close();
        QCOMPARE(printed, order);
        // Points the gateway back at the shared catalogue.
        useShared();
    }

    // A second sort replaces the order line of the first rather than adding to it, and the first
    // result stays as it was read.
    void twoSortsInARow()
    {
        useShared();
        Lists first, second;
        sortInto(first, "Titel", true);
        sortInto(second, "autor", false);
        QCOMPARE(first.rows(), (QStringList{kRow3, kRow1, kRow2}));
        QCOMPARE(second.rows(), (QStringList{kRow2, kRow3, kRow1}));
        // Head plus exactly one order line, the one from the latest sort.
        QCOMPARE(dat_medium->qry_medlist_sort->SQL.lines(),
                 kHead + QStringList{german("autor", "asc")});
    }

    // The expected rows are in key order, because search() sorts the rows it gets as text.
    void search_data()
    {
        QTest::addColumn<bool>("keyword");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("rows"); // ordered by key
        const QStringList none{kEmpty};
        // The pattern is used as given, so "%" matches every title and "_" matches one character.
        // "Mitt" finds nothing because no "%" is added.
        QTest::newRow("title %") << false << "%" << QStringList{kRow1, kRow2, kRow3};
        QTest::newRow("title exact") << false << "Mittag" << QStringList{kRow1};
        QTest::newRow("title _") << false << "_ittag" << QStringList{kRow1};
        QTest::newRow("title no wildcard added") << false << "Mitt" << none;
        // The medium without location is not found even by its exact title.
        QTest::newRow("title without location") << false << "Ohne Ort" << none;
        // A pattern with quotes finds no row; it is compared like any other text.
        QTest::newRow("title quotes") << false << "x' or '1' = '1" << none;
        // Medium 2 has no keyword, so it is missing here.
        QTest::newRow("keyword %") << true << "%" << QStringList{kRow1, kRow3};
        // Both keywords of medium 1 match, yet medium 1 comes back once.
        QTest::newRow("keyword two matches") << true << "Haus%" << QStringList{kRow1};
        QTest::newRow("keyword exact") << true << "Garten" << QStringList{kRow3};
        // "Haus" is also a keyword of medium 4, which has no location, so only medium 1 is found.
        QTest::newRow("keyword without location") << true << "Haus" << QStringList{kRow1};
        QTest::newRow("keyword no wildcard added") << true << "Gart" << none;
    }

    // The query is picked before the call so the case can check afterwards that this query, and no
    // other, is closed.
    void search()
    {
        QFETCH(bool, keyword);
        QFETCH(QString, pattern);
        QFETCH(QStringList, rows);
        useShared();
        Lists l;
        TMyQuery* q = keyword ? dat_medium->qry_stichwort_such : dat_medium->qry_med_such;
        if (keyword)
            db_.get_stichwort_such(l.ids, l.titles, l.authors, l.locations, l.types, l.categories,
                                   AnsiString(pattern));
        else
            db_.get_medilist_such(l.ids, l.titles, l.authors, l.locations, l.types, l.categories,
                                  AnsiString(pattern));
        // Sorted as text, so the order the reads return does not matter here.
        QStringList got = l.rows();
        got.sort();
        QCOMPARE(got, rows);
        QVERIFY(!q->Active());
    }

    // Every read on a catalogue without media appends exactly one row of empty fields after the
    // row already there.
    void emptyResults()
    {
        Catalogue cat("leer");
        // Each entry performs one of the four reads on a fresh Lists.
        const std::function<void(Lists&)> reads[] = {
            [&](Lists& l) {
                db_.get_MediumListe(l.ids, l.titles, l.authors, l.locations, l.types, l.categories);
            },
            [&](Lists& l) {
                db_.get_medilist_sort(l.ids, l.titles, l.authors, l.locations, l.types,
                                      l.categories, "Titel", false);
            },
            [&](Lists& l) {
                db_.get_medilist_such(l.ids, l.titles, l.authors, l.locations, l.types,
                                      l.categories, "%");
            },
            [&](Lists& l) {
                db_.get_stichwort_such(l.ids, l.titles, l.authors, l.locations, l.types,
                                       l.categories, "%");
            },
        };
        for (const auto& read : reads) {
            Lists l;
            l.add(QStringLiteral("7|alt|a|b|c|d"));
            read(l);
            QCOMPARE(l.rows(), (QStringList{QStringLiteral("7|alt|a|b|c|d"), kEmpty}));
        }
    }

    // Texts with every kind of 8-bit byte come out of each read exactly, also where the
    // pattern holds such a byte.
    void eightBitTexts()
    {
        // Bytes from 0x80 to 0xFF go into every text column, and the second medium has an empty
        // title and a NULL author.
        Catalogue cat("achtbit");
        cat.sql().exec(
            "insert into kategorie (name) values ('Kat \x80\x9F');"
            "insert into mediumtyp (typ) values ('Typ \xA0\xFF');"
            "insert into standort (ort) values ('Ort \x84\x93\x94');"
            "insert into medium (titel, autor, ort_fk, typ_fk, kategorie_fk) values"
            " ('Titel \x80\x8A\x9F \xC4\xE4\xFF', 'Autor \x81\x8D\x8F\x90\x9D', 1, 1, 1),"
            " ('', NULL, 1, 1, 1);"
            "insert into stichwort values (1, 'Stich\x80wort')");
        const QString special =
            QString::fromUtf8("1|Titel €Š\u0178 Ääÿ|Autor \u0081\u008D\u008F\u0090\u009D|Ort „“”|"
                              "Typ \u00A0ÿ|Kat €\u0178");
        // The empty title and the NULL author both arrive as empty fields.
        const QString empty = QString::fromUtf8("2|||Ort „“”|Typ \u00A0ÿ|Kat €\u0178");
        struct Case {
            std::function<void(Lists&)> read;
            QStringList rows;
        };
        const Case cases[] = {
            {[&](Lists& l) {
                 db_.get_MediumListe(l.ids, l.titles, l.authors, l.locations, l.types,
                                     l.categories);
             },
             {empty, special}},
            {[&](Lists& l) { sortInto(l, "Titel", true); }, {special, empty}},
            {[&](Lists& l) {
                 // The pattern itself holds byte 0x80 between two "%".
                 db_.get_medilist_such(l.ids, l.titles, l.authors, l.locations, l.types,
                                       l.categories, "%\x80%");
             },
             {special}},
            {[&](Lists& l) {
                 // The keyword pattern matches "Stich\x80wort" despite the lowercase "s" in
                 // "stich".
                 db_.get_stichwort_such(l.ids, l.titles, l.authors, l.locations, l.types,
                                        l.categories, "stich\x80%");
             },
             {special}},
        };
        for (const Case& c : cases) {
            Lists l;
            c.read(l);
            // The first title is compared on its own, through Line(0).
            QCOMPARE(l.titles.Line(0), c.rows[0].section(u'|', 1, 1));
            QCOMPARE(l.rows(), c.rows);
            // Back to the bytes they came as.
            TMemoryStream stream;
            // Each line is written with "\r\n". For the medium with bytes the author must come
            // back as its original bytes; for the empty row the first line is only "\r\n".
            l.authors.SaveToStream(stream);
            QVERIFY(
                QByteArray::fromStdString(stream.Bytes())
                    .startsWith(c.rows[0] == special ? "Autor \x81\x8D\x8F\x90\x9D\r\n" : "\r\n"));
        }
    }

    // After start_medlist the next get_MediumListe takes its rows from the query already opened
    // and closes it. Changes made in between therefore show up only in the read after that.
    void openedListKeepsItsResult()
    {
        Catalogue cat("offen");
        cat.sql().exec("insert into kategorie (name) values ('K');"
                       "insert into mediumtyp (typ) values ('T');"
                       "insert into standort (ort) values ('O');"
                       "insert into medium (titel, ort_fk, typ_fk, kategorie_fk) values"
                       " ('B', 1, 1, 1), ('C', 1, 1, 1)");
        TMyQuery* q = dat_medium->qry_get_mediumListe;
        // The authors are empty because none was inserted.
        const QStringList before{"1|B||O|T|K", "2|C||O|T|K"};
        // The new medium "A" gets key 3 and comes first by title; medium 1 now shows its new
        // title.
        const QStringList after{"3|A||O|T|K", "1|B neu||O|T|K", "2|C||O|T|K"};

        // Opens the list query ahead of the read.
        db_.start_medlist();
        QVERIFY(q->Active());
        cat.sql().exec("insert into medium (titel, ort_fk, typ_fk, kategorie_fk) values"
                       " ('A', 1, 1, 1); update medium set titel = 'B neu' where medium_pk = 1");
        Lists opened;
        db_.get_MediumListe(opened.ids, opened.titles, opened.authors, opened.locations,
                            opened.types, opened.categories);
        QCOMPARE(opened.rows(), before);
        QVERIFY(!q->Active());

        Lists again;
        db_.get_MediumListe(again.ids, again.titles, again.authors, again.locations, again.types,
                            again.categories);
        QCOMPARE(again.rows(), after);
        QVERIFY(!q->Active());

        // stop_medilist on a query already closed leaves it closed.
        db_.stop_medilist(); // closed already
        QVERIFY(!q->Active());
        // start followed directly by stop leaves the query closed.
        db_.start_medlist();
        db_.stop_medilist();
        QVERIFY(!q->Active());
    }

    // Each name differs from a plain column name: empty, a space, ";", "--", back-quotes, ",",
    // parentheses, or a non-ASCII byte.
    void refusedColumn_data()
    {
        QTest::addColumn<QByteArray>("column");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blank") << QByteArray("titel desc");
        QTest::newRow("statement") << QByteArray("titel;drop table medium");
        QTest::newRow("comment") << QByteArray("titel--");
        QTest::newRow("back-quotes") << QByteArray("`titel`");
        QTest::newRow("list") << QByteArray("titel,id");
        QTest::newRow("subquery") << QByteArray("(select 1)");
        QTest::newRow("non-ASCII letter") << QByteArray("t\xEFtel");
    }

    // A valid sort first records the current SQL text. The name is then refused before anything
    // reaches the server, so the SQL stays as it was and nothing is appended.
    void refusedColumn()
    {
        QFETCH(QByteArray, column);
        useShared();
        Lists l;
        sortInto(l, "Titel", false);
        // Taken before the refused call, to show the refused name never enters the SQL.
        const QStringList lines = dat_medium->qry_medlist_sort->SQL.lines();
        // Nothing is sent: a closed connection stays closed.
        db_.db_stop();
        // Built from the bytes and their length, so the empty name and the byte 0xEF arrive as
        // they are.
        const AnsiString name(column.constData(), static_cast<std::size_t>(column.size()));
        Lists refused;
        QCOMPARE(failureOf([&] {
                     db_.get_medilist_sort(refused.ids, refused.titles, refused.authors,
                                           refused.locations, refused.types, refused.categories,
                                           name, true);
                 }),
                 QString::fromUtf8("Ungültiger Spaltenname '%1'").arg(name.toString()) +
                     kSortSentence);
        // The refusal did not reconnect.
        QVERIFY(!dat_medium->myc_medium->Connected());
        QCOMPARE(dat_medium->qry_medlist_sort->SQL.lines(), lines);
        QCOMPARE(refused.count(), 0);
    }

    // A name made of letters passes the check and reaches the server, which refuses it. The query
    // is closed afterwards, nothing is appended, and the next sort works.
    void unknownColumn()
    {
        useShared();
        Lists l;
        // The server's own text (its last words differ between server versions).
        const QString message = failureOf([&] { sortInto(l, "Gibtsnicht", true); });
        // Only the beginning and the end of the message are compared.
        QVERIFY2(message.startsWith("Unknown column 'Gibtsnicht' in '"), qPrintable(message));
        QVERIFY2(message.endsWith("'" + kSortSentence), qPrintable(message));
        // The unknown name stands verbatim in the order line that was sent.
        QCOMPARE(dat_medium->qry_medlist_sort->SQL.lines(),
                 kHead + QStringList{german("Gibtsnicht", "desc")});
        QVERIFY(!dat_medium->qry_medlist_sort->Active());
        QCOMPARE(l.count(), 0);

        sortInto(l, "Titel", false);
        QCOMPARE(l.rows(), (QStringList{kRow2, kRow1, kRow3}));
    }

    // Without the view medlist every list operation fails with the server's message followed by
    // its own sentence. None appends a row or leaves its query open.
    void failureSentences()
    {
        Catalogue cat("fehler");
        // Dropped in the case's own catalogue, so the shared one keeps its view.
        cat.sql().exec("drop view medlist");
        const QString missing =
            QString::fromStdString("Table '" + cat.name() + ".medlist' doesn't exist");
        struct Case {
            const char* sentence;
            TMyQuery* query;
            std::function<void(Lists&)> call;
        };
        // Each case pairs the expected sentence, the query that must end closed, and the call. The
        // search by title uses the same sentence as the sort.
        const Case cases[] = {
            {". Medium kann nicht gelesen werden", dat_medium->qry_get_mediumListe,
             [&](Lists& l) {
                 db_.get_MediumListe(l.ids, l.titles, l.authors, l.locations, l.types,
                                     l.categories);
             }},
            {". Medien können nicht sortiert werden.", dat_medium->qry_medlist_sort,
             [&](Lists& l) { sortInto(l, "Titel", false); }},
            {". Medien können nicht sortiert werden.", dat_medium->qry_med_such,
             [&](Lists& l) {
                 db_.get_medilist_such(l.ids, l.titles, l.authors, l.locations, l.types,
                                       l.categories, "%");
             }},
            {". Es wurde kein Suchergebnis gefunden.", dat_medium->qry_stichwort_such,
             [&](Lists& l) {
                 db_.get_stichwort_such(l.ids, l.titles, l.authors, l.locations, l.types,
                                        l.categories, "%");
             }},
            {". Liste kann nicht geöffnet werden", dat_medium->qry_get_mediumListe,
             [&](Lists&) { db_.start_medlist(); }},
        };
        for (const Case& c : cases) {
            Lists l;
            QCOMPARE(failureOf([&] { c.call(l); }), missing + QString::fromUtf8(c.sentence));
            QVERIFY(!c.query->Active());
            QCOMPARE(l.count(), 0);
        }
    }

    // 100000 media, filled from the server's seq_1_to_100000 sequence table.
    void largeCatalogue()
    {
        Catalogue cat("gross");
        // The titles pad the number to six digits, so title order equals key order. Each medium
        // gets two keywords that both start with "alle".
        cat.sql().exec(
            "insert into kategorie (name) values ('Roman');"
            "insert into mediumtyp (typ) values ('Buch');"
            "insert into standort (ort) values ('Regal');"
            "insert into medium (medium_pk, titel, autor, ort_fk, typ_fk, kategorie_fk)"
            " select seq, concat('Titel ', lpad(seq, 6, '0')), concat('Autor ', seq), 1, 1, 1"
            " from seq_1_to_100000;"
            "insert into stichwort (medium_fk, wort) select seq, 'alle' from seq_1_to_100000;"
            "insert into stichwort (medium_fk, wort) select seq, concat('alle', seq)"
            " from seq_1_to_100000");
        const int n = 100000;

        Lists l;
        db_.get_MediumListe(l.ids, l.titles, l.authors, l.locations, l.types, l.categories);
        QCOMPARE(l.count(), n);
        const QStringList rows = l.rows();
        QCOMPARE(rows.first(), QStringLiteral("1|Titel 000001|Autor 1|Regal|Buch|Roman"));
        QCOMPARE(rows.last(), QStringLiteral("100000|Titel 100000|Autor 100000|Regal|Buch|Roman"));
        // Counts the positions whose key is not position + 1; the title order must put key i + 1
        // at index i.
        int outOfOrder = 0;
        for (int i = 0; i < n; ++i)
            if (l.ids[i] != QString::number(i + 1))
                ++outOfOrder;
        QCOMPARE(outOfOrder, 0);

        Lists sorted;
        // Sorted by key descending, the first row is the largest key and the last row key 1.
        sortInto(sorted, "ID", true);
        QCOMPARE(sorted.count(), n);
        QCOMPARE(sorted.ids[0], QStringLiteral("100000"));
        QCOMPARE(sorted.ids[n - 1], QStringLiteral("1"));

        // Two matching keywords per medium: each medium once.
        Lists found;
        db_.get_stichwort_such(found.ids, found.titles, found.authors, found.locations, found.types,
                               found.categories, "alle%");
        QCOMPARE(found.count(), n);
        // With n rows and n distinct keys, no medium appears twice.
        QCOMPARE(QSet<QString>(found.ids.lines().begin(), found.ids.lines().end()).size(), n);
    }
};

QTEST_GUILESS_MAIN(TestList)
#include "test_list.moc"
