// Every stored value is what the user saw on a server of someone else's settings and after
// that server restarted: a server of this test program's own, which no other test shares,
// set to the lenient SQL mode and stopped and started while the program's connection is open.
#include "platform/data/myconnection.h"
#include "platform/vcl/actions.h"
#include "platform/vcl/dbgrid.h"
#include "platform/vcl/labelededit.h"
#include "platform/vcl/string_grid.h"
#include "tests/support/checks.h"
#include "tests/support/relay.h"
#include "ui/medium_frm.h"
#include "ui_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include <limits>

#include <unistd.h>

using testdb::Direct;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// The path is fixed when the program is built; serverScript runs the testdb script found there
// through bash.
const QString kScripts = QStringLiteral(KOLLEKTAR_SCRIPTS_DIR);

// Runs scripts/testdb; its server ends with this test program at the latest.
bool serverScript(QTemporaryDir& dir, const QString& command)
{
    QProcess p;
    // The script gets its command, a data directory inside the temporary directory, and this
    // program's process id as its last argument.
    p.start(QStringLiteral("bash"),
            {kScripts + QStringLiteral("/testdb"), command, dir.filePath(QStringLiteral("db")),
             QString::number(getpid())});
    // With the input closed, a script that reads from it gets end-of-file and does not wait.
    p.closeWriteChannel();
    // The wait allows 300000 ms; a timeout counts as failure just as a nonzero exit does, and the
    // script's error output goes to the log.
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        qWarning("testdb %s: %s", qPrintable(command), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace

// One temporary directory, and so one server, serves every case of this object, from initTestCase
// to cleanupTestCase.
class TestAnyServer : public QObject, private ui::ProgramFixture {
    Q_OBJECT
    QTemporaryDir server;
    // Closed again in cleanupTestCase, so a case that failed before its own close does not leave
    // the window open.
    std::unique_ptr<Tfrm_main> frm;

private slots:
    void initTestCase()
    {
        // Order matters: the script writes db/port while it starts, and the variable must be set
        // before any connection is opened.
        QVERIFY(server.isValid());
        QVERIFY(serverScript(server, QStringLiteral("start")));
        QFile port(server.filePath(QStringLiteral("db/port")));
        QVERIFY(port.open(QIODevice::ReadOnly));
        qputenv("KOLLEKTAR_TEST_PORT", port.readAll().trimmed());
        // A server whose owner runs it without the strict modes.
        Direct().exec("SET GLOBAL sql_mode = ''");
        startProgram("any");
        // Each foreign key of the one medium is 1, the first row of each table; the cases read
        // medium 1 and expect the title Mittag.
        catalogue->sql().exec("insert into kategorie (name) values ('Roman');"
                              "insert into mediumtyp (typ) values ('Buch');"
                              "insert into standort (ort) values ('Regal');"
                              "insert into medium (titel, ort_fk, typ_fk, kategorie_fk) values "
                              "('Mittag', 1, 1, 1)");
    }

    void cleanupTestCase()
    {
        ui::closeMainWindow(frm);
        endProgram();
        // The result is not checked, because nothing runs after it.
        serverScript(server, QStringLiteral("stop"));
    }

    // What does not fit is refused as on a strict server, nothing is cut, and every medium
    // can still be read. Another connection, with the server's own mode, would have cut it.
    void nothingCutOnALenientServer_data()
    {
        QTest::addColumn<QString>("what");
        // The text that the exception message must begin with.
        QTest::addColumn<QString>("first");
        QTest::newRow("a keyword of 60 bytes") << "keyword"
                                               << "Data too long for column 'wort'";
        QTest::newRow("an ISBN of 80 bytes") << "isbn"
                                             << "Data too long for column 'isbn'";
        QTest::newRow("a description of 100,000 bytes")
            << "description"
            << "Data too long for column 'beschreibung'";
        QTest::newRow("the loan day 10000-01-01") << "loan"
                                                  << "Date exceeds maximum of 31.12.9999";
        QTest::newRow("the loan day 10000-01-01, sent as it is")
            << "loan statement"
            << "Incorrect datetime value: '10000-01-01'";
        QTest::newRow("an infinite loan day") << "infinite"
                                              << "Date exceeds maximum of 31.12.9999";
    }
    void nothingCutOnALenientServer()
    {
        QFETCH(QString, what);
        QFETCH(QString, first);
        Direct& sql = catalogue->sql();
        // Every row first checks that the server's own mode is still empty.
        QCOMPARE(sql.value("select @@GLOBAL.sql_mode"), std::string());
        // NULLs become '-' and the description becomes its length, so a value that was cut and one
        // that was added both change the rows; the last column counts the keywords.
        const std::string before =
            "select titel, ifnull(isbn, '-'), ifnull(length(beschreibung), '-'), "
            "ifnull(datum, '-'), (select count(*) from stichwort) from medium";
        const Rows stored = sql.rows(before);
        Db_access db;
        // m stays unchanged and is passed as the old state to up_eintrag.
        Media m = db.get_medium(1);
        QString message;
        try {
            if (what == QLatin1String("keyword")) {
                Media edited = m;
                edited.set_stichworte({AnsiString(std::string(60, 'k'))});
                db.up_eintrag(1, m, edited, false, false, true);
            } else if (what == QLatin1String("isbn")) {
                Media edited = m;
                edited.set_isbn(AnsiString(std::string(80, '9')));
                db.up_eintrag(1, m, edited, true, false, false);
            } else if (what == QLatin1String("description")) {
                m.set_beschrieb({AnsiString(std::string(99998, 'd'))});
                db.put_eintrag(m);
            } else if (what == QLatin1String("loan")) {
                // One day after 31.12.9999 is 10000-01-01, a date too large for the column.
                db.up_leihen(1, "Bernd", EncodeDate(9999, 12, 31).Val + 1, 7);
            } else if (what == QLatin1String("infinite")) {
                db.up_leihen(1, "Bernd", std::numeric_limits<double>::infinity(), 7);
            } else {
                // This row sends the literal in its own statement on the program's connection, so
                // the refusal can only come from the server.
                TMyCommand c;
                c.Connection = dat_medium->myc_medium;
                c.SQL.Add("update medium set datum = '10000-01-01'");
                c.Execute();
            }
            // Reached only when no exception was thrown; every row expects a refusal.
            QFAIL("a value that does not fit went through");
        } catch (const Exception& e) {
            message = e.Message;
        }
        QVERIFY2(message.startsWith(first), qPrintable(message));
        // The stored rows must equal the ones read before the attempt.
        QCOMPARE(sql.rows(before), stored);
        QCOMPARE(db.get_medium(1).get_titel(), AnsiString("Mittag"));

        // The premise: the server's own mode cuts and zeroes without refusing.
        Direct lenient(catalogue->name());
        // A temporary table exists only for this connection, which keeps the server's own mode; 60
        // characters become 50, and the date becomes zero.
        lenient.exec("create temporary table t (w varchar(50), d datetime)");
        lenient.exec("insert into t values (repeat('k', 60), '10000-01-01')");
        QCOMPARE(lenient.rows("select length(w), d from t"), (Rows{{"50", "0000-00-00 00:00:00"}}));
    }

    // A server that will not take the strict modes refuses the logon.
    void strictModeRefused()
    {
        // The relay stands in front of the server on a port of its own and answers the statement
        // that begins this way with the given error.
        testdb::Relay relay(testdb::port());
        relay.refuse("SET SESSION sql_mode", "Variable 'sql_mode' can't be set");
        TMyConnection* c = dat_medium->myc_medium;
        // The connection is closed first, so the next open goes through the relay's port.
        c->Close();
        c->Port = static_cast<int>(relay.port());
        Db_access db;
        const QString message = testdb::failureOf(
            [&] { db.db_open("root", "", "localhost", AnsiString(catalogue->name())); });
        // The real port is set back before any check, so a failing comparison does not leave later
        // cases on the relay.
        c->Port = static_cast<int>(testdb::port());
        QCOMPARE(message, QString::fromUtf8("Variable 'sql_mode' can't be set. "
                                            "Datenbankverbindung kann nicht geöffnet werden"));
        QVERIFY(!c->Connected());
        // This reopens the connection on the real server for the cases that follow.
        db.db_open("root", "", "localhost", AnsiString(catalogue->name()));
    }

    // The server restarts while the program stays open: the next list read, the next OK of an
    // editor that was open meanwhile and the next master-data dialog work at once, without an
    // error.
    void afterAServerRestart_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("a search") << "search";
        QTest::newRow("the OK of an editor open meanwhile") << "edit";
        QTest::newRow("the locations") << "locations";
    }
    void afterAServerRestart()
    {
        QFETCH(QString, command);
        ui::openMainWindow(frm, catalogue->name());
        // The seeded row is on the list before the restart.
        QCOMPARE(frm->strg_main->Rows(0).join(u'|'), QStringLiteral("1|Mittag||Regal|Buch|Roman"));
        bool restarted = false;
        DialogDriver driver;
        if (command == QLatin1String("search")) {
            // Here the restart comes before the action, so the action's own statement is the first
            // one after it.
            restarted = serverScript(server, QStringLiteral("restart"));
            driver.then([](QWidget* w) {
                DialogDriver::Type(w->findChild<QLineEdit*>(), "Mitt%");
                DialogDriver::Accept(w);
            });
            frm->act_suchen->trigger();
        } else if (command == QLatin1String("locations")) {
            restarted = serverScript(server, QStringLiteral("restart"));
            QStringList names;
            // names is filled by reference inside the step, while trigger is still in the dialog's
            // modal loop.
            driver.then([&](QWidget* w) {
                const auto* grid = w->findChild<TDBGrid*>();
                QVERIFY2(grid, qPrintable(w->windowTitle()));
                const QAbstractItemModel* m = grid->model();
                for (int r = 0; r < m->rowCount(); ++r)
                    names << m->index(r, 1).data().toString();
                QTest::mouseClick(ui::buttonWithText(w, QString::fromUtf8("&Schließen")),
                                  Qt::LeftButton);
            });
            frm->act_stand->trigger();
            QCOMPARE(names, QStringList{QStringLiteral("Regal")});
        } else {
            driver.then([&](QWidget* w) {
                auto* e = qobject_cast<Tfrm_medium*>(w);
                QVERIFY(e);
                // In the editor case the restart happens inside the step, once the editor is open,
                // so its OK is the first statement afterwards.
                restarted = serverScript(server, QStringLiteral("restart"));
                e->edt_name->setText(QStringLiteral("Mittagsstunde"));
                e->mem_stichwort->setPlainText(QStringLiteral("Nach dem Neustart"));
                // With both flags set, OK stores the title and the keyword.
                e->data_changed = e->keywords_changed = true;
                QTest::mouseClick(e->btn_ok, Qt::LeftButton);
                // The editor hides only if storing worked.
                QVERIFY2(!e->isVisible(), "the OK did not store");
            });
            frm->act_offen->trigger();
        }
        // Checked only after trigger returns, because in the edit case the value is set inside the
        // step.
        QVERIFY(restarted);
        QCOMPARE(driver.Unexpected.join(","), QString());
        // Exactly one dialog was answered: the one the action opened.
        QCOMPARE(driver.Answered(), 1);
        // A new connection reads what was actually stored, apart from the program's connection.
        Direct after(catalogue->name());
        const std::string title = command == QLatin1String("edit") ? "Mittagsstunde" : "Mittag";
        // group_concat gives NULL when there are no keywords; ifnull turns that into an empty
        // string.
        QCOMPARE(after.rows("select titel, ifnull((select group_concat(wort) from stichwort), "
                            "'') from medium"),
                 (Rows{{title, command == QLatin1String("edit") ? "Nach dem Neustart" : ""}}));
        QCOMPARE(frm->strg_main->Rows(0)[1], QString::fromStdString(title));
        ui::closeMainWindow(frm);
        // Puts back the title and removes the keywords, so the next row starts from Mittag again;
        // a check that failed above skips this.
        after.exec("update medium set titel = 'Mittag'; delete from stichwort");
    }
};

// The slots run in the order they are declared, and each _data slot runs before its case.
QTEST_MAIN(TestAnyServer)
#include "test_any_server.moc"
