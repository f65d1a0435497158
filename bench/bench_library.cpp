// The letter library: filling the tree from 100 categories of 50 letters (the folder walk
// alone, and with the tree's items), and loading a letter with 10 pictures of about 200 KB
// into the chooser's preview.
//   build/bench/bench_library --benchmark_min_time=1

#include "library/CategoryTreeView.h"
#include "library/ULetter.h"
#include "store/Globals.h"
#include "store/PicturePage.h"

#include "OffscreenEngine.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

// MakeLibrary builds 100 category folders of 50 one-byte letters, 5,000 letter files in all, plus
// a "Big" folder holding one picture letter.
constexpr int Categories = 100;
constexpr int LettersPerCategory = 50;
constexpr int Pictures = 10;

// Only the folder walk is timed. A fresh CategoryTree is made each iteration, so nothing builds up
// between rounds. Count is passed to DoNotOptimize so the result is kept.
void FillTreeModel(benchmark::State& state) {
    const QString root = LibraryRoot(Library::Letters);
    for (auto _ : state) {
        CategoryTree tree;
        GetDirectories(tree, root, -1, true, Library::Letters);
        benchmark::DoNotOptimize(tree.Count());
    }
}
BENCHMARK(FillTreeModel)->UseRealTime()->Unit(benchmark::kMillisecond);

// A new view is made, filled and destroyed in each iteration, so building and tearing down its
// items is all timed.
void FillTreeView(benchmark::State& state) {
    for (auto _ : state) {
        CategoryTreeView view(Library::Letters);
        view.Fill();
        benchmark::DoNotOptimize(view.topLevelItemCount());
    }
}
BENCHMARK(FillTreeView)->UseRealTime()->Unit(benchmark::kMillisecond);

// Set by main: the chooser window, and the tree index of the node named "Pictures". BigLetter
// stays -1 if no such node exists.
TFLetter* Chooser = nullptr;
int BigLetter = -1;

// Calls the tree's change handler directly with the same index every round, so each iteration
// loads the picture letter into the preview again.
void LoadLetterIntoPreview(benchmark::State& state) {
    for (auto _ : state) {
        Chooser->ShellTreeView1Change(BigLetter);
        benchmark::DoNotOptimize(Chooser->windowTitle());
    }
}
BENCHMARK(LoadLetterIntoPreview)->UseRealTime()->Unit(benchmark::kMillisecond);

// A picture of noise, which no compressor shrinks: about 200 KB as PNG.
void NoisePicture(const QString& path) {
    // 260 × 260 random pixels. The OR with 0xff000000 only makes each pixel opaque; the colour
    // bits stay random.
    QImage image(260, 260, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, QRandomGenerator::global()->generate() | 0xff000000u);
    image.save(path, "PNG");
}

// Returns false as soon as a letter file cannot be opened or does not take its single byte.
bool MakeLibrary(const QString& appDir) {
    const QString root = appDir + QStringLiteral("Letter/");
    for (int c = 0; c < Categories; ++c) {
        const QString category = root + QStringLiteral("Category %1/").arg(c);
        QDir().mkpath(category);
        for (int l = 0; l < LettersPerCategory; ++l) {
            QFile letter(category + QStringLiteral("Letter %1").arg(l));
            if (!letter.open(QIODevice::WriteOnly) || letter.write("x") != 1)
                return false;
        }
    }
    // The source pictures live in a temporary folder that is removed when this function returns.
    // The markup names them [@path@]p0.png to [@path@]p9.png, and the background uses p0.png.
    QTemporaryDir source;
    QStringList pictures;
    QString markup;
    for (int i = 0; i < Pictures; ++i) {
        pictures << source.filePath(QStringLiteral("p%1.png").arg(i));
        NoisePicture(pictures.last());
        markup += QStringLiteral("<img src=\"[@path@]p%1.png\">").arg(i);
    }
    QDir().mkpath(root + QStringLiteral("Big"));
    WritePicturePageFile(root + QStringLiteral("Big/Pictures"),
                         {markup, QStringLiteral("background-image: url([@path@]p0.png)"), {}},
                         pictures);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    UseOffscreenEngine();
    QTemporaryDir runtime;
    // Points XDG_RUNTIME_DIR at a fresh temporary folder before the application object is made.
    // The folder lasts until main returns.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    AppDir = dir.path() + QLatin1Char('/');
    if (!MakeLibrary(AppDir))
        return 1;

    TFLetter chooser;
    Chooser = &chooser;
    chooser.show();
    // Waits up to 60 s for the preview, processing events meanwhile; if it is not ready, the run
    // ends with 1.
    if (!QTest::qWaitFor([&chooser] { return chooser.PreviewReady; }, 60000))
        return 1;
    // If several nodes are named "Pictures", the last one wins. It is made the current item before
    // timing starts.
    for (int i = 0; i < chooser.TreeView1->Tree().Count(); ++i)
        if (chooser.TreeView1->Tree().Node(i).text == QLatin1String("Pictures"))
            BigLetter = i;
    chooser.TreeView1->setCurrentItem(chooser.TreeView1->Item(BigLetter));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
