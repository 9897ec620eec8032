// The database command: the logon dialog, the logon file and the new connection.
#include "ui/main_frm.h"

#include "platform/rtl/fileutil.h"
#include "platform/rtl/stringlist.h"
#include "platform/vcl/application.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/statusbar.h"
#include "store/db_access.h"
#include "store/medium_db.h"
#include "ui/db_frm.h"
#include "ui/logon_file.h"

#include <QFile>
#include <QLineEdit>

#include <memory>

namespace {

// The logon file holds the password in clear text: only its owner may read it. The file is
// made private before it is written, so its content is never readable by others, not even
// for a moment.
void save_private(const TStringList& lines, const String& path)
{
    const QString file = NativePath(path);
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const bool created = !QFile::exists(file);
    if (created)
        MakePrivate(path);
    else
        QFile::setPermissions(file, owner);
    try {
        lines.SaveToFile(path);
    } catch (const Exception&) {
        if (created)
            QFile::remove(file);
        throw;
    }
    QFile::setPermissions(file, owner);
}

// The logon values of the shared connection, and whether it was connected.
struct Logon {
    String user, password, server, schema;
    bool connected;

    static Logon of(const TMyConnection& c)
    {
        return {c.Username(), c.Password(), c.Server(), c.Database(), c.Connected()};
    }
    bool operator==(const Logon& o) const
    {
        return user == o.user && password == o.password && server == o.server &&
               schema == o.schema && connected == o.connected;
    }
};

// After "Abbrechen": the program goes on with the catalogue and the logon values it had
// before the dialog; where that fails, it says so and names no catalogue.
void restore(Tfrm_main& frm, const Logon& was)
{
    TMyConnection* c = dat_medium->myc_medium;
    // A test in the dialog changes the shared connection; without one it stands as it was.
    if (Logon::of(*c) == was)
        return;
    try {
        frm.db_access->db_stop();
        if (was.connected) {
            frm.db_access->db_open(AnsiString(was.user), AnsiString(was.password),
                                   AnsiString(was.server), AnsiString(was.schema));
        } else {
            c->SetUsername(was.user);
            c->SetPassword(was.password);
            c->SetServer(was.server);
            c->SetDatabase(was.schema);
        }
        frm.stab_kollektar->Panels(1)->SetText(was.schema);
    } catch (const Exception& e) {
        frm.stab_kollektar->Panels(1)->SetText(String());
        MessageDlg(e.Message + QString::fromUtf8(". Der bisherige Katalog „%1“ ist nicht mehr "
                                                 "erreichbar; bitte unter „Datenbank“ neu "
                                                 "anmelden.")
                                   .arg(was.schema),
                   mtError, {mbOK}, 0);
    }
}

} // namespace

void Tfrm_main::act_bankExecute(QObject*)
{
    // What "Abbrechen" goes back to.
    const Logon before = Logon::of(*dat_medium->myc_medium);
    auto dialog = std::make_unique<Tfrm_db>(this);
    auto logon = std::make_unique<TStringList>();
    const String path = getpfad() + QStringLiteral("\\multimedia.dbs");
    const String folder = logon_folder_fault(path);
    if (!folder.isEmpty()) {
        // The logon data could not be saved there.
        MessageDlg(folder, mtError, {mbOK}, 0);
        return;
    }
    const bool existed = FileExists(path);
    if (existed) {
        // A file that cannot be read is shown, and the dialog opens all the same with what
        // could be read, so that the user can mend it here.
        try {
            load_logon(*logon, path);
        } catch (const EFileError& e) {
            MessageDlg(e.Message, mtError, {mbOK}, 0);
        }
        QLineEdit* const fields[] = {dialog->edt_user, dialog->edt_pwd, dialog->edt_server,
                                     dialog->edt_schema};
        for (int i = 0; i < 4; ++i)
            fields[i]->setText(i < logon->Count() ? (*logon)[i] : String());
    } else {
        MessageDlg(QStringLiteral("Datenbankdatei wird nicht gefunden!"), mtError, {mbOK}, 0);
    }
    if (dialog->ShowModal() != mrOk) {
        restore(*this, before);
        return;
    }
    logon->Clear();
    logon->Add(dialog->edt_user->text());
    logon->Add(dialog->edt_pwd->text());
    logon->Add(dialog->edt_server->text());
    logon->Add(dialog->edt_schema->text());
    save_private(*logon, path);
    if (existed)
        db_access->db_stop();
    db_access->db_open((*logon)[0], (*logon)[1], (*logon)[2], (*logon)[3]);
    no_logon_ = false;
    stab_kollektar->Panels(1)->SetText((*logon)[3]);
    // The list query that the show handler opened still holds the previous database's
    // result, which the fill would show; closed, it is run again on the new one.
    db_access->stop_medilist();
    paint_grid();
}
