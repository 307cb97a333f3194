// Printing a worksheet: 200 and 1,000 cells (rows of 5 columns) filled from
// one text of 1,000,000 characters, against the same cells with short
// texts, printed to PDF (File, Print without a printer) and drawn into a
// print preview (File, Print Preview): time, peak resident memory and the
// size of the PDF. Prints its figures; asserts nothing.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "bench/BenchArgs.h"
#include "bench/BenchSupport.h"
#include "platform/spreadsheet/SheetPrinter.h"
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

void fill(Workbook& wb, std::int32_t cells, const Value& text)
{
    for (std::int32_t i = 0; i < cells; ++i)
        wb.setCellValue(1, i / kCols + 1, i % kCols + 1, text);
}

void run(const char* name, std::int32_t cells, const Value& text, const std::filesystem::path& dir)
{
    Workbook wb;
    fill(wb, cells, text);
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
        QPrinter device(QPrinter::HighResolution);
        QPrintPreviewWidget preview(&device);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* printer) {
            spreadsheet::printSheet(wb, 1, *printer, {}, spreadsheet::WhenStopped::KeepPages);
        });
        preview.updatePreview();
        previewPages = preview.pageCount();
    });
    const double previewPeak = std::max(0.0, bench::peakBytes() - rssPreview);
    std::printf("%-34s %5d cells  print %3d pages %7.2f s %7.1f MB peak, PDF %7.2f MB  preview %3d pages %7.2f s "
                "%7.1f MB peak\n",
                name, cells, pages, printed, printPeak / 1e6, pdfBytes / 1e6, previewPages, previewed,
                previewPeak / 1e6);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    bench::Args(argc, argv,
                "\n  Times printing and previewing 200 and 1,000 cells of a 1,000,000-character text against short"
                "\n  texts; takes no arguments.\n")
        .finish();
    bench::offscreenUnlessSet();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const auto dir = std::filesystem::temp_directory_path() / "tessaray-bench-sheetprint";
    std::filesystem::create_directories(dir);

    const Value shortText(wordsText(20));
    const Value longText(wordsText(1'000'000));
    for (const std::int32_t cells : {200, 1000}) {
        run("short texts (20 characters)", cells, shortText, dir);
        run("one text of 1,000,000 characters", cells, longText, dir);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
