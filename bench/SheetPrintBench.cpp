// Drawing long texts. The grid: one paint of a 1,400 x 1,000 window whose
// cells all hold one text of 8,192 or of 1,000,000 characters, against
// texts of 20. Printing a worksheet: 200 and 1,000 cells (rows of 5
// columns) filled from one text of 1,000,000 characters, against the same
// cells with short texts, and 20,000 cells (200 rows of 100 columns) at a
// scale of 10 %, printed to PDF (File, Print without a printer) and drawn
// into a print preview (File, Print Preview): time, peak resident memory,
// what stays resident after the preview has gone and the size of the PDF.
// Prints its figures; asserts nothing.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "bench/BenchArgs.h"
#include "bench/BenchSupport.h"
#include "platform/print/QtPrinter.h"
#include "platform/spreadsheet/SheetPrinter.h"
#include "platform/spreadsheet/SpreadsheetWidget.h"
#include "platform/spreadsheet/Workbook.h"

namespace {

using spreadsheet::Value;
using spreadsheet::Workbook;

constexpr std::int32_t kCols = 5;

// Words of eight letters and a blank, as many as make `size` characters.
std::string wordsText(std::size_t size)
{
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; text.size() < size; ++i) {
        for (std::size_t k = 0; k < 8 && text.size() < size; ++k)
            text += static_cast<char>('a' + (i * 7 + k * 3) % 26);
        if (text.size() < size)
            text += ' ';
    }
    return text;
}

void fill(Workbook& wb, std::int32_t cells, const Value& text, std::int32_t cols = kCols)
{
    for (std::int32_t i = 0; i < cells; ++i)
        wb.setCellValue(1, i / cols + 1, i % cols + 1, text);
}

// The time of one paint of the grid's window, every cell in view filled.
void paint(const char* name, const Value& text)
{
    spreadsheet::SpreadsheetWidget widget;
    widget.resize(1400, 1000);
    fill(widget.workbook(), 60 * 25, text, 25);
    widget.show();
    QApplication::processEvents();
    QWidget* surface = widget.gridSurface();
    static_cast<void>(surface->grab());
    constexpr int kPaints = 5;
    const double painted = bench::seconds([&] {
        for (int i = 0; i < kPaints; ++i)
            static_cast<void>(surface->grab());
    });
    std::printf("%-34s grid paint of 1,400 x 1,000 %8.1f ms\n", name, painted / kPaints * 1e3);
    std::fflush(stdout);
}

void run(const char* name, std::int32_t cells, const Value& text, const std::filesystem::path& dir,
         std::int32_t cols = kCols, int scale = 100)
{
    Workbook wb;
    fill(wb, cells, text, cols);
    spreadsheet::PageSetup setup;
    setup.scale = scale;
    wb.setPageSetup(1, setup);
    const std::filesystem::path pdf = dir / "sheet.pdf";

    bench::resetPeak();
    const double rssBefore = bench::residentBytes();
    std::int32_t pages = 0;
    const double printed = bench::seconds([&] {
        QPrinter device(QPrinter::HighResolution);
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(QString::fromStdString(pdf.string()));
        pages = spreadsheet::printSheet(wb, 1, device);
    });
    const double printPeak = std::max(0.0, bench::peakBytes() - rssBefore);
    const double pdfBytes = static_cast<double>(std::filesystem::file_size(pdf));

    bench::resetPeak();
    const double rssPreview = bench::residentBytes();
    std::int32_t previewPages = 0;
    const double previewed = bench::seconds([&] {
        const platform::JobMemoryRelease release;
        QPrinter device(QPrinter::HighResolution);
        QPrintPreviewWidget preview(&device);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* printer) {
            spreadsheet::printSheet(wb, 1, *printer, {}, spreadsheet::WhenStopped::KeepPages);
        });
        preview.updatePreview();
        previewPages = preview.pageCount();
    });
    const double previewPeak = std::max(0.0, bench::peakBytes() - rssPreview);
    const double previewKept = std::max(0.0, bench::residentBytes() - rssPreview);
    std::printf("%-34s %5d cells %3d %%  print %3d pages %7.2f s %7.1f MB peak, PDF %7.2f MB  preview %3d pages %7.2f s "
                "%7.1f MB peak, %6.1f MB kept\n",
                name, cells, scale, pages, printed, printPeak / 1e6, pdfBytes / 1e6, previewPages, previewed,
                previewPeak / 1e6, previewKept / 1e6);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    bench::Args(argc, argv,
                "\n  Times a paint of the grid, and printing and previewing 200, 1,000 and 20,000 cells of a"
                "\n  1,000,000-character text against short texts; takes no arguments.\n")
        .finish();
    bench::offscreenUnlessSet();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const auto dir = std::filesystem::temp_directory_path() / "tessaray-bench-sheetprint";
    std::filesystem::create_directories(dir);

    const Value shortText(wordsText(20));
    const Value longText(wordsText(1'000'000));
    paint("short texts (20 characters)", shortText);
    paint("one text of 8,192 characters", Value(wordsText(8192)));
    paint("one text of 1,000,000 characters", longText);
    for (const std::int32_t cells : {200, 1000}) {
        run("short texts (20 characters)", cells, shortText, dir);
        run("one text of 1,000,000 characters", cells, longText, dir);
    }
    run("short texts (20 characters)", 20'000, shortText, dir, 100, 10);
    run("one text of 1,000,000 characters", 20'000, longText, dir, 100, 10);
    std::filesystem::remove_all(dir);
    return 0;
}
