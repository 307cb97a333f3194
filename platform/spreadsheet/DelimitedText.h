#pragma once

// The one reading of a delimited text file, whichever road opens it (the
// program's own import of plain 7-bit text or the workbook reader), so that
// a file gives the same cells however its first bytes route it.
//
//   - Encoding, decided from the whole file: past byte-order marks, UTF-16
//     in either byte order; else UTF-8 when every byte sequence of the file
//     is UTF-8; else Windows-1252.
//   - Separator, decided from the whole text: a tab when it holds one, else
//     a comma when it holds one, else a blank. A tab or a comma ends one
//     field, so an empty field keeps its column; a run of blanks separates
//     two fields, and blanks at the start and end of a line give none.
//   - Lines end in CR LF, LF or CR. Empty lines at the end are the line
//     breaks at the end; empty lines inside are empty rows.
//   - A field that starts with a double quote and whose quote is closed
//     later in the text is quoted: it runs to the closing quote and keeps
//     separators and line breaks (each as LF), "" inside it is one quote,
//     and what follows the closing quote up to the next separator is added
//     to it. A quote that no later quote closes is an ordinary character.
//   - Every other field is read as a typed entry is (parseEntry): numbers,
//     TRUE and FALSE, error texts such as #N/A; else the text as read. A
//     quoted field stays the text it holds ("007" keeps its zeros).
//   - What a sheet cannot hold is left out: lines after the 16,384th and
//     fields after the 256th of a line, noted only where they hold
//     something; reading stops at the first line past the sheet.
//
// Linear in the text read: the closing quote of a quoted field is known to
// exist before the field is read, with no search ahead.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/spreadsheet/Value.h"

namespace spreadsheet {

struct DelimitedText {
    struct Field {
        std::int32_t line = 0;   // from 0
        std::int32_t field = 0;  // from 0
        Value value;             // never empty
    };
    std::vector<Field> fields;  // the fields that hold something, line by line
    std::int32_t lines = 0;     // lines read, empty ones inside counted
    std::int32_t width = 0;     // fields of the longest line read, empty ones counted
    bool rowsCut = false;       // lines after the sheet's last row held something
    bool columnsCut = false;    // fields after the sheet's last column held something
};

// Reads a whole file's bytes as described above. Throws 321 for bytes that
// are neither 8-bit text nor UTF-16 (UTF-32, say). A text of line breaks
// alone gives no lines; what that means is the caller's to say.
[[nodiscard]] DelimitedText readDelimitedText(std::string_view bytes);

} // namespace spreadsheet
