#pragma once

// Cells on the system clipboard. A copy puts the block there as
// tab-delimited text (lines ended by CR LF, numbers in full) for any program,
// and keeps the cells themselves, marked with a token in a format of our
// own, so that a paste inside the program gives back exactly what was
// copied: numbers stay numbers, texts that look like numbers stay texts and
// formulas stay formulas, their relative references moving with the cells.
// Pasted into the workbook they were copied from, copied formulas read the
// sheets they were copied reading, renamed since or not (#REF! for a sheet
// deleted since; Workbook::renameSheetRefs); pasted into another workbook,
// they read the sheets of the names they were copied with.
// Text from elsewhere is pasted field by field as if typed.
// Cut and Paste moves a block: see cut.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace spreadsheet {

class Workbook;

namespace CellClipboard {

// What a paste brings (the codes of the Paste Special commands).
enum class PasteWhat : std::int32_t { All = 0, Formulas = 1, Values = 2, Formats = 3 };

// Copies the selection's first range of the active sheet. Everything the
// copy puts on the clipboard is built before anything there is replaced, so
// that a copy that fails leaves the clipboard and a pending cut as they were.
// A block whose text would hold more than kClipTextBytes is kept for pasting
// here without text for other programs, then error 5 says kCopyWithoutText
// (source "Copy"; after a cut, kCutWithoutText with source "EditCut").
void copy(Workbook& book);
inline constexpr std::size_t kClipTextBytes = std::size_t{256} << 20;
inline constexpr std::string_view kCopyWithoutText =
    "The cells are kept for pasting here, but their text would be larger than 256 MB: other programs get no text "
    "from this copy.";
inline constexpr std::string_view kCutWithoutText =
    "The cells are kept for pasting here, but their text would be larger than 256 MB: other programs get no text "
    "from this cut.";
// Copies the selection's first range as copy does, then empties it (its
// contents, and its formats unless the sheet is protected, where cells keep
// their locks). The workbook keeps the block (Workbook::keepCut), which
// rows, columns, cells and sheets inserted, deleted or renamed in the
// meantime move as they move references. The next paste of all, formulas
// or values into the same workbook moves the cells from where the block
// stands then: every formula and defined name that read them reads them at
// their new place, and pasted formulas read the cells they read before
// (Workbook::pasteCut). Each cell brings the value it showed when cut and
// its own format, from the block as the edits left it. A block that such edits broke up is pasted as a
// copy instead, then error 5 says kCutPastedAsCopy. A paste into another
// workbook, or any paste after that first one, copies what was cut; so
// does every paste after a later copy or cut. Paste Special of formats
// pastes the block's formats and leaves the cut awaiting its paste; transposed is
// refused while the cut awaits its paste (error 5, kCutNeedsPaste),
// nothing changed.
void cut(Workbook& book);
inline constexpr std::string_view kCutPastedAsCopy =
    "The cut cells were pasted as a copy: after the cut, an edit moved part of them and not the rest, inserted "
    "cells among them or took part of them (or their sheet) away. Formulas that read them were left as they were.";
inline constexpr std::string_view kCutNeedsPaste =
    "Cut cells cannot be pasted transposed. Paste them first (Paste moves them, and the formulas that read them "
    "follow), then copy them from there.";
// Pastes from the selection's top-left cell and selects what was pasted.
// Error 5 with the sheet unchanged when the cells would run off the sheet.
// Text holding formulas too large to enter is pasted without them, then
// refused with error 5 saying how many cells were left as they were
// (Workbook::setClip).
// All brings the cells and their formats, Formulas and Values the cells
// alone, Formats the formats alone (cells copied from elsewhere have none).
void paste(Workbook& book, PasteWhat what = PasteWhat::All);
// Pastes the cells of the last copy made here with their rows and columns
// swapped, as the values they showed when copied (texts stay texts, exactly
// as they were), emptying the places of the block's empty cells, and
// selects them; error 5 with the sheet unchanged when they would run off
// the sheet. False, with nothing done, when the clipboard holds no cells
// copied here.
bool pasteTransposed(Workbook& book);
// Whether the clipboard holds cells or text to paste.
[[nodiscard]] bool canPaste();

} // namespace CellClipboard

} // namespace spreadsheet
