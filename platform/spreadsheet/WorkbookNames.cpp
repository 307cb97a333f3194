#include <algorithm>
#include <unordered_set>

#include "platform/errors/Error.h"
#include "platform/runtime/AsciiCase.h"
#include "platform/spreadsheet/CellRef.h"
#include "platform/spreadsheet/DefinedName.h"
#include "platform/spreadsheet/FormulaEngine.h"
#include "platform/spreadsheet/FormulaEval.h"
#include "platform/spreadsheet/FormulaParser.h"
#include "platform/spreadsheet/FormulaText.h"
#include "platform/spreadsheet/SheetData.h"
#include "platform/spreadsheet/Workbook.h"

namespace spreadsheet {

namespace {

char upper(char c) noexcept
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isLetter(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

[[noreturn]] void refuse(std::string description)
{
    throw platform::Error(platform::err::InvalidPropertyValue, "DefinedName", std::move(description));
}

void checkName(std::string_view name)
{
    const std::string problem = definedNameProblem(name);
    if (!problem.empty())
        refuse(problem);
}

// The first reference after a sheet name ("Sheet9!A1", "'My data'!A1:B2")
// that names a sheet the workbook lacks or a cell off the sheet
// ("Sheet1!ZZZ0", "Sheet1!A0"): why it is refused; "" when there is none.
// The text is read with the formula tokens, so texts in double quotes are
// skipped. Sheets match ignoring case.
std::string sheetRefProblem(std::string_view text, const std::vector<std::string>& sheetNames)
{
    for (const detail::FormulaToken& t : detail::lexFormula(text)) {
        if (!t.namesSheet)
            continue;
        const bool known = std::any_of(sheetNames.begin(), sheetNames.end(),
                                       [&](const std::string& s) { return sameDefinedName(s, t.ref.sheet); });
        if (!known)
            return "Refers to: there is no sheet named \"" + t.ref.sheet + "\" in this workbook.";
        if (!t.offSheet.empty())
            return "Refers to: \"" + t.offSheet +
                   "\" is not a cell of a sheet, whose columns run from A to IV and rows from 1 to 16384.";
    }
    return {};
}

// Whether the formula text holds, outside texts in double quotes and sheet
// names in single quotes, a word spelled as one of the names (upper-cased):
// a quick look that passes over the formulas that cannot use them.
bool mayUse(std::string_view text, const std::unordered_set<std::string>& names)
{
    std::string word;
    char quote = 0;  // the quote of the text or sheet name we are in
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (quote == 0 && detail::continuesFormulaWord(c)) {
            word += upper(c);
            continue;
        }
        if (names.count(word) != 0)
            return true;
        word.clear();
        if (c == quote)
            quote = 0;  // a doubled quote closes and opens again
        else if (quote == 0 && (c == '"' || c == '\''))
            quote = c;
    }
    return false;
}

// Refuses a definition of `key` after which it reads itself through names,
// or it, a name that uses it or a formula of the book would nest deeper
// than a formula may. Names and formulas already too deep, as a file may
// bring them, are let be; only the formulas using a name this definition
// made deeper are read.
void refuseNameChange(const std::vector<std::unique_ptr<detail::SheetData>>& sheets,
                      const std::vector<DefinedName>& before, const std::vector<DefinedName>& after,
                      const std::string& key)
{
    detail::NameDepthCheck check(after);
    if (const std::vector<std::string> circle = check.circleThrough(platform::rt::asciiUpper(key)); !circle.empty()) {
        std::string through;
        for (std::size_t i = 1; i < circle.size(); ++i)
            through += (i == 1 ? " through " : (i + 1 == circle.size() ? " and " : ", ")) + circle[i];
        refuse("Refers to: the name " + circle[0] + " would then read itself" + through + ".");
    }
    const std::string nests = " more than " + std::to_string(detail::kMaxFormulaDepth) +
                              " levels deep with the brackets, functions, operators and names it uses.";
    const std::vector<std::string> tooDeep = check.namesTooDeep();
    const auto isKey = [&](const std::string& upper) { return sameDefinedName(upper, key); };
    if (std::any_of(tooDeep.begin(), tooDeep.end(), isKey))
        refuse("Refers to: the formula would nest" + nests);
    // Which of them this definition made too deep: those that were not before.
    detail::NameDepthCheck old(before);
    const std::vector<std::string> wereTooDeep = old.namesTooDeep();
    for (const DefinedName& n : after) {
        const auto same = [&](const std::string& upper) { return sameDefinedName(upper, n.name); };
        if (std::any_of(tooDeep.begin(), tooDeep.end(), same) &&
            std::none_of(wereTooDeep.begin(), wereTooDeep.end(), same))
            refuse("Refers to: the name " + n.name + ", which uses this name, would then nest" + nests);
    }
    // The formulas that may now nest too deep use a name that grew deeper.
    std::unordered_set<std::string> deeper;
    for (const DefinedName& n : after) {
        const std::string upper = platform::rt::asciiUpper(n.name);
        if (check.depth(upper) > old.depth(upper))
            deeper.insert(upper);
    }
    if (deeper.empty())
        return;
    for (std::size_t s = 0; s < sheets.size(); ++s)
        for (std::size_t r = 0; r < sheets[s]->rows.size(); ++r)
            for (std::size_t c = 0; c < sheets[s]->rows[r].size(); ++c) {
                const detail::Cell& cell = sheets[s]->rows[r][c];
                if (!cell.isFormula() || !mayUse(cell.formula(), deeper))
                    continue;
                const detail::FormulaParseResult parsed = detail::parseFormula(cell.formula());
                if (!parsed.formula || check.problem(*parsed.formula).empty() ||
                    !old.problem(*parsed.formula).empty())
                    continue;
                refuse("Refers to: the name " + key + " would make the formula in " +
                       detail::quoteSheetName(sheets[s]->name) + "!" +
                       cellRefText(static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(c + 1)) +
                       " nest" + nests);
            }
}

} // namespace

std::string definedNameProblem(std::string_view name)
{
    if (name.empty())
        return "Enter a name.";
    if (name.size() > kMaxDefinedNameLength)
        return "A name can be at most 255 characters long.";
    if (!isLetter(name[0]) && name[0] != '_')
        return "A name must begin with a letter or an underscore.";
    for (char c : name)
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '.')
            return "A name can hold only letters, digits, underscores and periods.";
    std::int32_t row = 0;
    std::int32_t col = 0;
    if (parseCellRef(name, row, col))
        return "A name must not look like a cell reference.";
    if (!detail::engineReadsAsName(name))
        return "\"" + std::string(name) + "\" is a cell reference, a function or a constant and cannot be a name.";
    return {};
}

bool sameDefinedName(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

const DefinedName* Workbook::findDefinedName(std::string_view name) const
{
    const auto it = std::find_if(m_names.begin(), m_names.end(), [&](const DefinedName& n) { return sameDefinedName(n.name, name); });
    return it == m_names.end() ? nullptr : &*it;
}

void Workbook::setDefinedName(std::string_view name, std::string_view refersTo)
{
    const std::string key = trimmed(name);
    checkName(key);
    std::string text = trimmed(refersTo);
    if (!text.empty() && text.front() == '=')
        text = trimmed(std::string_view(text).substr(1));
    if (text.empty())
        refuse("Enter the reference or formula that the name stands for.");
    // References without a sheet name the active sheet, so that the name
    // means the same cells from every sheet.
    const std::string activeName = SheetName(m_active);
    text = detail::rewriteFormulaRefs(text, [&activeName](detail::FormulaRef& r) {
        if (r.sheet.empty())
            r.sheet = activeName;
        return true;
    });
    std::vector<std::string> sheetNames;
    for (const auto& s : m_sheets)
        sheetNames.push_back(s->name);
    if (const std::string problem = sheetRefProblem(text, sheetNames); !problem.empty())
        refuse(problem);
    if (detail::FormulaParseResult parsed = detail::parseFormula(text); parsed.tooLarge) {
        if (!parsed.problem.empty() && isLetter(parsed.problem[0]))
            parsed.problem[0] = static_cast<char>(parsed.problem[0] | 0x20);  // after "Refers to:"
        refuse("Refers to: " + parsed.problem);
    }
    if (!detail::engineParses(text, sheetNames))
        refuse("\"" + text + "\" is not a reference or formula that a name can stand for.");
    std::vector<DefinedName> names = m_names;
    const auto it = std::find_if(names.begin(), names.end(), [&](const DefinedName& n) { return sameDefinedName(n.name, key); });
    if (it == names.end())
        names.push_back(DefinedName{key, std::move(text)});
    else
        *it = DefinedName{key, std::move(text)};
    refuseNameChange(m_sheets, m_names, names, key);
    m_names = std::move(names);
    m_dirty = true;
    touch();
}

void Workbook::deleteDefinedName(std::string_view name)
{
    const auto it = std::find_if(m_names.begin(), m_names.end(), [&](const DefinedName& n) { return sameDefinedName(n.name, name); });
    if (it == m_names.end())
        throw platform::Error(platform::err::Subscript, "DefinedName", "No name \"" + std::string(name) + "\" is defined.");
    m_names.erase(it);
    m_dirty = true;
    touch();
}

void Workbook::renameDefinedName(std::string_view from, std::string_view to)
{
    const std::string newName = trimmed(to);
    const auto it = std::find_if(m_names.begin(), m_names.end(), [&](const DefinedName& n) { return sameDefinedName(n.name, from); });
    if (it == m_names.end())
        throw platform::Error(platform::err::Subscript, "DefinedName", "No name \"" + std::string(from) + "\" is defined.");
    checkName(newName);
    const DefinedName* other = findDefinedName(newName);
    if (other && other != &*it)
        refuse("The name \"" + other->name + "\" is already defined.");
    const std::string oldName = it->name;
    const detail::NameEdit rename = [&](std::string_view word) -> std::optional<std::string> {
        if (sameDefinedName(word, oldName))
            return newName;
        return std::nullopt;
    };
    // The new name may be one that formulas use but no name defined.
    std::vector<DefinedName> names = m_names;
    for (DefinedName& n : names) {
        if (sameDefinedName(n.name, oldName))
            n.name = newName;
        n.refersTo = detail::rewriteFormulaNames(n.refersTo, rename);
    }
    refuseNameChange(m_sheets, m_names, names, newName);
    for (auto& s : m_sheets)
        rewriteSheetFormulas(*s, [&rename](const std::string& f) { return detail::rewriteFormulaNames(f, rename); });
    m_names = std::move(names);
    m_dirty = true;
    touch();
}

void Workbook::replaceDefinedNames(std::vector<DefinedName> names)
{
    m_names = std::move(names);
    m_dirty = true;
}

void Workbook::editNameRefs(const detail::RefEdit& edit)
{
    for (DefinedName& n : m_names)
        n.refersTo = detail::rewriteFormulaRefs(n.refersTo, edit);
}

} // namespace spreadsheet
