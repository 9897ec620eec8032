/*
 * Holds one table's rows in memory as optional byte strings, read with SELECT * and described by
 * the result's field metadata, which also marks primary-key and auto-increment columns. InsertRow,
 * UpdateRow and DeleteRow each build one statement from back-quoted names and literals made by the
 * connection's escaping, run it, and change rows_ only after it succeeds. Updates and deletes
 * match every column as read, so when no row is affected changedElsewhere reloads all rows and
 * throws. Listeners hear each change of rows_ twice, before with done false and after with done
 * true.
 */
#include "platform/data/mytable.h"

#include "platform/data/myparams.h"

#include <algorithm>
#include <memory>

namespace {

// A name between back-quotes; a back-quote inside is doubled.
std::string quoted(const std::string& name)
{
    // Each back-quote is doubled: a`b becomes `a``b`.
    std::string out = "`";
    for (char c : name) {
        out += c;
        if (c == '`')
            out += '`';
    }
    return out + "`";
}

// Deleter for Result, so a result set is freed on every path out, including an exception thrown
// after Run.
struct FreeResult {
    void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
};
using Result = std::unique_ptr<MYSQL_RES, FreeResult>;

void execute(TMyConnection& connection, const std::string& sql)
{
    Result unused(connection.Run(sql));
}

std::optional<std::string> bytesOf(const TMyValue& value)
{
    if (!value)
        return std::nullopt;
    return value->bytes();
}

} // namespace

EMyRowChanged::EMyRowChanged(const String& entry, int row)
    : EDatabaseError(QStringLiteral("Record not found or changed by another user")), Entry(entry),
      Row(row)
{
}

std::string TMyTable::selectAll() const
{
    return "SELECT * FROM " + quoted(AnsiString(TableName).bytes());
}

std::string TMyTable::SelectText()
{
    if (OrderBy.isEmpty())
        return selectAll();
    return selectAll() + " ORDER BY " + AnsiString(OrderBy).bytes();
}

void TMyTable::Open()
{
    if (Active())
        return;
    load(connection().Run(SelectText()));
}

void TMyTable::Refresh()
{
    // Unlike Open, this also runs on an open table and replaces every row; the cursor returns to
    // 0.
    load(connection().Run(SelectText()));
}

void TMyTable::Close()
{
    if (!Active())
        return;
    // Listeners hear the reset before the data set and rows are cleared and again after.
    notify(TMyTableChange::Reset, -1, false);
    TMyDataSet::Close();
    columns_.clear();
    rows_.clear();
    recNo_ = 0;
    notify(TMyTableChange::Reset, -1, true);
}

namespace {

// One row of a result as a table row of the given width.
std::vector<std::optional<std::string>> copyRow(MYSQL_RES* result, MYSQL_ROW data,
                                                std::size_t width)
{
    // The lengths are needed because values are copied as bytes and may hold zero bytes; a null
    // pointer is a NULL cell and stays std::nullopt.
    const unsigned long* lengths = mysql_fetch_lengths(result);
    const std::size_t n = std::min<std::size_t>(width, mysql_num_fields(result));
    std::vector<std::optional<std::string>> row(width);
    for (std::size_t i = 0; i < n; ++i)
        if (data[i])
            row[i] = std::string(data[i], lengths[i]);
    return row;
}

} // namespace

void TMyTable::load(MYSQL_RES* raw)
{
    Result result(raw);
    std::vector<Column> columns;
    std::vector<Row> rows;
    if (result) {
        const unsigned n = mysql_num_fields(raw);
        const MYSQL_FIELD* fields = mysql_fetch_fields(raw);
        // Key and auto-increment are read from each field's flags; checkEditable and InsertRow
        // rely on them.
        for (unsigned i = 0; i < n; ++i)
            columns.push_back({std::string(fields[i].name, fields[i].name_length), fields[i].type,
                               (fields[i].flags & PRI_KEY_FLAG) != 0,
                               (fields[i].flags & AUTO_INCREMENT_FLAG) != 0});
        while (MYSQL_ROW data = mysql_fetch_row(raw))
            rows.push_back(copyRow(raw, data, n));
    }
    notify(TMyTableChange::Reset, -1, false);
    // Closed without notice here: the data set's own Close would report a second reset.
    TMyDataSet::Close();
    // release hands the handle to Attach, so Result no longer frees it.
    Attach(result.release());
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    recNo_ = 0;
    notify(TMyTableChange::Reset, -1, true);
}

void TMyTable::Next()
{
    if (!Eof())
        ++recNo_;
}

void TMyTable::SetRecNo(int row)
{
    // Accepts RecordCount, the position past the last row, which checkRow refuses.
    if (row < 0 || row > RecordCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(row));
    recNo_ = row;
}

void TMyTable::checkRow(int row) const
{
    if (row < 0 || row >= RecordCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(row));
}

int TMyTable::column(const String& name) const
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return index;
}

TField TMyTable::Cell(int row, int column) const
{
    checkRow(row);
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(column));
    const std::size_t c = static_cast<std::size_t>(column);
    const std::optional<std::string>& value = rows_[static_cast<std::size_t>(row)][c];
    // A NULL cell gives a field with a null pointer and length 0, keeping the column's type.
    if (!value)
        return TField(nullptr, 0, columns_[c].type);
    return TField(value->data(), value->size(), columns_[c].type);
}

TField TMyTable::Cell(int row, const String& name) const
{
    return Cell(row, column(name));
}

TField TMyTable::Fields(int index) const
{
    // Past the last row every column yields a NULL field of its type instead of throwing; only the
    // column index is checked.
    if (!Eof())
        return Cell(recNo_, index);
    if (index < 0 || index >= static_cast<int>(columns_.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return TField(nullptr, 0, columns_[static_cast<std::size_t>(index)].type);
}

void TMyTable::checkEditable() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // Without a key column where() would build no condition at all, so editing needs at least one.
    if (std::none_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.key; }))
        throw EDatabaseError(QStringLiteral("Table '%1' has no primary key").arg(TableName));
}

namespace {

std::string literal(const std::optional<std::string>& value, TMyConnection& connection)
{
    // The parameter is left unset for a NULL value; any other value is rendered by Literal through
    // the connection.
    TMyParam param{String()};
    if (value)
        param.SetAsAnsiString(AnsiString(*value));
    return param.Literal(connection);
}

} // namespace

std::string TMyTable::where(const Row& key)
{
    std::string out;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!columns_[i].key)
            continue;
        // With key columns id and code this builds " WHERE `id` = … AND `code` = …"; plain = never
        // matches NULL, so a NULL key value finds no row.
        out += out.empty() ? " WHERE " : " AND ";
        out += quoted(columns_[i].name) + " = " + literal(key[i], connection());
    }
    return out;
}

std::string TMyTable::whereUnchanged(const Row& row)
{
    std::string out;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        out += out.empty() ? " WHERE " : " AND ";
        // <=> makes NULL match NULL, and BINARY compares bytes, so a change only in letter case
        // still counts as a change.
        out +=
            "BINARY " + quoted(columns_[i].name) + " <=> BINARY " + literal(row[i], connection());
    }
    return out;
}

void TMyTable::changedElsewhere(Row was)
{
    // The entry comes from was before Refresh replaces rows_; was is a copy because callers pass
    // an element of rows_.
    String entry;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (!columns_[i].key && was[i])
            entry += (entry.isEmpty() ? String() : QStringLiteral(", ")) +
                     AnsiString(*was[i]).toString();
    Refresh();
    int at = -1;
    // The new position is the first row whose key columns equal those read; at stays -1 when none
    // does.
    for (std::size_t r = 0; r < rows_.size() && at < 0; ++r) {
        bool same = true;
        for (std::size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i].key && rows_[r][i] != was[i])
                same = false;
        if (same)
            at = static_cast<int>(r);
    }
    throw EMyRowChanged(entry, at);
}

std::optional<TMyTable::Row> TMyTable::readRow(const Row& key)
{
    Result result(connection().Run(selectAll() + where(key)));
    if (!result)
        return std::nullopt;
    // Only the first row of the result is used; none means the row is not there under this key.
    MYSQL_ROW data = mysql_fetch_row(result.get());
    if (!data)
        return std::nullopt;
    return copyRow(result.get(), data, columns_.size());
}

int TMyTable::InsertRow(const TMyValues& values)
{
    checkEditable();
    TMyConnection& c = connection();
    Row key(columns_.size());
    std::string names, literals;
    // An unknown name throws from column() before anything is sent; a name given twice puts its
    // column twice into the statement.
    for (const auto& [name, value] : values) {
        const std::size_t i = static_cast<std::size_t>(column(name));
        key[i] = bytesOf(value);
        names += (names.empty() ? "" : ", ") + quoted(columns_[i].name);
        literals += (literals.empty() ? "" : ", ") + literal(key[i], c);
    }
    // A key column without auto-increment needs a non-NULL value, or the row could not be read
    // back by key.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].key && !columns_[i].autoIncrement && !key[i])
            throw EDatabaseError(
                QStringLiteral("Field '%1' must have a value").arg(FieldName(static_cast<int>(i))));

    execute(c, "INSERT INTO " + quoted(AnsiString(TableName).bytes()) + " (" + names +
                   ") VALUES (" + literals + ")");
    // mysql_insert_id gives 0 when the statement generated no auto-increment value; then the key
    // keeps what was sent.
    const my_ulonglong id = mysql_insert_id(c.Current());
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].key && columns_[i].autoIncrement && id != 0)
            key[i] = std::to_string(id);

    std::optional<Row> row = readRow(key);
    if (!row) {
        // The server stored other key values than were sent: only a full read finds the row.
        Refresh();
        return -1;
    }
    const int at = RecordCount();
    notify(TMyTableChange::Insert, at, false);
    rows_.push_back(std::move(*row));
    recNo_ = at;
    notify(TMyTableChange::Insert, at, true);
    return at;
}

void TMyTable::UpdateRow(int row, const TMyValues& values)
{
    checkEditable();
    checkRow(row);
    if (values.empty())
        return;
    TMyConnection& c = connection();
    const std::size_t r = static_cast<std::size_t>(row);
    // key starts as the row as read and takes any key values written, so the read-back finds the
    // row under its new key.
    Row key = rows_[r];
    std::string sets;
    for (const auto& [name, value] : values) {
        const std::size_t i = static_cast<std::size_t>(column(name));
        if (columns_[i].key)
            key[i] = bytesOf(value);
        sets += (sets.empty() ? "" : ", ") + quoted(columns_[i].name) + " = " +
                literal(bytesOf(value), c);
    }
    // The update reports the rows it found (the connection asks so): none, when another
    // client has changed or deleted the row since it was read.
    execute(c, "UPDATE " + quoted(AnsiString(TableName).bytes()) + " SET " + sets +
                   whereUnchanged(rows_[r]));
    // No row found means another client changed or deleted it; changedElsewhere throws, so nothing
    // below runs.
    if (mysql_affected_rows(c.Current()) == 0)
        changedElsewhere(rows_[r]);

    std::optional<Row> fresh = readRow(key);
    if (!fresh)
        changedElsewhere(rows_[r]);
    notify(TMyTableChange::Update, row, false);
    rows_[r] = std::move(*fresh);
    notify(TMyTableChange::Update, row, true);
}

void TMyTable::DeleteRow(int row)
{
    checkEditable();
    checkRow(row);
    TMyConnection& c = connection();
    execute(c, "DELETE FROM " + quoted(AnsiString(TableName).bytes()) +
                   whereUnchanged(rows_[static_cast<std::size_t>(row)]));
    // Zero rows deleted: the row was changed or removed elsewhere, and rows_ stays as it was until
    // changedElsewhere reloads.
    if (mysql_affected_rows(c.Current()) == 0)
        changedElsewhere(rows_[static_cast<std::size_t>(row)]);
    notify(TMyTableChange::Delete, row, false);
    rows_.erase(rows_.begin() + row);
    // Keeps the cursor on its row: at 5, deleting row 2 moves it to 4.
    if (recNo_ > row)
        --recNo_;
    notify(TMyTableChange::Delete, row, true);
}

int TMyTable::AddListener(Listener listener)
{
    // Ids start at 1 and grow with each call, so a removed id is never handed out again.
    listeners_.emplace_back(++lastListener_, std::move(listener));
    return lastListener_;
}

void TMyTable::RemoveListener(int id)
{
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

void TMyTable::notify(TMyTableChange::Kind kind, int row, bool done)
{
    // A copy: a listener may remove itself.
    const auto listeners = listeners_;
    for (const auto& l : listeners)
        l.second(TMyTableChange{kind, row, done});
}
