/*
 * Keeps one shared editing state per data source and shows it in an editable Qt table view.
 * TDataLink::Of hands every control the same link for a source while any of them holds it. The
 * link listens to the table and the data source and turns their change notices into model signals:
 * begin/end pairs for inserts, removals and resets, plus rowChanged and stateChanged. The grid's
 * Model maps those signals onto the Qt model protocol. The grid itself keeps the view's current
 * cell, the in-place editor and the link's row and edit state in step, in both directions.
 */
#include "platform/vcl/dbgrid.h"

#include "platform/vcl/application.h"
#include "platform/vcl/dialogs.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Holds a weak entry per source, so a link lives only as long as some control holds its
// shared_ptr, and a later call creates a fresh link.
std::map<TMyDataSource*, std::weak_ptr<TDataLink>>& links()
{
    static std::map<TMyDataSource*, std::weak_ptr<TDataLink>> map;
    return map;
}

// Sets a flag for the lifetime of the scope.
class Flag {
public:
    // Restores the earlier value rather than false, so nested scopes and exceptions leave the flag
    // as it was.
    explicit Flag(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~Flag() { flag_ = before_; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
    bool before_;
};

} // namespace

// ---- TDataLink

std::shared_ptr<TDataLink> TDataLink::Of(TMyDataSource* source)
{
    if (!source)
        return nullptr;
    // operator[] adds an empty entry for a new source; locking an empty or expired entry yields
    // null, which leads to a new link below.
    std::weak_ptr<TDataLink>& entry = links()[source];
    if (std::shared_ptr<TDataLink> link = entry.lock())
        return link;
    // Plain new because the constructor is private to TDataLink.
    std::shared_ptr<TDataLink> link(new TDataLink(source));
    entry = link;
    return link;
}

TDataLink::TDataLink(TMyDataSource* source) : source_(source), table_(source->Table())
{
    if (table_)
        tableListener_ = table_->AddListener([this](const TMyTableChange& c) { tableChanged(c); });
    sourceListener_ = source_->AddListener([this] { sourceChanged(); });
    active_ = computeActive();
    // Puts the cursor on the first row, or -1 when there are no rows.
    resetRow(0);
}

TDataLink::~TDataLink()
{
    if (table_)
        table_->RemoveListener(tableListener_);
    source_->RemoveListener(sourceListener_);
    auto& map = links();
    const auto it = map.find(source_);
    // Erases the entry only while it is expired, so a live link registered later for the same
    // source keeps its entry.
    if (it != map.end() && it->second.expired())
        map.erase(it);
}

bool TDataLink::computeActive() const
{
    return source_->Enabled() && table_ && table_->Active();
}

TDataLink::TDataSetState TDataLink::State() const
{
    return active_ ? state_ : dsInactive;
}

int TDataLink::RecordCount() const
{
    if (!active_)
        return 0;
    // An insert adds one row after the table's rows: with 5 table rows and an insert open, the
    // count is 6 and the new row is row 5.
    return table_->RecordCount() + (state_ == dsInsert ? 1 : 0);
}

int TDataLink::FieldCount() const
{
    return active_ ? table_->FieldCount() : 0;
}

String TDataLink::FieldName(int field) const
{
    if (field < 0 || field >= FieldCount())
        return String();
    return table_->FieldName(field);
}

int TDataLink::EditRow() const
{
    return State() == dsEdit || State() == dsInsert ? row_ : -1;
}

String TDataLink::Text(int row, int field) const
{
    if (!active_ || field < 0 || field >= FieldCount())
        return String();
    if (row == EditRow()) {
        const auto it = edits_.find(field);
        if (it != edits_.end())
            return it->second;
        // The inserted row is not in the table yet, so an untyped field shows empty text.
        if (state_ == dsInsert)
            return String();
    }
    if (row < 0 || row >= table_->RecordCount())
        return String();
    return table_->Cell(row, field).AsString();
}

bool TDataLink::SetText(int row, int field, const String& text)
{
    if (!active_ || field < 0 || field >= FieldCount() || row < 0 || row >= RecordCount())
        return false;
    // Typing the text a cell already shows returns true without starting an edit, so opening and
    // leaving an editor leaves the row unmodified.
    if (text == Text(row, field))
        return true;
    MoveTo(row);
    // MoveTo may post or drop the pending edit and end up on another row, e.g. when dropping an
    // unmodified insert shortens the rows.
    if (row_ != row)
        return false;
    Edit();
    edits_[field] = text;
    emit rowChanged(row);
    emit stateChanged();
    return true;
}

void TDataLink::setRow(int row)
{
    row_ = row;
    // The bound admits the insert row's index, one past the table's last row.
    if (active_ && row >= 0 && row <= table_->RecordCount())
        table_->SetRecNo(row);
    emit stateChanged();
}

void TDataLink::resetRow(int before)
{
    const int n = RecordCount();
    // Clamps the earlier row into the new range: row 7 with 3 rows left becomes row 2; no rows
    // gives -1. Emits nothing; callers signal.
    row_ = n == 0 ? -1 : std::clamp(before, 0, n - 1);
    if (row_ >= 0)
        table_->SetRecNo(row_);
}

void TDataLink::MoveTo(int row)
{
    const int n = RecordCount();
    if (n == 0)
        return;
    // Next on the last row clamps back to the same row and returns here with no effect.
    row = std::clamp(row, 0, n - 1);
    if (row == row_)
        return;
    // A refused post throws out of here, so the cursor stays on the edited row.
    CheckBrowseMode();
    // Dropping an unmodified insert removed the last row.
    setRow(std::min(row, RecordCount() - 1));
}

void TDataLink::First()
{
    MoveTo(0);
}

void TDataLink::Prior()
{
    if (row_ > 0)
        MoveTo(row_ - 1);
}

void TDataLink::Next()
{
    if (row_ >= 0)
        MoveTo(row_ + 1);
}

void TDataLink::Last()
{
    // Counts the insert row too; on an empty link MoveTo returns at once.
    MoveTo(RecordCount() - 1);
}

void TDataLink::Insert()
{
    if (!active_)
        return;
    CheckBrowseMode();
    // Continues only if finishing the earlier edit left the link browsing.
    if (state_ != dsBrowse)
        return;
    // Cancel returns the cursor here.
    insertFrom_ = row_;
    const int at = table_->RecordCount();
    // Emitted while RecordCount still excludes the new row, as beginInsertRows needs; rowInserted
    // follows once state_ adds it.
    emit rowInserting(at);
    state_ = dsInsert;
    edits_.clear();
    row_ = at;
    emit rowInserted();
    setRow(at);
}

void TDataLink::Edit()
{
    // Calls while already editing or inserting do nothing, so each keystroke may call it.
    if (!active_ || state_ != dsBrowse || row_ < 0)
        return;
    state_ = dsEdit;
    emit stateChanged();
}

void TDataLink::Post()
{
    if (State() != dsEdit && State() != dsInsert)
        return;
    // Lets the grid write an open editor's text into edits_ before the values are collected.
    emit updateData();
    // Every value is converted before anything is written: one that the table cannot hold
    // refuses the post, named by its column, and the row stays in its edit as typed.
    TMyValues values;
    for (const auto& [field, text] : edits_)
        values.emplace_back(FieldName(field), TMyValue(AnsiString(text, FieldName(field))));
    if (state_ == dsEdit) {
        const int row = row_;
        // The grid shows what is stored now when another client changed the row; the typed
        // text stays in the row, when it is still there, for a second try.
        const std::map<int, String> typed = edits_;
        try {
            table_->UpdateRow(row, values);
        } catch (const EMyRowChanged& e) {
            if (e.Row >= 0) {
                setRow(e.Row);
                state_ = dsEdit;
                edits_ = typed;
                emit rowChanged(e.Row);
                emit stateChanged();
            }
            // changedElsewhere always throws EAbort, so the reset to browsing below runs only when
            // UpdateRow succeeds; any other error from UpdateRow also leaves the row in edit.
            changedElsewhere(e, e.Row >= 0);
        }
        state_ = dsBrowse;
        edits_.clear();
        emit rowChanged(row);
        emit stateChanged();
        return;
    }
    // The table's notice of the new row ends the insert.
    Flag posting(postingInsert_);
    table_->InsertRow(values);
}

void TDataLink::Cancel()
{
    if (State() == dsEdit) {
        dropEdit();
        emit rowChanged(row_);
        emit stateChanged();
    } else if (State() == dsInsert) {
        // Signalled while RecordCount still includes the insert row, then rowRemoved once dropEdit
        // has removed it.
        emit rowRemoving(row_);
        dropEdit();
        emit rowRemoved();
        const int n = table_->RecordCount();
        // Back to the row before the insert, clamped: insertFrom_ 3 with 2 table rows left gives
        // row 1.
        setRow(n == 0 ? -1 : std::clamp(insertFrom_, 0, n - 1));
    }
}

void TDataLink::dropEdit()
{
    state_ = dsBrowse;
    edits_.clear();
}

void TDataLink::Delete(bool confirm)
{
    if (!active_ || row_ < 0)
        return;
    if (confirm && MessageDlg(QString::fromUtf8("Datensatz löschen?"), mtConfirmation,
                              {mbYes, mbNo}, 0) != mrYes)
        return;
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    try {
        // The table's delete notice, handled in tableChanged, moves the cursor and updates the
        // model.
        table_->DeleteRow(row_);
    } catch (const EMyRowChanged& e) {
        changedElsewhere(e, false);
    }
}

void TDataLink::changedElsewhere(const EMyRowChanged& e, bool kept)
{
    String text = QString::fromUtf8("Der Eintrag „%1“ wurde inzwischen an einem anderen PC "
                                    "geändert oder gelöscht. Die Tabelle zeigt jetzt, was "
                                    "gespeichert ist.")
                      .arg(e.Entry);
    if (kept)
        text += QString::fromUtf8(" Ihre Eingabe steht noch in der Zeile: mit ✓ speichern Sie "
                                  "sie, mit ✕ verwerfen Sie sie.");
    MessageDlg(text, mtWarning, {mbOK}, 0);
    // Told already: what the user did stops here, without a second message.
    throw EAbort();
}

void TDataLink::Refresh()
{
    if (!active_)
        return;
    CheckBrowseMode();
    table_->Refresh();
}

void TDataLink::CheckBrowseMode()
{
    if (State() != dsEdit && State() != dsInsert)
        return;
    // Collected before Modified is checked, so text still in an editor counts as a modification.
    emit updateData();
    if (Modified())
        Post();
    else
        Cancel();
}

void TDataLink::tableChanged(const TMyTableChange& change)
{
    // Each change arrives twice, with done false before the table changes and true after, so the
    // model's begin and end calls bracket it.
    switch (change.kind) {
    case TMyTableChange::Reset:
        if (!change.done) {
            emit resetting();
            // The link's rows vanish here, so the current row is remembered and restored, clamped,
            // once the reset is done.
            resetFrom_ = row_;
            dropEdit();
        } else {
            // The reset may have opened or closed the table.
            active_ = computeActive();
            resetRow(resetFrom_);
            emit reset();
            emit stateChanged();
        }
        break;
    case TMyTableChange::Insert:
        // Counts stay equal across the post: 5 table rows plus the insert row are 6 model rows
        // before, and 6 table rows after, so no model insert is signalled.
        if (postingInsert_) {
            // The row being inserted becomes the table's new row, at the same place.
            if (change.done) {
                dropEdit();
                row_ = change.row;
                emit rowChanged(change.row);
                emit stateChanged();
            }
        } else if (!active_) {
        } else if (!change.done) {
            emit rowInserting(change.row);
        } else {
            // Keeps the cursor on the same record: row_ 4 with a row inserted at 2 becomes 5.
            if (row_ >= change.row)
                ++row_;
            emit rowInserted();
            emit stateChanged();
        }
        break;
    case TMyTableChange::Update:
        if (active_ && change.done)
            emit rowChanged(change.row);
        break;
    case TMyTableChange::Delete:
        if (!active_) {
        } else if (!change.done) {
            emit rowRemoving(change.row);
        } else {
            // The record being edited is gone, so its typed values are dropped.
            if (row_ == change.row && state_ != dsBrowse)
                dropEdit();
            if (row_ > change.row)
                --row_;
            // Removing the last row clamps the cursor: row_ 4 of 5 with row 4 deleted becomes 3;
            // an emptied table gives -1.
            row_ = std::min(row_, RecordCount() - 1);
            emit rowRemoved();
            setRow(row_);
        }
        break;
    }
}

// A change of the data source drops any edit and rebuilds everything, keeping the cursor's row
// where it still exists.
void TDataLink::sourceChanged()
{
    emit resetting();
    const int before = row_;
    dropEdit();
    active_ = computeActive();
    resetRow(before);
    emit reset();
    emit stateChanged();
}

// ---- the grid's model: the link's rows and fields

class TDBGrid::Model : public QAbstractTableModel {
public:
    explicit Model(TDBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    // The whole switch runs inside one model reset, so views never see the old link's counts with
    // the new link's data.
    void setLink(TDataLink* link)
    {
        beginResetModel();
        if (link_)
            link_->disconnect(this);
        link_ = link;
        if (link_) {
            // Each link signal pair maps onto the matching begin/end call, which Qt requires to
            // bracket the count change.
            connect(link_, &TDataLink::resetting, this, [this] { beginResetModel(); });
            connect(link_, &TDataLink::reset, this, [this] { endResetModel(); });
            connect(link_, &TDataLink::rowInserting, this,
                    [this](int row) { beginInsertRows(QModelIndex(), row, row); });
            connect(link_, &TDataLink::rowInserted, this, [this] { endInsertRows(); });
            connect(link_, &TDataLink::rowRemoving, this,
                    [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
            connect(link_, &TDataLink::rowRemoved, this, [this] { endRemoveRows(); });
            connect(link_, &TDataLink::rowChanged, this, [this](int row) {
                if (row >= 0 && row < rowCount())
                    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            });
            // The row indicator depends on both the current row and the state, so the whole
            // vertical header is refreshed.
            connect(link_, &TDataLink::stateChanged, this, [this] {
                if (rowCount() > 0)
                    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
            });
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() || !link_ ? 0 : link_->RecordCount();
    }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() || !link_ ? 0 : link_->FieldCount();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!link_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        return link_->Text(index.row(), index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!link_ || role != Qt::DisplayRole)
            return QVariant();
        if (orientation == Qt::Horizontal)
            return link_->FieldName(section);
        if (section != link_->Row())
            return String();
        switch (link_->State()) {
        case TDataLink::dsEdit:
            return QStringLiteral("I");
        case TDataLink::dsInsert:
            return QStringLiteral("*");
        default:
            return QStringLiteral("\u25B6");
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Every cell offers editing; SetText decides whether a change is accepted.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!link_ || !index.isValid() || role != Qt::EditRole)
            return false;
        bool done = false;
        // done starts false, so if SetText does not return normally, setData reports false.
        Guard(grid_, [&] { done = link_->SetText(index.row(), index.column(), value.toString()); });
        return done;
    }

private:
    TDBGrid* grid_;
    TDataLink* link_ = nullptr;
};

// ---- the in-place editor: typing starts the edit, Escape cancels it

class TDBGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Remembered so the grid can commit or close the editor when the link's state changes.
        grid_->editor_ = editor;
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            TDBGrid* grid = grid_;
            // textEdited comes only from the user's typing, so the row enters its edit on the
            // first keystroke and not when the editor is filled.
            connect(line, &QLineEdit::textEdited, grid, [grid] {
                Guard(grid, [grid] {
                    if (grid->link_)
                        grid->link_->Edit();
                });
            });
        }
        return editor;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // While the row is in edit, Escape cancels the whole row edit and is consumed; otherwise
        // the default handling only closes the editor.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && grid_->link_ &&
            grid_->link_->EditRow() >= 0) {
            Guard(grid_, [this] { grid_->link_->Cancel(); });
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TDBGrid* grid_;
};

// ---- TDBGrid

TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent), model_(new Model(this)), delegate_(new Delegate(this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    // Any key starts an in-place edit on the current cell.
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Headers do not react to clicks, so they neither select nor sort.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRows();
    // After the views' own handling of a reset, which forgets hidden sections.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { applyColumns(); });
}

// Row height follows the font, and the row indicator column is about as wide as a line: a 16-pixel
// font gives 22-pixel rows and a 20-pixel indicator column.
void TDBGrid::fitRows()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(fontMetrics().height() + 4);
}

void TDBGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRows();
}

TDBGrid::~TDBGrid()
{
    // Disconnects the model and the grid first, so no link signal reaches them while they are
    // taken down; the link itself goes with link_ when no other control holds it.
    model_->setLink(nullptr);
    if (link_)
        link_->disconnect(this);
}

void TDBGrid::SetDataSource(TMyDataSource* source)
{
    if (link_)
        link_->disconnect(this);
    // Controls bound to the same source share this link and its edit.
    link_ = TDataLink::Of(source);
    model_->setLink(link_.get());
    if (link_) {
        connect(link_.get(), &TDataLink::stateChanged, this, [this] { stateChanged(); });
        connect(link_.get(), &TDataLink::updateData, this, [this] { commitEditor(); });
    }
    // A baseline for stateChanged, so binding a link that is already editing does not open an
    // editor.
    lastState_ = link_ ? link_->State() : TDataLink::dsInactive;
    syncCurrent();
}

TMyDataSource* TDBGrid::DataSource() const
{
    return link_ ? link_->DataSource() : nullptr;
}

int TDBGrid::FieldColumn(const String& fieldName) const
{
    // Without an active link the model has no columns, so link_ is not dereferenced then.
    for (int c = 0; c < model_->columnCount(); ++c)
        if (link_->FieldName(c).compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void TDBGrid::SetFieldVisible(const String& fieldName, bool visible)
{
    // Stored in lower case, so names match without regard to case and survive the column rebuild
    // that follows each reset.
    if (visible)
        hidden_.remove(fieldName.toLower());
    else
        hidden_.insert(fieldName.toLower());
    const int column = FieldColumn(fieldName);
    // A field the grid has no column for yet is hidden later by applyColumns.
    if (column >= 0)
        setColumnHidden(column, !visible);
    currentToVisible();
}

void TDBGrid::applyColumns()
{
    for (int c = 0; c < model_->columnCount(); ++c) {
        setColumnHidden(c, hidden_.contains(link_->FieldName(c).toLower()));
        // Key fields get narrow columns of 64 pixels, all others 200.
        setColumnWidth(c, link_->Table()->IsKeyField(c) ? 64 : 200);
    }
    currentToVisible();
}

int TDBGrid::firstVisibleColumn() const
{
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!isColumnHidden(c))
            return c;
    return -1;
}

void TDBGrid::currentToVisible()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !isColumnHidden(current.column()))
        return;
    const int column = firstVisibleColumn();
    if (column < 0)
        return;
    // Set so that currentChanged does not move the link's row.
    Flag syncing(syncing_);
    setCurrentIndex(model_->index(current.row(), column));
}

QWidget* TDBGrid::openEditor() const
{
    // A released editor is hidden at once and deleted later.
    return editor_ && !editor_->isHidden() ? editor_.data() : nullptr;
}

void TDBGrid::commitEditor()
{
    if (QWidget* editor = openEditor())
        commitData(editor);
}

void TDBGrid::closeEditorNow()
{
    if (QWidget* editor = openEditor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Forgets the editor as soon as it closes, so openEditor no longer reports it.
void TDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == editor_)
        editor_ = nullptr;
    QTableView::closeEditor(editor, hint);
}

void TDBGrid::stateChanged()
{
    syncCurrent();
    const TDataLink::TDataSetState state = link_->State();
    const bool editing = state == TDataLink::dsEdit || state == TDataLink::dsInsert;
    const bool wasEditing = lastState_ == TDataLink::dsEdit || lastState_ == TDataLink::dsInsert;
    lastState_ = state;
    // Closes the editor after a post or cancel so it shows no stale text; entering edit or insert
    // from browsing, e.g. by the Insert key, opens an editor on the current cell.
    if (!editing)
        closeEditorNow();
    else if (!wasEditing && !openEditor() && currentIndex().isValid() && isVisible())
        edit(currentIndex());
}

void TDBGrid::syncCurrent()
{
    if (!link_ || syncing_)
        return;
    const int row = link_->Row();
    const QModelIndex current = currentIndex();
    // Nothing to do without a current row or when the view already stands on it.
    if (row < 0 || (current.isValid() && current.row() == row))
        return;
    // Keeps the column the user was in unless it is hidden.
    int column = current.isValid() ? current.column() : -1;
    if (column < 0 || isColumnHidden(column))
        column = firstVisibleColumn();
    if (column < 0)
        return;
    // setCurrentIndex calls currentChanged; the flag stops it from moving the link, which already
    // stands on this row.
    Flag syncing(syncing_);
    const QModelIndex target = model_->index(row, column);
    setCurrentIndex(target);
    scrollTo(target);
}

bool TDBGrid::leaveRow(int target)
{
    if (!link_ || link_->EditRow() < 0 || target == link_->Row())
        return true;
    // Posts a modified row or drops an unmodified one; a refused post leaves the row in edit.
    Guard(this, [this] { link_->CheckBrowseMode(); });
    return link_->EditRow() < 0;
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    const bool active = link_ && link_->Active();
    // Ignores the keypad flag, so the keypad's Insert and Delete keys act like the main ones.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (active && event->key() == Qt::Key_Escape && mods == Qt::NoModifier &&
        link_->EditRow() >= 0) {
        Guard(this, [this] { link_->Cancel(); });
        event->accept();
        return;
    }
    if (active && event->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
        Guard(this, [this] { link_->Insert(); });
        event->accept();
        return;
    }
    if (active && event->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
        Guard(this, [this] { link_->Delete(ConfirmDelete); });
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    // A click on another row first leaves the edited row; if the row stays in edit, the click is
    // swallowed.
    if (at.isValid() && !leaveRow(at.row())) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

QModelIndex TDBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (!next.isValid() || next.row() == currentIndex().row())
        return next;
    // Keeping the current index keeps the keyboard cursor on the row whose post failed.
    if (!leaveRow(next.row()))
        return currentIndex();
    // Leaving the row may have changed the rows, so the target is clamped to those left, with no
    // index when none remain.
    const int rows = model_->rowCount();
    return rows == 0 ? QModelIndex() : model_->index(std::min(next.row(), rows - 1), next.column());
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (syncing_ || !link_ || !current.isValid() || current.row() == link_->Row())
        return;
    // A cell change made by the user moves the link, which posts or drops a pending edit on the
    // way.
    Guard(this, [&] { link_->MoveTo(current.row()); });
    // When the link ended elsewhere, a queued syncCurrent puts the view back on the link's row
    // after the view has finished this change.
    if (link_->Row() != current.row())
        QMetaObject::invokeMethod(
            this, [this] { syncCurrent(); }, Qt::QueuedConnection);
}
