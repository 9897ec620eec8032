/*
 * Builds a report's pages and prints them or passes them to a PDF export. PrepareReport fills
 * pages_ through PageBuilder and drops a cached PreparedReport, which PreparedPages copies afresh
 * from pages_ on its next call. Print configures a QPrinter and may show a print dialog; it then
 * leaves the choice of pages, their order and the copies to PrintTo. Export hands pages_ to the
 * given filter unchanged.
 */
#include "platform/report/frx_report.h"

#include "platform/report/frx_pdf_export.h"
#include "platform/report/page_builder.h"
#include "platform/report/page_layout.h"
#include "platform/report/report_progress.h"
#include "platform/report/report_renderer.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/fileutil.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>

#include <algorithm>

// Null and already-registered datasets are ignored, so each one is handed to PageBuilder only
// once.
void TfrxReport::AddDataSet(TfrxDBDataset* link)
{
    if (link && std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

// With clearLastReport false, the new pages follow those already held, and Build is told how many
// there are. A failed or stopped run, however, clears all of them, including the earlier pages.
bool TfrxReport::PrepareReport(bool clearLastReport)
{
    all_.reset();
    if (clearLastReport)
        pages_.Clear();
    std::unique_ptr<ReportProgress> progress;
    if (ShowProgress)
        progress = std::make_unique<ReportProgress>(
            ReportOptions.Name.isEmpty() ? QStringLiteral("Bericht") : ReportOptions.Name,
            QStringLiteral("Der Bericht wird erstellt ..."), 0, ReportOwnerWindow());
    bool done = false;
    // A run that fails or is stopped keeps no page.
    const auto keepNone = qScopeGuard([&] {
        if (!done)
            pages_.Clear();
    });
    done = PageBuilder(Page, links_, Today())
               .Build(pages_.Count(), [&](PreparedPage& page, const PageBuilder::Progress& p) {
                   pages_.Add(page);
                   if (!progress)
                       return true;
                   // The rows tell how far it is, where their number is known.
                   progress->SetMaximum(p.Total);
                   return progress->Step(
                       p.Rows, QStringLiteral("Seite %1 wird erstellt ...").arg(pages_.Count()));
               });
    return done;
}

// The copy is made on first use and kept until the next PrepareReport, which resets it.
const PreparedReport& TfrxReport::PreparedPages() const
{
    if (!all_) {
        all_ = std::make_unique<PreparedReport>();
        for (int i = 0; i < pages_.Count(); ++i)
            all_->Pages.push_back(pages_.Page(i));
    }
    return *all_;
}

// Returns false without printing when there are no pages or the print dialog is cancelled. The
// first page's layout is set beforehand, so the dialog shows it.
bool TfrxReport::Print()
{
    if (pages_.Count() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    if (!PrintOptions.Printer.isEmpty())
        printer.setPrinterName(PrintOptions.Printer);
    printer.setDocName(ReportOptions.Name);
    printer.setFullPage(true);
    printer.setPageLayout(PageLayout(pages_.Page(0)));
    printer.setCopyCount(std::max(1, PrintOptions.Copies));
    printer.setCollateCopies(PrintOptions.Collate);
    if (PrintOptions.ShowDialog) {
        // The dialog proposes its file for "print to file" in the current folder, which is
        // wherever the program was started; the user looks for it among the documents.
        const QString started = QDir::currentPath();
        QDir::setCurrent(DocumentsFolder());
        // The scope guard restores the folder the program started in on every way out, including a
        // cancelled dialog or an exception.
        const auto back = qScopeGuard([&] { QDir::setCurrent(started); });
        QPrintDialog dialog(&printer, ReportOwnerWindow());
        dialog.setWindowTitle(QStringLiteral("Drucken"));
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        // Page ranges in the dialog are numbered from 1 and limited to the pages that exist.
        dialog.setMinMax(1, pages_.Count());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    PrintTo(printer);
    return true;
}

// The pages to send are chosen by the printer's settings as the dialog left them. All pages go
// unless a page range was chosen and is not empty. The ranges count from 1, so the page at index i
// is printed when i + 1 is in them.
void TfrxReport::PrintTo(QPrinter& printer) const
{
    std::vector<int> pages;
    const QPageRanges ranges = printer.pageRanges();
    for (int i = 0; i < pages_.Count(); ++i)
        if (printer.printRange() != QPrinter::PageRange || ranges.isEmpty() ||
            ranges.contains(i + 1))
            pages.push_back(i);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    if (pages.empty())
        return;

    // Where the printer cannot make the copies itself, the pages are sent once per copy.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    std::vector<int> sequence;
    // For example, pages {0, 1} with 2 copies give 0, 1, 0, 1 when collated, and 0, 0, 1, 1
    // otherwise.
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            sequence.insert(sequence.end(), pages.begin(), pages.end());
    } else {
        for (int page : pages)
            sequence.insert(sequence.end(), copies, page);
    }

    printer.setFullPage(true);
    // The layout must be set before painting begins; afterwards it is changed only where a page's
    // layout differs, and always before newPage.
    printer.setPageLayout(PageLayout(pages_.Page(sequence.front())));
    QPainter painter;
    if (!painter.begin(&printer))
        throw EReportError(QStringLiteral("The report '%1' cannot be printed on '%2'")
                               .arg(ReportOptions.Name, printer.printerName().isEmpty()
                                                            ? printer.outputFileName()
                                                            : printer.printerName()));
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        const PreparedPage page = pages_.Page(sequence[i]);
        if (i > 0) {
            const QPageLayout layout = PageLayout(page);
            if (!layout.isEquivalentTo(printer.pageLayout()))
                printer.setPageLayout(layout);
            printer.newPage();
        }
        ReportRenderer::DrawPage(painter, page);
    }
    painter.end();
}

// Throws when there is no filter. Otherwise the filter's result (false when it wrote nothing) is
// returned unchanged.
bool TfrxReport::Export(TfrxPDFExport* filter)
{
    if (!filter)
        throw EReportError(
            QStringLiteral("No export filter for the report '%1'").arg(ReportOptions.Name));
    return filter->Export(pages_, ReportOptions.Name);
}
