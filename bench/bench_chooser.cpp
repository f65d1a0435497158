// The table chooser's search and the column selection's copy on the offscreen platform, each
// against writing its final markup into the page once, in the same run:
//   RunSearch over a category of 1,000 records of 10 columns with pictures (restore the
//   template, render every record, show the result list) vs one write of that list;
//   "Copy to clipboard" on 50 tables with a column switched off (remove what is hidden, take
//   the markup, put it on the clipboard) vs one write of those tables.
// Wall-clock times; the engine works in other processes and threads.
//   build/bench/bench_chooser --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "dom/WebBrowser.h"
#include "fixtures/FillRecords.h"
#include "platform/QtClipboard.h"
#include "store/CompressedText.h"
#include "store/Globals.h"
#include "tables/ChooserSearch.h"
#include "tables/ColumnSelection.h"
#include "tables/RecordDatabase.h"
#include "tables/TableStyle.h"
#include "tables/Uchoiceok.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

const int Records = 1000;
const int Columns = 10;
const int Ticked = 50;

dom::WebBrowser* Chooser = nullptr;
TFChoiceOk* Columns50 = nullptr;
RecordDatabase* Database = nullptr;
StyleState Style;
QString ResultList;
QString FiftyTables;

// Values in the first columns, a picture per record.
QByteArray Value(int record, int slot) {
    if (slot == 40)
        return "PIC" + QByteArray::number(record) + ".jpg";
    return slot <= Columns ? "value " + QByteArray::number(record * 100 + slot) : QByteArray(" ");
}

bool Load(dom::WebBrowser& browser, const QString& path) {
    bool complete = false;
    browser.OnDocumentComplete = [&complete](const QString&) {
        complete = true;
    };
    browser.Navigate(path);
    return QTest::qWaitFor([&complete] { return complete; }, 60000);
}

void RunSearchOf1000(benchmark::State& state) {
    const dom::Document page = Chooser->Document();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunSearch(page, *Database, Style, QString()));
}
BENCHMARK(RunSearchOf1000)->UseRealTime()->Unit(benchmark::kMillisecond);

void WriteResultListOnce(benchmark::State& state) {
    const dom::Element area = Chooser->Document().GetElementById(QStringLiteral("Otable"));
    for (auto _ : state)
        area.SetInnerHtml(ResultList);
}
BENCHMARK(WriteResultListOnce)->UseRealTime()->Unit(benchmark::kMillisecond);

void CopyToClipboardOf50(benchmark::State& state) {
    const dom::Document page = Columns50->WebBrowser1->Document();
    for (auto _ : state) {
        state.PauseTiming();
        page.Body().SetInnerHtml(FiftyTables);
        ShowColumn(page, 2, Columns + 1, false);
        state.ResumeTiming();
        PendingHtml = RemoveHiddenColumns(page);
        copyToClipboard(PendingHtml);
    }
}
BENCHMARK(CopyToClipboardOf50)->UseRealTime()->Unit(benchmark::kMillisecond);

void WriteFiftyTablesOnce(benchmark::State& state) {
    const dom::Element body = Columns50->WebBrowser1->Document().Body();
    for (auto _ : state)
        body.SetInnerHtml(FiftyTables);
}
BENCHMARK(WriteFiftyTablesOnce)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    platform::QtClipboard clipboard;
    platform::UseClipboard(&clipboard);

    QTemporaryDir dir;
    AppDir = dir.path() + QLatin1Char('/');
    const QString bundled = QStringLiteral(BUNDLED_APPDIR);
    const QString style = AppDir + QStringLiteral("Blue cards");
    if (!QFile::copy(bundled + QStringLiteral("table.htm"), AppDir + QStringLiteral("table.htm")) ||
        !QFile::copy(bundled + QStringLiteral("tablestyle/Blue cards"), style))
        return 1;
    QDir().mkpath(AppDir + QStringLiteral("databasepic"));
    QImage picture(48, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (int r = 0; r < Records; ++r)
        picture.save(AppDir + QStringLiteral("databasepic/PIC%1.jpg").arg(r), "JPG");
    const QString dbFile = AppDir + QStringLiteral("data.db");
    CreateRecordDatabase(dbFile);
    FillRecords(dbFile, Records, Value, true);
    RecordDatabase database(dbFile);
    Database = &database;

    QString structure;
    for (int c = 1; c <= Columns; ++c)
        structure += QStringLiteral("Column %1\r\n").arg(c);
    structure += QStringLiteral("-|\r\n");

    dom::WebBrowser chooser;
    chooser.resize(640, 480);
    chooser.show();
    Chooser = &chooser;
    if (!Load(chooser, AppDir + QStringLiteral("table.htm")))
        return 1;
    ApplyStyle(chooser.Document(), style, structure, Style);
    if (RunSearch(chooser.Document(), database, Style, QString()) != Records)
        return 1;
    ResultList = chooser.Document().GetElementById(QStringLiteral("Otable")).InnerHtml();
    for (int r = 0; r < Ticked; ++r)
        FiftyTables +=
            chooser.Document().GetElementById(QStringLiteral("div%1").arg(r * 40)).InnerHtml();

    DialogArgument = structure;
    PendingHtml = FiftyTables;
    TFChoiceOk columns;
    columns.show();
    Columns50 = &columns;
    if (!QTest::qWaitFor([&columns] { return columns.PageReady(); }, 60000))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
