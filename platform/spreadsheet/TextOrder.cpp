#include "platform/spreadsheet/TextOrder.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include <unicode/ucol.h>

#include "platform/errors/Error.h"

namespace spreadsheet::detail {

namespace {

struct CollatorCloser {
    void operator()(UCollator* c) const noexcept { ucol_close(c); }
};
using Collator = std::unique_ptr<UCollator, CollatorCloser>;

// The root collator at the strength given: tertiary tells case apart,
// secondary does not.
Collator opened(UCollationStrength strength)
{
    UErrorCode status = U_ZERO_ERROR;
    Collator c(ucol_open("", &status));
    if (U_FAILURE(status))
        throw platform::Error(platform::err::CannotCreateObject, "compareTexts",
                              std::string("The order of texts cannot be loaded: ") + u_errorName(status));
    ucol_setStrength(c.get(), strength);
    return c;
}

int compared(const UCollator* c, std::string_view a, std::string_view b)
{
    // A text longer than ICU counts is compared by its first 2 GB.
    const auto length = [](std::string_view s) {
        return static_cast<std::int32_t>(std::min<std::size_t>(s.size(), INT32_MAX));
    };
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(c, a.data(), length(a), b.data(), length(b), &status);
    if (U_FAILURE(status))
        return a.compare(b);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

} // namespace

int compareTexts(std::string_view a, std::string_view b)
{
    thread_local const Collator collator = opened(UCOL_TERTIARY);
    return compared(collator.get(), a, b);
}

int compareTextsCaseAside(std::string_view a, std::string_view b)
{
    thread_local const Collator collator = opened(UCOL_SECONDARY);
    return compared(collator.get(), a, b);
}

} // namespace spreadsheet::detail
