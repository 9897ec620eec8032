// Writing, reading, changing, lending and deleting one medium through the gateway.
#include "catalogue.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/checks.h"
#include "tests/support/relay.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace testdb;

using testdb::Catalogue;
using testdb::Direct;
using Rows = std::vector<std::vector<std::string>>;
using Call = std::function<void(Db_access&)>;

// Registers the std::function type so each failures_data row can carry the gateway call it tests.
Q_DECLARE_METATYPE(Call)

namespace {

std::string hex(const QByteArray& b)
{
    // Upper case matches the server's hex() output, for example "410D0A".
    return b.toHex().toUpper().toStdString();
}

// Every field by name.
QMap<QString, QString> dump(const Media& m)
{
    // datum goes through DateTimeToStr, whose form the expected texts follow: a date with no time
    // part shows as "06.01.2018".
    return {
        {"key", QString::number(m.get_key())},
        {"titel", show(m.get_titel())},
        {"autor", show(m.get_autor())},
        {"isbn", show(m.get_isbn())},
        {"ortfk", QString::number(m.get_ortfk())},
        {"standortname", show(m.get_standortname())},
        {"beschrieb", show(m.get_beschrieb())},
        {"jahr", show(m.get_jahr())},
        {"auslei", show(m.get_auslei())},
        {"datum", DateTimeToStr(m.get_datum())},
        {"typfk", QString::number(m.get_typfk())},
        {"typname", show(m.get_typname())},
        {"kategoriefk", QString::number(m.get_kategoriefk())},
        {"katname", show(m.get_katname())},
        {"tage", QString::number(m.get_tage())},
        {"stichworte", show(m.get_stichworte())},
    };
}

// Only the keys in want are compared. Every mismatch is logged before returning, so one failing
// run shows all differing fields, not just the first.
bool sameFields(const QMap<QString, QString>& got, const QMap<QString, QString>& want)
{
    bool same = true;
    for (auto it = want.begin(); it != want.end(); ++it) {
        if (got.value(it.key()) != it.value()) {
            qWarning("%s: %s, expected %s", qPrintable(it.key()), qPrintable(got.value(it.key())),
                     qPrintable(it.value()));
            same = false;
        }
    }
    return same;
}

// These are the four dat_medium queries the tests look at. Checked after success and after
// failure, they must all be closed again.
bool queriesClosed()
{
    return !dat_medium->qry_get_maxpk->Active() && !dat_medium->qry_get_medium->Active() &&
           !dat_medium->qry_get_stichwort->Active() && !dat_medium->qry_lock_medium->Active();
}

// Two of each kind of master data, and medium 1 in location 1 with the keyword "Haus".
void seed(Direct& sql)
{
    // The keys are left to the server. The tests rely on them being 1 and 2 in insertion order:
    // location 1 is 'Regal', 2 is 'Keller', and medium 1 is 'Alt'.
    sql.exec("insert into kategorie (name) values ('Roman'), ('Sachbuch')");
    sql.exec("insert into mediumtyp (typ) values ('Buch'), ('Film')");
    sql.exec("insert into standort (ort) values ('Regal'), ('Keller')");
    sql.exec("insert into medium (titel, ort_fk, typ_fk, kategorie_fk) values ('Alt', 1, 1, 1)");
    // The keyword row is (medium_fk, wort), as the later selects on these two columns show.
    sql.exec("insert into stichwort values (1, 'Haus')");
}

// A record with every field set; put_medium and up_medium must ignore the loan and the key.
Media sample(int ort = 1, int typ = 1, int kat = 1)
{
    // key 42, the three names "ignoriert" and the loan fields must not reach the table.
    // newMediumReadsBack shows the names coming from the master tables and the loan columns
    // staying NULL.
    Media m;
    m.set_key(42);
    m.set_titel("Der Zauberberg");
    m.set_autor("Thomas Mann");
    m.set_ortfk(ort);
    m.set_standortname("ignoriert");
    // The empty middle line is stored as its own CR LF: "A", "" and "B" give the bytes 41 0D0A
    // 0D0A 42 0D0A.
    m.set_beschrieb(list({"A", "", "B"}));
    m.set_jahr("1924");
    m.set_typfk(typ);
    m.set_kategoriefk(kat);
    m.set_typname("ignoriert");
    m.set_katname("ignoriert");
    m.set_isbn("978-3-10-048168-4");
    m.set_auslei("Anna");
    m.set_datum(EncodeDate(2019, 3, 1));
    m.set_tage(14);
    m.set_stichworte(list({"Sanatorium", "Davos"}));
    return m;
}

// Every get_medium failure ends with this sentence, after any more specific one.
const char* const kReadSentence =
    ". Multimedia Daten können nicht aus der Datenbank gelesen werden";

} // namespace

class TestMedium : public QObject {
    Q_OBJECT
private slots:
    // Creates the data module once, so that dat_medium and its queries exist for every test.
    void initTestCase() { testdb::dataModule(); }

    void newMediumReadsBack()
    {
        Catalogue cat("new");
        Direct& sql = cat.sql();
        sql.exec("insert into kategorie (name) values ('Roman')");
        sql.exec("insert into mediumtyp (typ) values ('Buch')");
        sql.exec("insert into standort (ort) values ('Regal')");
        Db_access db;
        // Before any insert on this connection, the last key is 0.
        QCOMPARE(db.get_lastPk(), 0);

        Media m = sample();
        db.put_medium(m);
        // The key comes from get_lastPk after put_medium and must be set on the record before
        // put_stichwort. Otherwise the keywords would be written under sample's 42.
        const int key = db.get_lastPk();
        QCOMPARE(key, 1);
        m.set_key(key);
        db.put_stichwort(m);

        // The loan columns stay NULL although sample sets them, so put_medium writes no loan.
        QCOMPARE(sql.rows("select hex(beschreibung), ausgeliehen, datum, tage from medium"),
                 (Rows{{"410D0A0D0A420D0A", "<NULL>", "<NULL>", "<NULL>"}}));

        // The order in which keywords are read back is not fixed, so they are sorted before being
        // compared.
        Media r = db.get_medium(key);
        std::vector<AnsiString> words = r.get_stichworte();
        std::sort(words.begin(), words.end());
        r.set_stichworte(words);
        // standortname, typname and katname come from the master tables, not from the record. Each
        // description line reads back with its CR, because lines are split at LF only. A NULL loan
        // reads as an empty borrower, period 0 and the date 06.01.2018.
        QVERIFY(sameFields(dump(r), {
                                        {"key", "1"},
                                        {"titel", "Der Zauberberg"},
                                        {"autor", "Thomas Mann"},
                                        {"isbn", "978-3-10-048168-4"},
                                        {"ortfk", "1"},
                                        {"standortname", "Regal"},
                                        {"beschrieb", "3:[A\\x0d][\\x0d][B\\x0d]"},
                                        {"jahr", "1924"},
                                        {"auslei", ""},
                                        {"datum", "06.01.2018"},
                                        {"typfk", "1"},
                                        {"typname", "Buch"},
                                        {"kategoriefk", "1"},
                                        {"katname", "Roman"},
                                        {"tage", "0"},
                                        {"stichworte", "2:[Davos][Sanatorium]"},
                                    }));
        // Comparing Val also proves the time part is zero, which the formatted date alone would
        // not show.
        QCOMPARE(r.get_datum().Val, EncodeDate(2018, 1, 6).Val);
        QVERIFY(queriesClosed());

        // No lines and no keywords: zero bytes, and one empty keyword read back.
        Media bare;
        bare.set_titel("Leer");
        bare.set_ortfk(1);
        bare.set_typfk(1);
        bare.set_kategoriefk(1);
        db.put_medium(bare);
        QCOMPARE(db.get_lastPk(), 2);
        bare.set_key(2);
        db.put_stichwort(bare);
        // concat with NULL would give NULL, shown as "<NULL>". So "[]" proves that an empty
        // description is stored as zero bytes, not NULL, and that no keyword row was written.
        QCOMPARE(sql.rows("select concat('[', beschreibung, ']'), (select count(*) from stichwort "
                          "where medium_fk = 2) from medium where medium_pk = 2"),
                 (Rows{{"[]", "0"}}));
        const Media back = db.get_medium(2);
        // The empty description reads back as no lines, but the missing keywords read back as one
        // empty word.
        QCOMPARE(show(back.get_beschrieb()), QStringLiteral("0:"));
        QCOMPARE(show(back.get_stichworte()), QStringLiteral("1:[]"));
        QVERIFY(queriesClosed());
    }

    void bytesTravelUnchanged()
    {
        Catalogue cat("bytes");
        Direct& sql = cat.sql();
        seed(sql);
        // "ü" and "€" are 0xFC and 0x80 in code page 1252.
        const QByteArray titel("It's \"quoted\" \\ back\\\\slash \xFC \x80 ';--");
        const QByteArray autor("O'Brien\\");
        const QByteArray jahr("'\\'");
        // The length is given because a plain literal would end at the NUL byte.
        const QByteArray isbn("a\0b", 3);
        const QByteArrayList lines = {"Zeile 'eins' \\ \xFC \x80", QByteArray("a\0b", 3),
                                      "mit\rCR"};
        const QByteArrayList words = {"B\xFC"
                                      "cher'\\",
                                      "\x80uro\""};
        Media m = sample();
        m.set_titel(bytes(titel));
        m.set_autor(bytes(autor));
        m.set_jahr(bytes(jahr));
        m.set_isbn(bytes(isbn));
        m.set_beschrieb(list(lines));
        m.set_stichworte(list(words));

        Db_access db;
        db.put_medium(m);
        m.set_key(db.get_lastPk());
        db.put_stichwort(m);
        // The new medium is key 2 because seed inserted key 1. The description is its lines joined
        // by CR LF, with one more CR LF at the end.
        QCOMPARE(sql.rows("select hex(titel), hex(autor), hex(jahr), hex(isbn), hex(beschreibung) "
                          "from medium where medium_pk = 2"),
                 (Rows{{hex(titel), hex(autor), hex(jahr), hex(isbn),
                        hex(lines.join("\r\n") + "\r\n")}}));
        QCOMPARE(sql.rows("select hex(wort) from stichwort where medium_fk = 2 order by wort"),
                 (Rows{{hex(words[0])}, {hex(words[1])}}));

        const Media r = db.get_medium(2);
        QCOMPARE(show(r.get_titel()), show(bytes(titel)));
        QCOMPARE(show(r.get_autor()), show(bytes(autor)));
        QCOMPARE(show(r.get_jahr()), show(bytes(jahr)));
        QCOMPARE(show(r.get_isbn()), show(bytes(isbn)));
        // Each line reads back with a CR. The CR inside "mit\rCR" stays where it was.
        QCOMPARE(show(r.get_beschrieb()),
                 show(QByteArrayList{lines[0] + '\r', lines[1] + '\r', lines[2] + '\r'}));
        std::vector<AnsiString> read = r.get_stichworte();
        std::sort(read.begin(), read.end());
        QCOMPARE(show(read), show(words));
    }

    void cutString_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("lines");
        // Lines are split at LF only. A final LF does not add an empty line, so "\n" gives one
        // empty line. Text after the last LF is kept as a line, and a CR alone or a NUL stays
        // inside its line.
        QTest::newRow("empty") << QByteArray() << QByteArrayList();
        QTest::newRow("no line break") << QByteArray("A") << QByteArrayList{"A"};
        QTest::newRow("LF between") << QByteArray("A\nB") << QByteArrayList{"A", "B"};
        QTest::newRow("one LF") << QByteArray("\n") << QByteArrayList{""};
        QTest::newRow("empty lines") << QByteArray("\n\nA\n") << QByteArrayList{"", "", "A"};
        QTest::newRow("as written")
            << QByteArray("A\r\n\r\nB\r\n") << QByteArrayList{"A\r", "\r", "B\r"};
        QTest::newRow("last line without break")
            << QByteArray("A\r\nB") << QByteArrayList{"A\r", "B"};
        QTest::newRow("CR alone kept") << QByteArray("A\rB\n") << QByteArrayList{"A\rB"};
        QTest::newRow("NUL kept") << QByteArray("A\0B\nC\0", 6)
                                  << QByteArrayList{QByteArray("A\0B", 3), QByteArray("C\0", 2)};
    }

    void cutString()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, lines);
        Db_access db;
        // The show texts are compared, so differences in CR or NUL bytes appear in the failure
        // output.
        QCOMPARE(show(db.cut_string(bytes(text))), show(lines));
    }

    void foreignDescriptionSurvivesSave()
    {
        // Another client wrote "A" LF "B": the last line reads back and is saved again.
        Catalogue cat("foreign");
        Direct& sql = cat.sql();
        seed(sql);
        // The stored description has LF without CR, so the lines read back with no CR.
        sql.exec("update medium set beschreibung = X'410A42' where medium_pk = 1");
        Db_access db;
        Media m = db.get_medium(1);
        QCOMPARE(show(m.get_beschrieb()), QStringLiteral("2:[A][B]"));
        std::vector<AnsiString> trimmed;
        for (const AnsiString& line : m.get_beschrieb())
            trimmed.push_back(TrimRight(line));
        m.set_beschrieb(trimmed);
        db.up_medium(1, m);
        // up_medium writes each line followed by CR LF, so "A" LF "B" comes back as 41 0D0A 42
        // 0D0A.
        QCOMPARE(sql.value("select hex(beschreibung) from medium"), std::string("410D0A420D0A"));
    }

    void keywords()
    {
        Catalogue cat("keywords");
        Direct& sql = cat.sql();
        seed(sql);
        Db_access db;
        const std::string stored = "select wort from stichwort order by wort";

        Media m;
        m.set_key(1);
        // With no keywords, nothing is written and 'Haus' stays.
        db.put_stichwort(m); // no keywords: nothing to write
        QCOMPARE(sql.rows(stored), (Rows{{"Haus"}}));

        // The first duplicate ends the operation; what came before it stays.
        m.set_stichworte(list({"Garten", "Hof", "Garten", "Zaun"}));
        // The server's message comes first, then the sentence from put_stichwort. The entry
        // '1-Garten' shows the keyword key is the medium key plus the word.
        QString message = failureOf([&] { db.put_stichwort(m); });
        QVERIFY2(message.startsWith("Duplicate entry '1-Garten'"), qPrintable(message));
        QVERIFY(message.endsWith(
            QString::fromUtf8(". Stichworte können nicht in die Datenbank gelegt werden")));
        // The keywords are written one by one and nothing is undone: Garten and Hof stay, and Zaun
        // after the duplicate is never written.
        QCOMPARE(sql.rows(stored), (Rows{{"Garten"}, {"Haus"}, {"Hof"}}));

        // A keyword the medium has already.
        m.set_stichworte(list({"Wald", "Haus", "Zaun"}));
        message = failureOf([&] { db.put_stichwort(m); });
        QVERIFY2(message.startsWith("Duplicate entry '1-Haus'"), qPrintable(message));
        // 'Wald' came before the duplicate 'Haus' and stays.
        QCOMPARE(sql.rows(stored), (Rows{{"Garten"}, {"Haus"}, {"Hof"}, {"Wald"}}));

        // Replacing them: delete, then write.
        db.del_stichwort(1);
        m.set_stichworte(list({"Neu"}));
        db.put_stichwort(m);
        QCOMPARE(sql.rows(stored), (Rows{{"Neu"}}));
        QCOMPARE(show(db.get_stichworte(1)), QStringLiteral("1:[Neu]"));
        // Medium 2 has no keyword rows and reads as one empty word.
        QCOMPARE(show(db.get_stichworte(2)), QStringLiteral("1:[]"));

        // The one empty word that a medium without keywords reads as is written as none.
        Media bare;
        bare.set_key(2);
        bare.set_stichworte(db.get_stichworte(2));
        // Passing that single empty word back to put_stichwort writes no row, so reading and
        // writing a medium without keywords does not create one.
        db.put_stichwort(bare);
        QCOMPARE(sql.value("select count(*) from stichwort where medium_fk = 2"), std::string("0"));
        QVERIFY(queriesClosed());
    }

    void upMedium()
    {
        Catalogue cat("update");
        Direct& sql = cat.sql();
        seed(sql);
        // Gives medium 1 a loan, so the check below shows which of the loan columns up_medium
        // leaves alone.
        sql.exec("update medium set ausgeliehen = 'Bernd', datum = '2019-03-01', tage = 14");
        sql.exec("insert into medium (titel, ort_fk, typ_fk, kategorie_fk) values ('Anderes', 1, "
                 "1, 1)");
        const std::string columns = "select titel, autor, ort_fk, hex(beschreibung), jahr, typ_fk, "
                                    "kategorie_fk, isbn, tage, ausgeliehen, datum from medium "
                                    "order by medium_pk";

        Media m = sample(2, 2, 2);
        m.set_beschrieb(list({"X"}));
        m.set_tage(21);
        Db_access db;
        db.up_medium(1, m);
        // The title, location, description, type, category, isbn and the period 21 are written.
        // The borrower and date stay Bernd and 2019-03-01. The second medium is unchanged, so only
        // the given key's row is updated.
        QCOMPARE(sql.rows(columns),
                 (Rows{{"Der Zauberberg", "Thomas Mann", "2", "580D0A", "1924", "2", "2",
                        "978-3-10-048168-4", "21", "Bernd", "2019-03-01 00:00:00"},
                       {"Anderes", "<NULL>", "1", "<NULL>", "<NULL>", "1", "1", "<NULL>", "<NULL>",
                        "<NULL>", "<NULL>"}}));
        // up_medium does not touch the keywords.
        QCOMPARE(sql.rows("select medium_fk, wort from stichwort"), (Rows{{"1", "Haus"}}));
        // The location key goes as text; the server converts it.
        TMyParam* ort = dat_medium->myco_upmedium->ParamByName("ort");
        QVERIFY(ort->DataType() == TFieldType::ftString);
        QCOMPARE(ort->AsAnsiString(), AnsiString("2"));
    }

    void loans()
    {
        Catalogue cat("loans");
        Direct& sql = cat.sql();
        seed(sql);
        const std::string loan = "select ausgeliehen, datum, tage from medium";
        Db_access db;

        Media m;
        // A quote, a backslash and a byte above 0x7F in the borrower are stored byte for byte.
        m.set_auslei(bytes("O'Neil \\ \xFC"));
        m.set_datum(EncodeDate(2019, 3, 1) + EncodeTime(14, 30, 0));
        m.set_tage(14);
        db.up_leihen(1, m);
        // Only the day is stored: 14:30 becomes 00:00:00.
        QCOMPARE(sql.rows(loan), (Rows{{"O'Neil \\ \xFC", "2019-03-01 00:00:00", "14"}}));
        const Media r = db.get_medium(1);
        QCOMPARE(show(r.get_auslei()), show(m.get_auslei()));
        QCOMPARE(r.get_datum().Val, EncodeDate(2019, 3, 1).Val);
        QCOMPARE(r.get_tage(), 14);

        // The overload that takes the borrower, date and period directly also drops the time:
        // 23:59:59 is stored as midnight.
        db.up_leihen(1, "Bernd", EncodeDate(2020, 12, 24) + EncodeTime(23, 59, 59), 7);
        QCOMPARE(sql.rows(loan), (Rows{{"Bernd", "2020-12-24 00:00:00", "7"}}));
        QCOMPARE(DateTimeToStr(db.get_medium(1).get_datum()), QStringLiteral("24.12.2020"));

        // The first day that reads back.
        m.set_datum(EncodeDate(1900, 1, 2));
        db.up_leihen(1, m);
        QCOMPARE(db.get_medium(1).get_datum().Val, EncodeDate(1900, 1, 2).Val);
    }

    void missingKeyChangesNothing()
    {
        Catalogue cat("missing");
        Direct& sql = cat.sql();
        seed(sql);
        const std::string all = "select m.*, s.wort from medium m left join stichwort s on "
                                "s.medium_fk = m.medium_pk";
        const Rows before = sql.rows(all);
        Db_access db;
        // The updates say that they found nothing.
        QVERIFY(!db.up_medium(99, sample()));
        QVERIFY(!db.up_leihen(99, sample()));
        QVERIFY(!db.up_leihen(99, "Bernd", EncodeDate(2020, 1, 1), 7));
        db.del_stichwort(99);
        db.del_media(99);
        QCOMPARE(sql.rows(all), before);

        // A row found counts, also when it held the values already.
        const Media stored = db.get_medium(1);
        // True is returned for a row found, even the second time, when the values were already
        // stored and nothing changed.
        QVERIFY(db.up_medium(1, stored));
        QVERIFY(db.up_medium(1, stored));
        QVERIFY(db.up_leihen(1, stored));
        QVERIFY(db.up_leihen(1, stored));
    }

    // A new medium goes in with its keywords or not at all, and its key is the one this
    // connection got: a medium that another client inserts between the two is not it.
    void newMediumAsAWhole_data()
    {
        QTest::addColumn<QByteArrayList>("keywords");
        QTest::addColumn<int>("description"); // bytes of its one line, CR LF not counted
        QTest::addColumn<int>("location");
        QTest::addColumn<QString>("first"); // of the error; empty: stored
        QTest::addColumn<int>("part");
        // Test columns hold the part as int, so each ESaveError::Part is cast once here.
        const auto part = [](ESaveError::Part p) { return static_cast<int>(p); };
        QTest::newRow("with keywords")
            << QByteArrayList{"Sanatorium", "Davos"} << 1 << 1 << "" << 0;
        QTest::newRow("without keywords") << QByteArrayList{} << 1 << 1 << "" << 0;
        // The server reports 'davos' as a duplicate of 'Davos' for medium 2, so the keyword key
        // compares the two words as equal.
        QTest::newRow("the same keyword twice")
            << QByteArrayList{"Davos", "davos"} << 1 << 1 << "Duplicate entry '2-davos'"
            << part(ESaveError::Part::keywords);
        QTest::newRow("a keyword of 51 bytes")
            << QByteArrayList{"Davos", QByteArray(51, 'x')} << 1 << 1
            << "Data too long for column 'wort'" << part(ESaveError::Part::keywords);
        // One line of 99998 bytes plus its CR LF is more than the description column takes.
        QTest::newRow("a description beyond its column")
            << QByteArrayList{"Davos"} << 99998 << 1 << "Data too long for column 'beschreibung'"
            << part(ESaveError::Part::description);
        // Location 9 does not exist, so the medium row itself is refused and the failed part is
        // data.
        QTest::newRow("a location that is gone")
            << QByteArrayList{"Davos"} << 1 << 9 << "Cannot add or update a child row"
            << part(ESaveError::Part::data);
    }
    void newMediumAsAWhole()
    {
        QFETCH(QByteArrayList, keywords);
        QFETCH(int, description);
        QFETCH(int, location);
        QFETCH(QString, first);
        QFETCH(int, part);
        Catalogue cat("whole_new");
        Direct& sql = cat.sql();
        seed(sql);
        Media m = sample(location);
        // When no keywords are given, a bare record replaces sample. The comma operator keeps the
        // whole replacement under the if.
        if (keywords.isEmpty())
            m = Media(), m.set_titel("Leer"), m.set_ortfk(location), m.set_typfk(1),
            m.set_kategoriefk(1);
        // A single description line of the row's number of bytes.
        m.set_beschrieb({AnsiString(std::string(static_cast<std::size_t>(description), 'd'))});
        m.set_stichworte(list(keywords));
        Db_access db;
        const std::string media = "select group_concat(medium_pk order by medium_pk) from medium";
        try {
            // put_eintrag writes the medium and its keywords and returns the new key.
            const int key = db.put_eintrag(m);
            QVERIFY2(first.isEmpty(), "stored what the server refuses");
            QCOMPARE(key, 2);
            QCOMPARE(sql.value(media), std::string("1,2"));
            std::vector<AnsiString> words = m.get_stichworte();
            std::sort(words.begin(), words.end());
            QByteArrayList joined;
            for (const AnsiString& w : words)
                joined << QByteArray::fromStdString(w.bytes());
            // ifnull gives an empty text when there are no keyword rows, which matches joining an
            // empty list.
            QCOMPARE(sql.value("select ifnull(group_concat(wort order by wort), '') from "
                               "stichwort where medium_fk = 2"),
                     joined.join(',').toStdString());
        } catch (const ESaveError& e) {
            // On failure the message begins with the server's text, part names the step that
            // failed, and changed is false. Neither the medium nor any keyword remains, so the
            // whole insert was undone.
            QVERIFY2(!first.isEmpty() && e.Message.startsWith(first), qPrintable(e.Message));
            QCOMPARE(static_cast<int>(e.part), part);
            QVERIFY(!e.changed);
            QCOMPARE(sql.value(media), std::string("1"));
            QCOMPARE(sql.value("select count(*) from stichwort"), std::string("1"));
        }
        // Nothing of a failure stays open: the next statement takes effect at once.
        QVERIFY(!dat_medium->myc_medium->InTransaction());
        db.del_stichwort(1);
        QCOMPARE(sql.value("select count(*) from stichwort where medium_fk = 1"), std::string("0"));
        QVERIFY(queriesClosed());
    }

    void newMediumKeyIsThisConnections()
    {
        Catalogue cat("own_key");
        Direct& sql = cat.sql();
        seed(sql);
        Relay relay(port());
        TMyConnection* c = dat_medium->myc_medium;
        // The connection is closed before its port is changed, so the next open goes through the
        // relay.
        c->Close();
        c->Port = static_cast<int>(relay.port());
        // Another computer stores a medium while this one's insert is on its way back.
        relay.holdAnswer("insert into medium", [&] {
            Direct other(cat.name());
            other.exec("insert into medium (titel, ort_fk, typ_fk, kategorie_fk) values "
                       "('Fremd', 2, 2, 2)");
        });
        Db_access db;
        const int key = db.put_eintrag(sample());
        // The direct port is restored for the tests that follow.
        c->Close();
        c->Port = static_cast<int>(port());
        // One hit shows the hold really took place between the insert and its answer.
        QCOMPARE(relay.hits(), 1);
        // The returned key is 2, this connection's own insert, even though 3 is already the
        // highest key when put_eintrag gets the key.
        QCOMPARE(key, 2);
        QCOMPARE(sql.rows("select m.medium_pk, m.titel, ifnull(group_concat(s.wort order by "
                          "s.wort), '') from medium m left join stichwort s on s.medium_fk = "
                          "m.medium_pk group by m.medium_pk order by m.medium_pk"),
                 (Rows{{"1", "Alt", "Haus"},
                       {"2", "Der Zauberberg", "Davos,Sanatorium"},
                       {"3", "Fremd", ""}}));
    }

    // Saving an edit compares, inside its transaction, what another client stored meanwhile
    // with what the user saw, field by field of what the save writes; where it differs from
    // both the seen and the edited value nothing is written, and the fields are named.
    void editAgainstAnotherClient_data()
    {
        // The letters choose the groups passed to up_eintrag: d for the data, l for the loan, k
        // for the keywords. The other client's change is named only when the save writes that
        // group, and only when it differs from both the seen and the edited value.
        QTest::addColumn<QByteArray>("other");    // what another client does after the read
        QTest::addColumn<QString>("groups");      // what the save writes: d, l, k
        QTest::addColumn<QStringList>("changed"); // the fields named
        QTest::newRow("nothing changed") << QByteArray() << "dlk" << QStringList();
        QTest::newRow("the title, the data saved")
            << QByteArray("update medium set titel = 'Alt (A)'") << "d" << QStringList{"titel"};
        QTest::newRow("the title, only the loan saved")
            << QByteArray("update medium set titel = 'Alt (A)'") << "l" << QStringList();
        QTest::newRow("the title to the edited one")
            << QByteArray("update medium set titel = 'Neu'") << "d" << QStringList();
        // The location is named "standort". The period is named once, although both the data and
        // the loan groups write it.
        QTest::newRow("location and period") << QByteArray("update medium set ort_fk = 2, tage = 9")
                                             << "dl" << QStringList{"standort", "tage"};
        QTest::newRow("the loan") << QByteArray("update medium set ausgeliehen = 'Anna', datum = "
                                                "'2021-05-01'")
                                  << "l" << QStringList{"ausgeliehen", "datum"};
        QTest::newRow("a keyword added") << QByteArray("insert into stichwort values (1, 'Zaun')")
                                         << "k" << QStringList{"stichworte"};
        QTest::newRow("a keyword added, only the data saved")
            << QByteArray("insert into stichwort values (1, 'Zaun')") << "d" << QStringList();
        QTest::newRow("the description") << QByteArray("update medium set beschreibung = 'X\r\n'")
                                         << "d" << QStringList{"beschreibung"};
    }
    void editAgainstAnotherClient()
    {
        QFETCH(QByteArray, other);
        QFETCH(QString, groups);
        QFETCH(QStringList, changed);
        Catalogue cat("two_pc");
        Direct& sql = cat.sql();
        seed(sql);
        Db_access db;
        // The baseline is read before the other client's change, just as a user would have seen
        // it.
        Media seen = db.get_medium(1);
        if (!other.isEmpty())
            sql.exec(other.toStdString());
        const std::string all = "select titel, ort_fk, ifnull(ausgeliehen, '-'), ifnull(tage, "
                                "'-'), (select group_concat(wort order by wort) from stichwort)"
                                " from medium";
        const auto before = sql.rows(all);
        Media edited = seen;
        edited.set_titel("Neu");
        edited.set_auslei("Bernd");
        edited.set_datum(EncodeDate(2022, 2, 2));
        edited.set_tage(14);
        edited.set_stichworte(list({"Haus", "Hof"}));
        // Each group flag is taken from the row's letters.
        const bool data = groups.contains(u'd'), loan = groups.contains(u'l'),
                   keywords = groups.contains(u'k');

        // An empty result means the save was written. Otherwise the result names the fields that
        // another client changed.
        const std::vector<MediumField> named = db.up_eintrag(1, seen, edited, data, loan, keywords);
        // MediumField values are turned into names by their integer value, in the order this list
        // assumes.
        const QStringList names = {"titel",     "autor",        "isbn",  "standort",
                                   "jahr",      "beschreibung", "tage",  "typ",
                                   "kategorie", "ausgeliehen",  "datum", "stichworte"};
        QStringList got;
        for (MediumField f : named)
            got << names[static_cast<int>(f)];
        QCOMPARE(got, changed);
        QVERIFY(!dat_medium->myc_medium->InTransaction());
        if (!changed.isEmpty()) {
            // When fields are named, nothing of the save is written. Repeating the same call then
            // stores, so the same difference is not reported twice.
            QCOMPARE(sql.rows(all), before); // nothing written
            // What the user now is told about is the new baseline: the same save stores.
            QVERIFY(db.up_eintrag(1, seen, edited, data, loan, keywords).empty());
        }
        const auto now = sql.rows(all);
        // Each written group must show the edited value and each unwritten one the previous value.
        // The period 14 is written by either d or l.
        QCOMPARE(now[0][0], data ? std::string("Neu") : before[0][0]);
        QCOMPARE(now[0][2], loan ? std::string("Bernd") : before[0][2]);
        QCOMPARE(now[0][3], data || loan ? std::string("14") : before[0][3]);
        QCOMPARE(now[0][4], keywords ? std::string("Haus,Hof") : before[0][4]);
        QVERIFY(queriesClosed());
    }

    // What another client stored is what this save stores, in the form it would be stored:
    // no question, and the save goes through.
    void equalDataAsksNothing_data()
    {
        QTest::addColumn<QByteArray>("other");
        QTest::addColumn<QStringList>("description"); // the edited one, as the editor gives it
        QTest::addColumn<QStringList>("keywords");    // the edited ones
        QTest::addColumn<std::string>("stored");      // description and keywords afterwards
        // The stored column holds the description, a bar, and the keywords sorted, as produced by
        // the query in the test.
        QTest::newRow("the same keywords in another order")
            << QByteArray("insert into stichwort values (1, 'Hof')") << QStringList()
            << QStringList{"Hof", "Haus"} << std::string("|Haus,Hof");
        // A record given no keywords holds none; the store reads none as one empty word.
        QTest::newRow("no keywords on both sides")
            << QByteArray("delete from stichwort") << QStringList() << QStringList()
            << std::string("|");
        // The other client's lines carry trailing blanks and CR LF. The edited lines carry
        // neither, yet they count as equal, and the save stores the edited form without the
        // blanks.
        QTest::newRow("the same description, its lines with CR LF and trailing blanks")
            << QByteArray("update medium set beschreibung = 'Erste  \r\nZweite\t\r\n'")
            << QStringList{"Erste", "Zweite"} << QStringList{"Haus"}
            << std::string("Erste\r\nZweite\r\n|Haus");
        // A description without a final break counts as equal to the same lines and is stored with
        // one.
        QTest::newRow("the same description, without a break at its end")
            << QByteArray("update medium set beschreibung = 'Erste\r\n\r\nZweite'")
            << QStringList{"Erste", "", "Zweite"} << QStringList{"Haus"}
            << std::string("Erste\r\n\r\nZweite\r\n|Haus");
    }
    void equalDataAsksNothing()
    {
        QFETCH(QByteArray, other);
        QFETCH(QStringList, description);
        QFETCH(QStringList, keywords);
        QFETCH(std::string, stored);
        Catalogue cat("equal");
        Direct& sql = cat.sql();
        seed(sql);
        Db_access db;
        Media seen = db.get_medium(1);
        sql.exec(other.toStdString());
        // Without keywords: only they are saved, from a record that was given none.
        const bool data = !keywords.isEmpty();
        Media edited = data ? seen : Media();
        std::vector<AnsiString> lines;
        for (const QString& line : description)
            lines.emplace_back(line);
        edited.set_beschrieb(lines);
        if (data) {
            std::vector<AnsiString> words;
            for (const QString& word : keywords)
                words.emplace_back(word);
            edited.set_stichworte(words);
        }
        // No field is named and the save is written, as the stored column then shows.
        QCOMPARE(db.up_eintrag(1, seen, edited, data, false, true).size(), std::size_t(0));
        QCOMPARE(sql.value("select concat(ifnull(beschreibung, ''), '|', ifnull((select "
                           "group_concat(wort order by wort) from stichwort), '')) from medium"),
                 stored);
    }

    // While a save holds the medium's row, another client's change of it waits (here until
    // its time is up): it is never overwritten without the question.
    void saveHoldsTheRow()
    {
        Catalogue cat("held_row");
        Direct& sql = cat.sql();
        seed(sql);
        Db_access db;
        Media seen = db.get_medium(1);
        Relay relay(port());
        TMyConnection* c = dat_medium->myc_medium;
        c->Close();
        c->Port = static_cast<int>(relay.port());
        // This stays "not tried" if the hold never fires, and the check below then fails with that
        // text.
        std::string other = "not tried";
        // The save's read of the row has been answered: the other computer changes the title.
        relay.holdAnswer("select", [&] {
            Direct b(cat.name());
            // A one-second lock wait makes the blocked update fail quickly instead of hanging the
            // test.
            b.exec("SET SESSION innodb_lock_wait_timeout = 1");
            try {
                b.exec("update medium set titel = 'Alt (B)' where medium_pk = 1");
                other = "stored";
            } catch (const std::runtime_error& e) {
                other = e.what();
            }
        });
        Media edited = seen;
        edited.set_titel("Neu");
        const std::vector<MediumField> named = db.up_eintrag(1, seen, edited, true, false, false);
        c->Close();
        c->Port = static_cast<int>(port());
        QCOMPARE(relay.hits(), 1);
        // rfind at position 0 tests that the text starts with the lock-timeout message, so the row
        // was held during the save.
        QVERIFY2(other.rfind("Lock wait timeout", 0) == 0, other.c_str());
        QVERIFY(named.empty());
        // The save wrote its title, and the other client's update never landed.
        QCOMPARE(sql.value("select titel from medium"), std::string("Neu"));
    }

    // A save is one transaction: a refused part leaves the others unwritten too; a medium
    // that another client deleted is reported as such.
    void editAsAWhole_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("part");
        QTest::addColumn<bool>("changed");
        // The trigger refuses only the word 'Hof'. 'Garten' goes in first, so this also shows that
        // its insert was undone.
        QTest::newRow("a keyword refused")
            << QByteArray("create trigger grenze before insert on stichwort for each row "
                          "if new.wort = 'Hof' then signal sqlstate '45000' set message_text = "
                          "'Stichwort abgelehnt'; end if")
            << "Stichwort abgelehnt. Stichworte können nicht in die Datenbank gelegt werden"
            << static_cast<int>(ESaveError::Part::keywords) << false;
        // This setup statement does nothing to the data. Its text is a marker that editAsAWhole
        // looks for to set a date beyond 9999.
        QTest::newRow("the loan day beyond 9999")
            << QByteArray("set @beyond = 1")
            << "Date exceeds maximum of 31.12.9999. Ausleihdaten können nicht in DB geschrieben "
               "werden"
            << static_cast<int>(ESaveError::Part::loan) << false;
        // For a medium that is gone, the part is unknown and changed is true.
        QTest::newRow("deleted meanwhile")
            << QByteArray("delete from stichwort; delete from medium")
            << "Multimediaobjekt mit Schlüssel 1 ist nicht mehr in der Datenbank. Multimedia "
               "Eintrag kann nicht upgedatet werden"
            << static_cast<int>(ESaveError::Part::unknown) << true;
    }
    void editAsAWhole()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QString, first);
        QFETCH(int, part);
        QFETCH(bool, changed);
        Catalogue cat("whole_edit");
        Direct& sql = cat.sql();
        seed(sql);
        Db_access db;
        Media seen = db.get_medium(1);
        sql.exec(setup.toStdString());
        const std::string all = "select m.titel, m.ausgeliehen, s.wort from medium m left join "
                                "stichwort s on s.medium_fk = m.medium_pk";
        const auto before = sql.rows(all);
        Media edited = seen;
        edited.set_titel("Neu");
        edited.set_auslei("Bernd");
        edited.set_stichworte(list({"Garten", "Hof"}));
        if (setup.contains("@beyond"))
            edited.set_datum(EncodeDate(9999, 12, 31).Val + 1);
        try {
            db.up_eintrag(1, seen, edited, true, true, true);
            QFAIL("the save went through");
        } catch (const ESaveError& e) {
            QCOMPARE(e.Message, first);
            QCOMPARE(static_cast<int>(e.part), part);
            QCOMPARE(e.changed, changed);
        }
        // The title, the loan and the keywords are all as before, so every part written before the
        // failure was undone as well.
        QCOMPARE(sql.rows(all), before);
        QVERIFY(!dat_medium->myc_medium->InTransaction());
        QVERIFY(queriesClosed());
    }

    // A period below 0, or one that puts the return date after 31.12.9999, is refused by every
    // save that writes the period, with the periods allowed, before anything is written; the
    // last allowed day is stored.
    void periodRange_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("stored");
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("0") << 0 << true;
        // The period is counted from the loan date 10.03.2020 set in periodRange, so 2914565 days
        // end exactly on 31.12.9999.
        QTest::newRow("up to 31.12.9999") << 2914565 << true;
        QTest::newRow("one day more") << 2914566 << false;
    }
    void periodRange()
    {
        QFETCH(int, days);
        QFETCH(bool, stored);
        Catalogue cat("period_range");
        Direct& sql = cat.sql();
        seed(sql);
        Db_access db;
        const std::string all = "select titel, ausgeliehen, tage from medium";
        const auto before = sql.rows(all);
        const QString allowed = QString::fromUtf8(
            "Als Ausleihfrist sind ganze Zahlen von 0 bis 2914565 Tage erlaubt, damit das "
            "Rückgabedatum spätestens auf den 31.12.9999 fällt.");
        Media seen = db.get_medium(1);
        // This is the loan date that the return date is counted from.
        seen.set_datum(EncodeDate(2020, 3, 10));
        Media edited = seen;
        edited.set_titel("Neu");
        edited.set_auslei("Bernd");
        edited.set_tage(days);
        // A data-only save and a loan-only save both write the period, so both must apply the same
        // range.
        for (const bool loan : {false, true}) {
            const QString failure = failureOf([&] {
                // A fresh baseline is read for each pass, so the first pass's stored change is not
                // reported as another client's.
                Media baseline = db.get_medium(1);
                db.up_eintrag(1, baseline, edited, !loan, loan, false);
            });
            if (stored) {
                // failureOf returns this text when the call raises nothing.
                QCOMPARE(failure, QStringLiteral("<no error>"));
                QCOMPARE(sql.rows(all)[0][2], std::to_string(days));
            } else {
                QVERIFY2(failure.startsWith(allowed), qPrintable(failure));
                QCOMPARE(sql.rows(all), before);
            }
        }
    }

    void deleteMedium()
    {
        Catalogue cat("delete");
        Direct& sql = cat.sql();
        seed(sql);
        Db_access db;
        // While keyword rows refer to the medium, the server refuses to delete it. Its message
        // comes first, then del_media's sentence.
        const QString message = failureOf([&] { db.del_media(1); });
        QVERIFY2(message.startsWith("Cannot delete or update a parent row: a foreign key "
                                    "constraint fails"),
                 qPrintable(message));
        QVERIFY(
            message.endsWith(QString::fromUtf8(". Multimediaeintrag kann nicht gelöscht werden")));
        QCOMPARE(sql.value("select count(*) from medium"), std::string("1"));

        // The keywords must be deleted first, then the medium goes.
        db.del_stichwort(1);
        db.del_media(1);
        QCOMPARE(sql.value("select count(*) from medium"), std::string("0"));
        QCOMPARE(sql.value("select count(*) from stichwort"), std::string("0"));
    }

    // A deletion is one transaction: a refused medium keeps its keywords.
    void deleteAsAWhole()
    {
        Catalogue cat("whole_delete");
        Direct& sql = cat.sql();
        seed(sql);
        // The trigger refuses every delete of a medium, after del_eintrag has already removed the
        // keywords.
        sql.exec("create trigger bleibt before delete on medium for each row signal sqlstate "
                 "'45000' set message_text = 'Medium bleibt'");
        Db_access db;
        try {
            db.del_eintrag(1);
            QFAIL("a refused deletion went through");
        } catch (const ESaveError& e) {
            QCOMPARE(e.Message,
                     QString::fromUtf8("Medium bleibt. Multimediaeintrag kann nicht gelöscht "
                                       "werden"));
        }
        // The keyword is back, so the keyword delete was undone with the refused one.
        QCOMPARE(sql.rows("select medium_fk, wort from stichwort"), (Rows{{"1", "Haus"}}));
        sql.exec("drop trigger bleibt");
        db.del_eintrag(1);
        // Deleting a medium that no longer exists raises nothing.
        db.del_eintrag(1); // nothing left to delete
        QCOMPARE(sql.value("select count(*) from medium"), std::string("0"));
        QCOMPARE(sql.value("select count(*) from stichwort"), std::string("0"));
        QVERIFY(queriesClosed());
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<Call>("call");
        // The first text (%s: the schema), whole or its beginning, and the sentences after it.
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("sentences");
        // What must still hold afterwards.
        QTest::addColumn<QByteArray>("check");
        QTest::addColumn<QByteArray>("expected");

        // Only the beginning of this message is fixed, so its rows set whole to false and are
        // matched by prefix and suffix.
        const QString childFk =
            "Cannot add or update a child row: a foreign key constraint fails (`%s`.`medium`";
        const QString read = QString::fromUtf8(kReadSentence);
        // A check for rows where no data is at risk: it always gives ok.
        const QByteArray none = "select 'ok'";
        const QByteArray renameMedium = "rename table medium to medium_alt";
        const QByteArray renameKeywords = "rename table stichwort to stichwort_alt";

        QTest::newRow("put_medium, unknown location")
            << QByteArray() << Call([](Db_access& db) { db.put_medium(sample(9)); }) << childFk
            << false << QString::fromUtf8(". Mediandaten können nicht in die DB geschrieben werden")
            << QByteArray("select count(*) from medium") << QByteArray("1");
        // The key is the connection's own: it fails only with the connection.
        QTest::newRow("get_lastPk, no server")
            << QByteArray() << Call([](Db_access& db) {
                   TMyConnection* c = dat_medium->myc_medium;
                   // The destructor restores the server port even when get_lastPk throws, so the
                   // rows after this one connect normally.
                   struct Back {
                       TMyConnection* c;
                       ~Back() { c->Port = static_cast<int>(port()); }
                   } back{c};
                   c->Close();
                   // Nothing listens on port 1, so the next open fails.
                   c->Port = 1;
                   db.get_lastPk();
               })
            << QString("Can't connect to server on '127.0.0.1'") << false
            << QString::fromUtf8(". Schlüssel kann nicht ermittelt werden") << none
            << QByteArray("ok");
        QTest::newRow("put_stichwort, no table")
            << renameKeywords << Call([](Db_access& db) {
                   Media m;
                   m.set_key(1);
                   m.set_stichworte(list({"Wald"}));
                   db.put_stichwort(m);
               })
            << QString("Table '%s.stichwort' doesn't exist") << true
            << QString::fromUtf8(". Stichworte können nicht in die Datenbank gelegt werden")
            << QByteArray("select count(*) from stichwort_alt") << QByteArray("1");
        // A key with no row ends in the location-key message, just as a row whose location is NULL
        // does.
        QTest::newRow("get_medium, no row")
            << QByteArray() << Call([](Db_access& db) { db.get_medium(2); })
            << QString::fromUtf8("Schlüssel für Ort ist ungültig") << true << read << none
            << QByteArray("ok");
        QTest::newRow("get_medium, no location")
            << QByteArray("update medium set ort_fk = NULL")
            << Call([](Db_access& db) { db.get_medium(1); })
            << QString::fromUtf8("Schlüssel für Ort ist ungültig") << true << read << none
            << QByteArray("ok");
        // Without the table an opened query would fail with the server's message.
        QTest::newRow("get_medium, key 0")
            << renameMedium << Call([](Db_access& db) { db.get_medium(0); })
            << QString::fromUtf8("Ungültiger Schlüssel") << true << read << none
            << QByteArray("ok");
        // The server holds this day, but the record's date rule refuses it when it is read.
        QTest::newRow("get_medium, loan date refused")
            << QByteArray("update medium set datum = '1900-01-01'")
            << Call([](Db_access& db) { db.get_medium(1); })
            << QString("Datum liegt zu weit in der Vergangenheit") << true << read << none
            << QByteArray("ok");
        // The keyword failure's sentence comes before the read sentence in one message.
        QTest::newRow("get_medium, keywords fail")
            << renameKeywords << Call([](Db_access& db) { db.get_medium(1); })
            << QString("Table '%s.stichwort' doesn't exist") << true
            << QString::fromUtf8(". Stichworte können nicht aus der Datenbank gelesen werden") +
                   read
            << none << QByteArray("ok");
        QTest::newRow("up_medium, unknown type")
            << QByteArray() << Call([](Db_access& db) { db.up_medium(1, sample(1, 9)); }) << childFk
            << false << QString::fromUtf8(". Multimedia Eintrag kann nicht upgedatet werden")
            << QByteArray("select titel from medium") << QByteArray("Alt");
        // The record overload's sentence says "in DB", while the borrower overload's says "in die
        // DB".
        QTest::newRow("up_leihen with a record, no table")
            << renameMedium << Call([](Db_access& db) { db.up_leihen(1, sample()); })
            << QString("Table '%s.medium' doesn't exist") << true
            << QString::fromUtf8(". Ausleihdaten können nicht in DB geschrieben werden")
            << QByteArray("select ifnull(ausgeliehen, '-') from medium_alt") << QByteArray("-");
        QTest::newRow("up_leihen with borrower, too long")
            << QByteArray() << Call([](Db_access& db) {
                   // 151 bytes, one more than the 150 the column takes.
                   db.up_leihen(1, AnsiString(std::string(151, 'x')), EncodeDate(2020, 1, 1), 7);
               })
            << QString("Data too long for column 'ausgeliehen' at row 1") << true
            << QString::fromUtf8(". Ausleihdaten können nicht in die DB geschrieben werden")
            << QByteArray("select ifnull(ausgeliehen, '-') from medium") << QByteArray("-");
        // The day alone would be stored, and the read refuses it.
        QTest::newRow("up_leihen with a record, the day refused")
            << QByteArray() << Call([](Db_access& db) {
                   Media m = sample();
                   // 12:00 on 1 Jan 1900 passes the record's rule. Only the day would be stored,
                   // and the read would refuse it, so the write is refused and the borrower stays
                   // NULL.
                   m.set_datum(EncodeDate(1900, 1, 1) + EncodeTime(12, 0, 0));
                   db.up_leihen(1, m);
               })
            << QString("Datum liegt zu weit in der Vergangenheit") << true
            << QString::fromUtf8(". Ausleihdaten können nicht in DB geschrieben werden")
            << QByteArray("select ifnull(ausgeliehen, '-') from medium") << QByteArray("-");
        QTest::newRow("up_leihen with borrower, the day refused")
            << QByteArray()
            << Call([](Db_access& db) { db.up_leihen(1, "Bernd", EncodeDate(1850, 6, 1), 7); })
            << QString("Datum liegt zu weit in der Vergangenheit") << true
            << QString::fromUtf8(". Ausleihdaten können nicht in die DB geschrieben werden")
            << QByteArray("select ifnull(ausgeliehen, '-') from medium") << QByteArray("-");
        // Beyond the last day of a date field, or no day at all: refused before it is sent.
        // A record takes no NaN.
        const std::pair<const char*, double> beyond[] = {
            {"10000-01-01", EncodeDate(9999, 12, 31).Val + 1},
            {"infinite", std::numeric_limits<double>::infinity()},
            {"NaN", std::numeric_limits<double>::quiet_NaN()},
        };
        for (const auto& [name, day] : beyond) {
            const double d = day;
            // The record overload is skipped for NaN, because set_datum refuses NaN before
            // up_leihen could be called.
            if (!std::isnan(d))
                QTest::addRow("up_leihen with a record, %s", name)
                    << QByteArray() << Call([d](Db_access& db) {
                           Media m = sample();
                           // The double is passed directly as the record's date.
                           m.set_datum(d);
                           db.up_leihen(1, m);
                       })
                    << QString("Date exceeds maximum of 31.12.9999") << true
                    << QString::fromUtf8(". Ausleihdaten können nicht in DB geschrieben werden")
                    << QByteArray("select ifnull(datum, '-') from medium") << QByteArray("-");
            QTest::addRow("up_leihen with borrower, %s", name)
                << QByteArray() << Call([d](Db_access& db) { db.up_leihen(1, "Bernd", d, 7); })
                << QString("Date exceeds maximum of 31.12.9999") << true
                << QString::fromUtf8(". Ausleihdaten können nicht in die DB geschrieben werden")
                << QByteArray("select ifnull(datum, '-') from medium") << QByteArray("-");
        }
        // Minus infinity counts as too far in the past, not as beyond the last day.
        QTest::newRow("up_leihen with borrower, minus infinite")
            << QByteArray() << Call([](Db_access& db) {
                   db.up_leihen(1, "Bernd", -std::numeric_limits<double>::infinity(), 7);
               })
            << QString("Datum liegt zu weit in der Vergangenheit") << true
            << QString::fromUtf8(". Ausleihdaten können nicht in die DB geschrieben werden")
            << QByteArray("select ifnull(datum, '-') from medium") << QByteArray("-");
        QTest::newRow("del_stichwort, no table")
            << renameKeywords << Call([](Db_access& db) { db.del_stichwort(1); })
            << QString("Table '%s.stichwort' doesn't exist") << true
            << QString::fromUtf8(". Stichworte können nicht gelöscht werden")
            << QByteArray("select count(*) from stichwort_alt") << QByteArray("1");
    }

    void failures()
    {
        QFETCH(QByteArray, setup);
        QFETCH(Call, call);
        QFETCH(QString, first);
        QFETCH(bool, whole);
        QFETCH(QString, sentences);
        QFETCH(QByteArray, check);
        QFETCH(QByteArray, expected);

        Catalogue cat("fail");
        Direct& sql = cat.sql();
        seed(sql);
        if (!setup.isEmpty())
            sql.exec(setup.toStdString());
        // The schema name is put in where the server's message names it.
        first.replace("%s", QString::fromStdString(cat.name()));

        Db_access db;
        const QString message = failureOf([&] { call(db); });
        // Some rows must match exactly. The others must start with the server's text and end with
        // the gateway's sentences.
        if (whole)
            QCOMPARE(message, first + sentences);
        else
            QVERIFY2(message.startsWith(first) && message.endsWith(sentences), qPrintable(message));
        // The queries must be closed after a failure too.
        QVERIFY(queriesClosed());
        // The row's check must still give its expected value, so the failed call changed nothing.
        QCOMPARE(sql.value(check.toStdString()), expected.toStdString());
    }
};

QTEST_GUILESS_MAIN(TestMedium)
#include "test_medium.moc"
