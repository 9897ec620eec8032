// The media commands: new, edit and delete, and the quick access and double click that lead
// to them.
#include "ui/main_frm.h"

#include "platform/rtl/sysutils.h"
#include "platform/vcl/application.h"
#include "platform/vcl/datetimepicker.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/labelededit.h"
#include "platform/vcl/string_grid.h"
#include "store/db_access.h"
#include "store/media.h"
#include "ui/medium_frm.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <memory>

namespace {

// The key text in the current row; empty when nothing is selected.
AnsiString selected_key(const TStringGrid& grid)
{
    return AnsiString(grid.Cells(0, grid.Row()));
}

// One line of the text area per entry. A line read from the store still ends with the CR of
// its line break; in the text area it would break the line once more.
void set_lines(QPlainTextEdit* memo, const std::vector<AnsiString>& lines)
{
    QStringList text;
    for (const AnsiString& line : lines) {
        String shown = line.toString();
        if (shown.endsWith(u'\r'))
            shown.chop(1);
        text << shown;
    }
    memo->setPlainText(text.join(u'\n'));
}

// The whole catalogue in title order into the grid, the column widths applied again.
void refresh(Tfrm_main& frm)
{
    frm.db_access->stop_medilist();
    frm.db_access->start_medlist();
    frm.paint_grid();
    frm.ini_grid();
}

// The editor's page that holds the part of the medium that the server refused.
void show_part(Tfrm_medium& editor, ESaveError::Part part)
{
    switch (part) {
    case ESaveError::Part::data:
    case ESaveError::Part::keywords:
        editor.tab_medium->setCurrentWidget(editor.tab_titel);
        break;
    case ESaveError::Part::description:
        editor.tab_medium->setCurrentWidget(editor.tab_beschrieb);
        break;
    case ESaveError::Part::loan:
        editor.tab_medium->setCurrentWidget(editor.tab_auslei);
        break;
    case ESaveError::Part::unknown:
        break;
    }
}

// The store work of the editor's OK. When it fails, the editor stays open with what the user
// typed and shows the page of the part at fault; where the catalogue may have changed all
// the same, the list shows at once what is stored now. The error goes on to the
// application's handler.
template <class Work> void saving(Tfrm_main& frm, Tfrm_medium& editor, Work&& work)
{
    try {
        work();
    } catch (const ESaveError& e) {
        show_part(editor, e.part);
        if (e.changed) {
            try {
                refresh(frm);
            } catch (const Exception&) {
                // The failure of the save is the one to report; the list stays as it was.
            }
        }
        throw;
    }
}

} // namespace

void Tfrm_main::act_neuExecute(QObject*)
{
    auto editor = std::make_unique<Tfrm_medium>(this);
    editor->setWindowTitle(QStringLiteral("Medium erfassen"));
    editor->start_in();
    Tfrm_medium& e = *editor;
    editor->on_save = [this, &e] {
        const Tfrm_medium::Edit edit = e.edited();
        // The medium and its keywords go in together, or nothing does.
        saving(*this, e, [&] { db_access->put_eintrag(edit.medium); });
    };
    if (editor->ShowModal() == mrOk)
        refresh(*this);
}

void Tfrm_main::quick_neuExecute(QObject* Sender)
{
    act_neuExecute(Sender);
}

void Tfrm_main::act_offenExecute(QObject*)
{
    // Created first: the selection lists are read even when nothing is selected.
    auto editor = std::make_unique<Tfrm_medium>(this);
    const AnsiString keyText = selected_key(*strg_main);
    if (keyText.IsEmpty())
        return;
    const int key = StrToInt(keyText.toString());
    editor->start_update();
    editor->edt_pk->setText(keyText.toString());
    editor->setWindowTitle(QStringLiteral("Medium bearbeiten"));
    SetHelpContext(editor.get(), 105);

    const Media medium = db_access->get_medium(key);
    editor->edt_name->setText(medium.get_titel().toString());
    editor->edt_autor->setText(medium.get_autor().toString());
    editor->cbo_standort->setEditText(medium.get_standortname().toString());
    editor->edt_jahr->setText(medium.get_jahr().toString());
    editor->edt_isbn->setText(medium.get_isbn().toString());
    set_lines(editor->mem_beschrieb, medium.get_beschrieb());
    editor->edt_auslei->setText(medium.get_auslei().toString());
    editor->cbo_typ->setEditText(medium.get_typname().toString());
    editor->cbo_kategorie->setEditText(medium.get_katname().toString());
    editor->dat_datum->SetDate(medium.get_datum());
    editor->edt_tage->setText(QString::asprintf("%i", medium.get_tage()));
    set_lines(editor->mem_stichwort, medium.get_stichworte());

    editor->loaded = medium;

    Tfrm_medium& e = *editor;
    editor->on_save = [this, &e, key] { saving(*this, e, [&] { e.store(key, e.edited()); }); };
    if (editor->ShowModal() == mrOk)
        refresh(*this);
}

void Tfrm_main::quick_berbeitenExecute(QObject* Sender)
{
    act_offenExecute(Sender);
}

void Tfrm_main::strg_mainDblClick(QObject* Sender)
{
    act_offenExecute(Sender);
}

void Tfrm_main::act_loeschenExecute(QObject*)
{
    const AnsiString keyText = selected_key(*strg_main);
    if (keyText.IsEmpty())
        return;
    const int key = StrToInt(keyText.toString());
    const String question = QString::fromUtf8("Soll Multimediaobjekt mit Schlüssel ") +
                            IntToStr(key) + QString::fromUtf8(" wirklich gelöscht werden?");
    if (MessageDlg(question, mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    db_access->del_eintrag(key);
    refresh(*this);
}
