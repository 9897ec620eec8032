/*
 * Writes prepared report pages to a PDF file and stamps its document information. Export decides
 * whether to show the options dialog and the file dialog, then hands the pages to SaveToFile, with
 * or without a progress window. SaveToFile paints each page with ReportRenderer through a
 * QPdfWriter whose output passes through a TailDevice into a QSaveFile. Once the writer is gone,
 * it appends the bytes PdfInfoUpdate builds from the document's last bytes and its length, and
 * then commits the file.
 */
#include "platform/report/frx_pdf_export.h"

#include "platform/report/page_layout.h"
#include "platform/report/pdf_export_dialog.h"
#include "platform/report/pdf_info.h"
#include "platform/report/report_progress.h"
#include "platform/report/report_renderer.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/fileutil.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

// Passes what is written on to the file and keeps the last bytes, where a PDF ends with its
// trailer.
class TailDevice : public QIODevice {
public:
    // The device is opened at once and unbuffered, so each write of the PDF writer reaches the
    // file immediately and is counted and kept here as it happens.
    explicit TailDevice(QIODevice& target) : target_(target)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    const QByteArray& Tail() const { return tail_; }
    qint64 Written() const { return written_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A short write to the file fails the whole write with -1, and the bytes are then neither
    // counted nor kept.
    qint64 writeData(const char* data, qint64 size) override
    {
        if (target_.write(data, size) != size)
            return -1;
        written_ += size;
        tail_.append(data, size);
        // The tail is cut only once it passes twice the kept size, so it always holds at least the
        // last 64 KiB (or everything, when less was written). For example, at 130 KiB it is cut
        // back to 64 KiB, and it then grows to 128 KiB again before the next cut.
        if (tail_.size() > 2 * keep)
            tail_.remove(0, tail_.size() - keep);
        return size;
    }

private:
    static constexpr qsizetype keep = 64 * 1024;
    QIODevice& target_;
    QByteArray tail_;
    qint64 written_ = 0;
};

// Never returns. The message carries the file's own error text, which is read at the moment of the
// throw.
[[noreturn]] void cannotWrite(const String& fileName, const QFileDevice& file)
{
    throw EReportError(
        QStringLiteral("The file '%1' cannot be written: %2").arg(fileName, file.errorString()));
}

} // namespace

// Returns false, writing nothing, when there are no pages or the user cancels either dialog. The
// file dialog comes whenever the options dialog was shown, or when no file name is set yet.
bool TfrxPDFExport::Export(const PageSource& pages, const String& reportName)
{
    if (pages.Count() == 0)
        return false;
    QWidget* parent = ReportOwnerWindow();
    if (ShowDialog) {
        PdfExportDialog dialog(*this, reportName, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    if ((ShowDialog || FileName.isEmpty()) && !askFileName(parent))
        return false;
    if (!ShowProgress)
        return SaveToFile(pages, reportName, FileName);
    // Over the window the export started from: the dialogs before it are gone.
    ReportProgress progress(QStringLiteral("PDF-Export"),
                            QStringLiteral("Die Seiten werden geschrieben ..."), pages.Count(),
                            parent);
    return SaveToFile(pages, reportName, FileName, &progress);
}

// OverwritePrompt decides whether the dialog asks before an existing file is replaced. An accepted
// choice is stored in FileName, so the next export proposes it again.
bool TfrxPDFExport::askFileName(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("PDF-Datei speichern"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !OverwritePrompt);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(
        {QStringLiteral("PDF-Datei (*.pdf)"), QStringLiteral("Alle Dateien (*)")});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // In the folder of the file last chosen, while it is there; else in the user's documents
    // (or home) folder.
    const QFileInfo last(FileName);
    // For example, a FileName of "/gone/report.pdf" whose folder no longer exists opens the
    // documents folder with "report.pdf" proposed as the name.
    if (!FileName.isEmpty() && last.absoluteDir().exists()) {
        dialog.selectFile(last.absoluteFilePath());
    } else {
        dialog.setDirectory(DocumentsFolder());
        if (!FileName.isEmpty())
            dialog.selectFile(last.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().front();
    return true;
}

// Returns false only when the user stops it in the progress window. Every failure throws
// EReportError, and the QSaveFile, destroyed without a commit, then discards what was written.
bool TfrxPDFExport::SaveToFile(const PageSource& pages, const String& reportName,
                               const String& fileName, ReportProgress* progress) const
{
    // The title of the PDF falls back to the report's name when no Title is set.
    const String title = Title.isEmpty() ? reportName : Title;
    // Written beside the file's place and renamed into it once complete: a failure or a
    // cancel leaves no part of a file behind, and an existing file stays as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EReportError(QStringLiteral("The file '%1' cannot be created: %2")
                               .arg(fileName, file.errorString()));
    TailDevice out(file);
    {
        QPdfWriter writer(&out);
        writer.setResolution(1200);
        writer.setTitle(title);
        writer.setCreator(Creator);
        const int count = pages.Count();
        // The first page's layout must be set before painting begins; the layout of each later
        // page is set before newPage, so the new page takes it.
        if (count > 0)
            writer.setPageLayout(PageLayout(pages.Page(0)));
        QPainter painter;
        if (!painter.begin(&writer))
            throw EReportError(
                QStringLiteral("The PDF document '%1' cannot be started").arg(fileName));
        for (int i = 0; i < count; ++i) {
            const PreparedPage page = pages.Page(i);
            if (i > 0) {
                writer.setPageLayout(PageLayout(page));
                writer.newPage();
            }
            ReportRenderer::DrawPage(painter, page);
            // The writer cannot report a failed write itself, so the file's error state is checked
            // after each page.
            if (file.error() != QFileDevice::NoError) {
                painter.end();
                cannotWrite(fileName, file);
            }
            if (progress &&
                !progress->Step(
                    i + 1,
                    QStringLiteral("Seite %1 von %2 wird geschrieben ...").arg(i + 1).arg(count))) {
                // The painter is ended before the writer it paints on goes away. cancelWriting
                // makes sure that the following destruction of the save file leaves nothing
                // behind.
                painter.end();
                file.cancelWriting();
                return false;
            }
        }
        painter.end();
    }

    const QByteArray info = PdfInfoUpdate(
        out.Tail(), out.Written(),
        PdfInfo{title, Author, Subject, Keywords, Creator, Producer, QDateTime::currentDateTime()});
    // The appended document information must be written in full before the commit, which renames
    // the file into place.
    if (file.write(info) != info.size() || !file.commit())
        cannotWrite(fileName, file);
    return true;
}
