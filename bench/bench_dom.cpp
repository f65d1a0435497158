// Round trips of the document bridge into a QtWebEngine page on the offscreen platform: one
// call (a read, and a single cell write), a batch of 40 cell writes (cells found inside the
// batch, and cells already held), and the same 40 writes unbatched for comparison; a page snapshot.
// Wall-clock times; the engine works in other processes and threads.
//   build/bench/bench_dom --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include "dom/Document.h"
#include "dom/PageSnapshot.h"
#include "dom/WebBrowser.h"

#include "OffscreenEngine.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

// Points at the browser that main makes on its stack, and is set before any benchmark runs. The
// cell benchmarks read the table page through it; PageSnapshot1000x4000 navigates the same browser
// to another page.
dom::WebBrowser* Browser = nullptr;

// Looks the table up again on every call, so each call costs a round trip of its own. ValueCells
// calls it once per row.
dom::Element Table() {
    return Browser->Document().GetElementById(QStringLiteral("o_table"));
}

// The second cell of each of the 40 rows main writes. They are fetched before timing, so the
// held-cell and unbatched benchmarks time only the writes.
std::vector<dom::Element> ValueCells() {
    std::vector<dom::Element> cells;
    for (int i = 0; i < 40; ++i)
        cells.push_back(Table().Row(i).Cell(1));
    return cells;
}

// One read round trip: RowCount on a table element fetched once, outside the loop.
void SingleCall(benchmark::State& state) {
    const dom::Element table = Table();
    for (auto _ : state)
        benchmark::DoNotOptimize(table.RowCount());
}
BENCHMARK(SingleCall)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The text changes every round ("value of round 0", "value of round 1", ...), so no write repeats
// the one before it.
void SingleCellWrite(benchmark::State& state) {
    const dom::Element cell = Table().Row(3).Cell(1);
    int round = 0;
    for (auto _ : state)
        cell.SetInnerText(QStringLiteral("value of round %1").arg(round++));
}
BENCHMARK(SingleCellWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The batch is made inside the loop. Each iteration opens it, looks the table up, walks row i to
// cell 1 and writes, then calls Run. The lookups are timed here, unlike in Batch40HeldCellWrites.
void Batch40CellWrites(benchmark::State& state) {
    const dom::Document doc = Browser->Document();
    int round = 0;
    for (auto _ : state) {
        dom::Batch batch(doc);
        const dom::Element table = doc.GetElementById(QStringLiteral("o_table"));
        for (int i = 0; i < 40; ++i)
            table.Row(i).Cell(1).SetInnerText(
                QStringLiteral("value %1 of round %2").arg(i).arg(round));
        batch.Run();
        ++round;
    }
}
BENCHMARK(Batch40CellWrites)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same 40 writes on cells fetched before the loop, so only the writes go into each batch.
void Batch40HeldCellWrites(benchmark::State& state) {
    const dom::Document doc = Browser->Document();
    const std::vector<dom::Element> cells = ValueCells();
    int round = 0;
    for (auto _ : state) {
        dom::Batch batch(doc);
        for (int i = 0; i < 40; ++i)
            cells[std::size_t(i)].SetInnerText(
                QStringLiteral("value %1 of round %2").arg(i).arg(round));
        batch.Run();
        ++round;
    }
}
BENCHMARK(Batch40HeldCellWrites)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The held cells are written one call at a time with no batch: 40 round trips per iteration. This
// is the baseline for the two batched benchmarks.
void Unbatched40CellWrites(benchmark::State& state) {
    const std::vector<dom::Element> cells = ValueCells();
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i)
            cells[std::size_t(i)].SetInnerText(
                QStringLiteral("value %1 of round %2").arg(i).arg(round));
        ++round;
    }
}
BENCHMARK(Unbatched40CellWrites)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The page snapshot of a 1,000 × 4,000 page in a 1,024 × 768 view (registered last: it shows
// a page of its own).
QString SnapshotPage;
// The JPEG each snapshot writes, in main's temporary folder, overwritten every iteration.
QString SnapshotFile;

// Loading the page, sizing the view to 1,024 × 768 and showing it happen once, before the loop.
// Only SavePageSnapshot is timed. A load that does not finish within 60 s skips the benchmark.
void PageSnapshot1000x4000(benchmark::State& state) {
    Browser->resize(1024, 768);
    Browser->show();
    bool complete = false;
    Browser->OnDocumentComplete = [&complete](const QString&) {
        complete = true;
    };
    Browser->Navigate(SnapshotPage);
    if (!QTest::qWaitFor([&complete] { return complete; }, 60000)) {
        state.SkipWithError("page not loaded");
        return;
    }
    for (auto _ : state)
        if (!dom::SavePageSnapshot(*Browser, SnapshotFile))
            state.SkipWithError("no snapshot");
}
BENCHMARK(PageSnapshot1000x4000)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

// Writes two pages into a temporary folder: the 40-row table the cell benchmarks use, and the
// letter page for the snapshot. It opens the table page before the benchmarks run. Any failed
// write or load ends the run with 1.
int main(int argc, char** argv) {
    // Must run before QApplication is made, because the environment it sets is read then.
    UseOffscreenEngine();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    QString rows;
    for (int i = 0; i < 40; ++i)
        rows += QStringLiteral("<tr><td>caption %1</td><td>value</td></tr>").arg(i);
    QFile page(dir.filePath(QStringLiteral("table.htm")));
    if (!page.open(QIODevice::WriteOnly) ||
        page.write(QStringLiteral("<table id=o_table>%1</table>").arg(rows).toUtf8()) < 0)
        return 1;
    page.close();

    QString bands;
    // Each band is 100 px high, with its hue at i × 9 degrees (0 to 351). The 40 bands make the
    // page 4,000 px tall; with width 1000px and margin 0 this gives the 1,000 × 4,000 page.
    for (int i = 0; i < 40; ++i)
        bands += QStringLiteral("<div style=\"height:100px; background:hsl(%1, 70%, 60%)\">"
                                "Line %2 of the letter</div>")
                     .arg(i * 9)
                     .arg(i);
    QFile snapshotPage(dir.filePath(QStringLiteral("letter.htm")));
    if (!snapshotPage.open(QIODevice::WriteOnly) ||
        snapshotPage.write(QStringLiteral("<body style=\"margin:0; width:1000px\">%1</body>")
                               .arg(bands)
                               .toUtf8()) < 0)
        return 1;
    snapshotPage.close();
    SnapshotPage = snapshotPage.fileName();
    SnapshotFile = dir.filePath(QStringLiteral("letter.jpg"));

    dom::WebBrowser browser;
    Browser = &browser;
    bool complete = false;
    // The handler is set before Navigate, so the completion cannot be missed. qWaitFor keeps
    // processing events while it waits, which lets the handler run.
    browser.OnDocumentComplete = [&complete](const QString&) {
        complete = true;
    };
    browser.Navigate(page.fileName());
    if (!QTest::qWaitFor([&complete] { return complete; }, 60000))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
