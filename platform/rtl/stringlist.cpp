/*
 * Holds lines of text as Strings in lines_, followed by lines kept as code page 1252 bytes in a
 * Packed store that several lists may share. The packed lines always come after the Strings;
 * packedCount_ tells how many of the store's lines belong to this list. Appending bytes and
 * deleting the last packed line keep the packed form. Every other change, and any access by
 * reference, first unpacks all packed lines into Strings. Files are read as Unicode where Qt
 * recognises an encoding, or else as code page 1252, and are always written in code page 1252 with
 * CRLF line ends.
 */
#include "platform/rtl/stringlist.h"

#include "platform/rtl/fileutil.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

// A Position past the end first pads with zero bytes. The data then overwrites what lies at
// Position and extends the stream beyond it. For example, with 10 bytes held, Position 8 and 5
// bytes to write, 2 bytes are replaced, and the stream ends up 13 bytes long with Position at 13.
void TMemoryStream::Write(const char* data, std::size_t count)
{
    if (Position > bytes_.size())
        bytes_.resize(Position, '\0');
    bytes_.replace(Position, std::min(count, bytes_.size() - Position), data, count);
    Position += count;
}

void TStringList::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

namespace {

// The first blocks are small, for short lists; they double up to the largest.
constexpr std::size_t kFirstBlock = 256;
constexpr std::size_t kBlock = 64 * 1024;
constexpr std::size_t kFirstIndex = 64;

// Memory from this function is released with free in the Packed destructor, and index blocks may
// be grown with realloc.
template <class T> T* allocate(std::size_t count)
{
    T* block = static_cast<T*>(std::malloc(count * sizeof(T)));
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

TStringList::Packed::~Packed()
{
    for (char* b : blocks)
        std::free(b);
    for (std::uint32_t* b : index)
        std::free(b);
}

// Returns false when the line would take the store past UINT32_MAX bytes, since line offsets are
// 32-bit.
bool TStringList::Packed::add(const char* data, std::size_t length)
{
    if (length > UINT32_MAX - size)
        return false;
    if (length > room || blocks.empty()) {
        // A line longer than a block gets one of its own.
        const std::size_t last = blocks.empty()
                                     ? kFirstBlock / 2
                                     : static_cast<std::size_t>(next - blocks.back()) + room;
        // For example, the first block gets 256 bytes, and the next 512, 1024 and so on, up to 64
        // KiB. A line of 100000 bytes gets a block of exactly that size.
        const std::size_t n = std::max(std::min(last * 2, kBlock), length);
        // The reserves come first, so the push_backs cannot throw once the block has been
        // allocated and the block is never lost. firsts records the byte offset at which each
        // block begins.
        blocks.reserve(blocks.size() + 1);
        firsts.reserve(firsts.size() + 1);
        blocks.push_back(allocate<char>(n));
        firsts.push_back(size);
        next = blocks.back();
        room = n;
    }
    if (!spare) {
        // The first index block starts with 64 entries and is doubled by realloc, for example 64,
        // 128, 256, until it reaches indexBlock.
        if (index.size() == 1 && count < indexBlock) {
            // The first index block grows up to the full size; the others start with it.
            const std::size_t n = std::min(count * 2, indexBlock);
            auto* grown =
                static_cast<std::uint32_t*>(std::realloc(index[0], n * sizeof(std::uint32_t)));
            if (!grown)
                throw std::bad_alloc();
            index[0] = grown;
            slot = grown + count;
            spare = n - count;
        } else {
            const std::size_t n = index.empty() ? kFirstIndex : indexBlock;
            index.reserve(index.size() + 1);
            index.push_back(allocate<std::uint32_t>(n));
            slot = index.back();
            spare = n;
        }
    }
    append(data, length);
    return true;
}

const char* TStringList::Packed::bytes(std::size_t line) const
{
    const std::uint32_t from = start(line);
    // An empty line needs no block and yields "".
    if (from == end(line))
        return "";
    // The last block that begins at or before the line: blocks before it that begin at the
    // same byte hold none of it.
    const std::size_t k =
        static_cast<std::size_t>(std::upper_bound(firsts.begin(), firsts.end(), from) -
                                 firsts.begin()) -
        1;
    return blocks[k] + (from - firsts[k]);
}

String TStringList::Packed::text(std::size_t line) const
{
    return Cp1252Text(bytes(line), end(line) - start(line));
}

// It is const so that readers can call it; afterwards this list no longer shares the store.
void TStringList::unpack() const
{
    if (!packedCount_)
        return;
    lines_.reserve(lines_.size() + packedCount_);
    for (std::size_t i = 0; i < static_cast<std::size_t>(packedCount_); ++i)
        lines_.append(packed_->text(i));
    packed_.reset();
    packedCount_ = 0;
}

// The copy holds only this list's own packedCount_ lines. Other lists keep the store they had.
TStringList::Packed& TStringList::ownPacked()
{
    // Another list may share the block, or hold more of its lines than this one: then this
    // list goes on in a copy of its own lines.
    if (!packed_) {
        packed_ = std::make_shared<Packed>();
    } else if (!ownsPacked()) {
        auto own = std::make_shared<Packed>();
        const Packed& from = *packed_;
        for (std::size_t i = 0; i < static_cast<std::size_t>(packedCount_); ++i)
            own->add(from.bytes(i), from.end(i) - from.start(i));
        packed_ = std::move(own);
    }
    return *packed_;
}

// Unpacking comes first because Strings must stay ahead of the packed lines, so the new line takes
// the last index.
int TStringList::Add(const String& line)
{
    unpack();
    lines_.append(line);
    return Count() - 1;
}

int TStringList::Add(String&& line)
{
    unpack();
    lines_.append(std::move(line));
    return Count() - 1;
}

// The index returned is the number of lines before this one, that is, the new line's index.
int TStringList::addBytes(const char* bytes, std::size_t length)
{
    // Past 4 GiB of packed bytes, a line becomes a String.
    if (!ownPacked().add(bytes, length))
        return Add(Cp1252Text(bytes, length));
    return static_cast<int>(lines_.size()) + packedCount_++;
}

// An index equal to Count() appends.
void TStringList::Insert(int index, const String& line)
{
    if (index < 0 || index > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    unpack();
    lines_.insert(index, line);
}

void TStringList::Delete(int index)
{
    checkIndex(index);
    // Only the count drops; the bytes stay in the store. When no packed line is left, the store is
    // released.
    if (packedCount_ && index == Count() - 1) {
        // The last line goes without touching the block, which other lists may share.
        if (!--packedCount_)
            packed_.reset();
        return;
    }
    unpack();
    lines_.removeAt(index);
}

void TStringList::Clear()
{
    lines_.clear();
    packed_.reset();
    packedCount_ = 0;
}

int TStringList::IndexOf(const String& line) const
{
    unpack();
    return static_cast<int>(lines_.indexOf(line));
}

// Returning a reference needs a real String, so the whole list is unpacked first.
const String& TStringList::operator[](int index) const
{
    checkIndex(index);
    unpack();
    return lines_[index];
}

String& TStringList::operator[](int index)
{
    checkIndex(index);
    unpack();
    return lines_[index];
}

// Returns a copy, so a packed line is converted on its own and nothing is unpacked.
String TStringList::Line(int index) const
{
    checkIndex(index);
    if (index < lines_.size())
        return lines_[index];
    return packed_->text(static_cast<std::size_t>(index - lines_.size()));
}

const QStringList& TStringList::lines() const
{
    unpack();
    return lines_;
}

// Every line, the last included, is followed by CRLF; an empty list gives an empty text.
String TStringList::Text() const
{
    unpack();
    String text;
    for (const String& line : lines_) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

// A lone CR, a lone LF and CRLF each end a line, and trailing text without a break becomes the
// last line. For example, "a\r\nb\n\nc\r\n" gives "a", "b", "", "c", so Text() followed by SetText
// gives back the same lines.
void TStringList::SetText(const String& text)
{
    Clear();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines_.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines_.append(text.mid(start));
}

void TStringList::LoadFromFile(const String& fileName)
{
    QFile file(NativePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));

    if (auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decode(*encoding, QStringConverter::Flag::ConvertInitialBom);
        QString text = decode(bytes);
        // A byte order mark kept by the decoder is dropped here, so it never becomes part of the
        // first line.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        SetText(text);
    } else {
        SetText(AnsiString(bytes.constData(), static_cast<std::size_t>(bytes.size())).toString());
    }
}

void TStringList::SaveToStream(TMemoryStream& stream) const
{
    // Cp1252Bytes throws ECodePageError for a character outside the code page. Since SaveToFile
    // builds the whole stream first, the file on disk is then left untouched.
    for (const String& line : lines()) {
        const AnsiString bytes = Cp1252Bytes(line);
        stream.Write(bytes.data(), static_cast<std::size_t>(bytes.Length()));
        stream.Write("\r\n", 2);
    }
}

void TStringList::SaveToFile(const String& fileName) const
{
    TMemoryStream stream;
    SaveToStream(stream);
    // Written beside the old file and renamed over it, so a failure never leaves half a file.
    QSaveFile file(NativePath(fileName));
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    file.write(stream.Bytes().data(), static_cast<qint64>(stream.Size()));
    // commit fails, discarding the new file and leaving the old one as it was, when the preceding
    // write went wrong.
    if (!file.commit())
        throw EFileError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}
