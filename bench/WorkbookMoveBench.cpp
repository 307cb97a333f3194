// Cut and Paste against Copy and Paste of the same block, as the Edit menu
// gives them: 4,000 and 16,000 rows x 256 numbers, all selected, pasted at
// A3 (a move that overlaps itself). Then a copy of 16,384 cells sharing one
// text of 1,000,000 characters while a cut awaits its paste: its time, its
// peak resident memory and what it says. Prints its figures; asserts
// nothing.

#include <cstdio>
#include <string>

#include <QGuiApplication>

#include "bench/BenchArgs.h"
#include "bench/BenchSupport.h"
#include "platform/errors/Error.h"
#include "platform/spreadsheet/CellClipboard.h"
#include "platform/spreadsheet/Workbook.h"

namespace {

using spreadsheet::Value;
using spreadsheet::ValueTable;
using spreadsheet::Workbook;
namespace CellClipboard = spreadsheet::CellClipboard;

void fill(Workbook& wb, std::int32_t rows, std::int32_t cols)
{
    ValueTable t(rows, cols);
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < cols; ++c)
            t.at(r, c) = Value(r * 0.001 - c);
    wb.CopyDataFromArray(1, 1, 1, rows, cols, true, t);
}

// The seconds that selecting the block, copying or cutting it and pasting
// it at A3 take.
double pasteAtA3(std::int32_t rows, bool cut)
{
    Workbook wb;
    fill(wb, rows, spreadsheet::kMaxCols);
    return bench::seconds([&] {
        wb.setSelection(1, 1, rows, spreadsheet::kMaxCols);
        cut ? CellClipboard::cut(wb) : CellClipboard::copy(wb);
        wb.setSelection(3, 1, 3, 1);
        CellClipboard::paste(wb);
    });
}

} // namespace

int main(int argc, char** argv)
{
    bench::Args(argc, argv,
                "\n  Times Cut and Paste against Copy and Paste of 4,000 and 16,000 rows x 256 numbers, and a copy of"
                "\n  16,384 cells of a 1,000,000-character text while a cut awaits its paste; takes no arguments.\n")
        .finish();
    bench::offscreenUnlessSet();
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    for (const std::int32_t rows : {4000, 16000}) {
        const double copy = pasteAtA3(rows, false);
        const double move = pasteAtA3(rows, true);
        std::printf("%5d rows x 256: copy and paste %.3f s, cut and paste %.3f s (%.1f times)\n", rows, copy, move,
                    move / copy);
    }

    Workbook wb;
    wb.setCellValue(1, 1, 1, Value(5.0));
    wb.setCellFormula(1, 1, 2, "A1*2");
    wb.setCellFormula(1, 20, 5, "B1+1");
    const Value text(std::string(1'000'000, 'x'));
    for (std::int32_t r = 1; r <= spreadsheet::kMaxRows; ++r)
        wb.setCellValue(1, r, 3, text);
    wb.setSelection(1, 1, 1, 2);
    CellClipboard::cut(wb);
    wb.setSelection(1, 3, spreadsheet::kMaxRows, 3);
    bench::resetPeak();
    const double before = bench::residentBytes();
    std::string said = "other programs get its text";
    const double took = bench::seconds([&] {
        try {
            CellClipboard::copy(wb);
        } catch (const platform::Error& e) {
            said = e.description() == CellClipboard::kCopyWithoutText ? "kept here, no text for other programs"
                                                                      : e.description();
        }
    });
    std::printf("copy of 16,384 cells of one 1,000,000-character text: %.3f s, peak resident +%.0f MB; %s\n", took,
                (bench::peakBytes() - before) / 1e6, said.c_str());
    return 0;
}
