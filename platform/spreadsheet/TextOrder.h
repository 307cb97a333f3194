#pragma once

// The one order of texts in a workbook, for the comparisons of formulas and
// for Data, Sort: the Unicode Collation Algorithm with the root order of the
// Common Locale Data Repository (ICU's collator), as LibreOffice Calc orders
// texts by default. Letters of every script go alphabetically, accents count
// after the letters and case after the accents (a, A, á, Á, b); blanks and
// punctuation come first, then symbols, digits and the scripts; characters
// the collation passes over (a zero-width space, U+FEFF) count for nothing,
// and canonically equivalent spellings (é as one character or as e and a
// combining accent) tie. Digits compare one by one ("10" before "9").
//
// Texts are UTF-8; a byte that starts no whole sequence counts as U+FFFD.
// Each thread opens its own collator once; a comparison allocates nothing
// and takes time proportional to the texts' common start.

#include <string_view>

namespace spreadsheet::detail {

// The order of the comparisons <, <=, > and >= in formulas (= and <> need
// the same characters): negative, 0 or positive.
// Throws platform::Error 429 when the collation data cannot be loaded.
[[nodiscard]] int compareTexts(std::string_view a, std::string_view b);

// Data, Sort's order: the same with case and width aside (a, A and the
// full-width Ａ tie).
// Throws platform::Error 429 when the collation data cannot be loaded.
[[nodiscard]] int compareTextsCaseAside(std::string_view a, std::string_view b);

} // namespace spreadsheet::detail
