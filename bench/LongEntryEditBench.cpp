// Long entries in the formula bar and the in-cell editor, in the real
// SpreadsheetWidget (offscreen unless QT_QPA_PLATFORM says otherwise): for
// a one-line text of each length, the milliseconds that selecting its cell,
// F2 (until the editor has painted), one typed key there, a click into the
// formula bar and one typed key in the bar take, and the CPU milliseconds
// that one second of the event loop takes with the cell's editor or the
// bar open and its cursor blinking. An entry too long to edit is shown
// read only: F2 is refused (answered by a scripted box) and the bar takes
// no key. Prints its figures; asserts nothing.

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "bench/BenchArgs.h"
#include "bench/BenchSupport.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/spreadsheet/SpreadsheetWidget.h"
#include "platform/spreadsheet/Workbook.h"

namespace {

using spreadsheet::SpreadsheetWidget;

double cpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Milliseconds of `f` and of the painting it asked for.
template <typename F>
double shownMs(F&& f)
{
    return 1000.0 * bench::seconds([&] {
        f();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    });
}

// CPU milliseconds of one second of the event loop.
double idleCpuMs()
{
    QCoreApplication::processEvents();
    const double start = cpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    return 1000.0 * (cpuSeconds() - start);
}

void typeKey()
{
    QTest::keyClick(QApplication::focusWidget(), 'y');
}

void measure(SpreadsheetWidget& widget, std::size_t length)
{
    auto& wb = widget.workbook();
    QLineEdit* bar = widget.findChild<QLineEdit*>();
    QWidget* surface = widget.gridSurface();
    const auto click = [&](int row) {
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, widget.cellRect(row, 1).center());
    };
    wb.setCellEntry(1, 1, 1, std::string(length, 'x'));
    click(3);
    QCoreApplication::processEvents();

    const double select = shownMs([&] { click(1); });
    const double f2 = shownMs([&] { QTest::keyClick(surface, Qt::Key_F2); });
    const bool editing = widget.isEditing();
    double cellKey = 0;
    double cellIdle = 0;
    if (editing) {
        cellKey = shownMs(typeKey);
        cellIdle = idleCpuMs();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    QCoreApplication::processEvents();
    const double barClick = shownMs([&] { QTest::mouseClick(bar, Qt::LeftButton); });
    const bool barEdits = !bar->isReadOnly();
    const double barKey = shownMs(typeKey);
    const double barIdle = idleCpuMs();
    QTest::keyClick(bar, Qt::Key_Return);  // leaves the bar as it shows the next cell
    click(3);
    QCoreApplication::processEvents();

    if (editing)
        std::printf("%10zu %8.1f %8.1f %8.1f %8.1f", length, select, f2, cellKey, cellIdle);
    else
        std::printf("%10zu %8.1f %8.1f %17s", length, select, f2, "(refused)");
    std::printf(" %8.1f %8.1f %8.1f%s\n", barClick, barKey, barIdle, barEdits ? "" : "  (read only)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    bench::Args args(argc, argv,
                     "[characters ...]\n  Times the formula bar and the in-cell editor on one-line entries of the given"
                     "\n  lengths (1 to 3,000,000; by default 1,000, the longest they edit and one more,"
                     "\n  32,767, 100,000, 300,000 and 1,900,000).\n");
    std::vector<long long> lengths = args.numbers("characters", 1, 3'000'000);
    args.finish();
    constexpr auto kLimit = static_cast<long long>(SpreadsheetWidget::kMaxEditText);
    if (lengths.empty())
        lengths = {1000, kLimit, kLimit + 1, 32767, 100000, 300000, 1900000};
    bench::offscreenUnlessSet();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    platform::ScriptedDialogs boxes;
    platform::ScopedDialogs scoped(boxes);

    SpreadsheetWidget widget;
    widget.resize(900, 700);
    widget.show();
    widget.activateWindow();
    if (!QTest::qWaitForWindowActive(&widget))
        std::printf("the window did not become active: the cursors may not blink\n");

    std::printf("entries the bar and the cell edit: at most %zu characters\n", SpreadsheetWidget::kMaxEditText);
    std::printf("milliseconds; idle: CPU milliseconds in one second with the editor open\n");
    std::printf("%10s %8s %8s %8s %8s %8s %8s %8s\n", "characters", "select", "F2", "key", "idle", "bar", "key",
                "idle");
    for (const long long length : lengths)
        measure(widget, static_cast<std::size_t>(length));
    return 0;
}
