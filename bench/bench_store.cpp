// Record streams, compressed streams and stationery packages, against zlib's own one-call
// functions on the same bytes in the same run.

#include "StoreTestSupport.h"
#include "store/CompressedStream.h"
#include "store/RecordStream.h"
#include "store/StationeryPackage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

// 20 × 2^20 = 20,971,520 bytes.
constexpr qsizetype StreamSize = 20 << 20;

// 20 MiB like the program's content: page markup followed by picture bytes.
const QByteArray& Content() {
    // Built once, on first use. Markup rows are added until at least 10 MiB, where the last row
    // may run over. Random words from a fixed seed (42) follow until at least 20 MiB, so every run
    // gets the same bytes. The resize trims any overshoot to exactly 20 MiB.
    static const QByteArray content = [] {
        QByteArray bytes;
        bytes.reserve(StreamSize);
        for (int i = 0; bytes.size() < StreamSize / 2; ++i)
            bytes += "<tr><td class=\"c" + QByteArray::number(i % 41) + "\">" +
                     QByteArray::number(i * 7919 % 100003) + "</td><td>item</td></tr>\n";
        QRandomGenerator random(42);
        while (bytes.size() < StreamSize) {
            const quint32 word = random.generate();
            bytes.append(reinterpret_cast<const char*>(&word), 4);
        }
        bytes.resize(StreamSize);
        return bytes;
    }();
    return content;
}

// Maps the benchmark argument to a zlib level: 1 to 0, 2 to 1, 3 to Z_DEFAULT_COMPRESSION, 4 to 9.
// Only arguments 1 to 4, as registered with DenseRange(1, 4), have a level.
int ZlibLevel(int levelCode) {
    const int levels[] = {0, 1, Z_DEFAULT_COMPRESSION, 9};
    return levels[levelCode - 1];
}

// Passes the level code itself, not the zlib level, just as BM_CompressStream passes it to
// CompressStream.
QByteArray Compressed(int levelCode) {
    return Compress(Content(), levelCode);
}

// Bytes processed count 20 MiB of input per iteration, the same figure BM_ZlibCompress2 uses, so
// their rates compare directly.
void BM_CompressStream(benchmark::State& state) {
    const int levelCode = static_cast<int>(state.range(0));
    QByteArray source = Content();
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    for (auto _ : state) {
        QByteArray packed;
        QBuffer out(&packed);
        out.open(QIODevice::WriteOnly);
        CompressStream(in, out, levelCode);
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(state.iterations() * StreamSize);
}

void BM_ZlibCompress2(benchmark::State& state) {
    const int level = ZlibLevel(static_cast<int>(state.range(0)));
    const QByteArray& source = Content();
    for (auto _ : state) {
        // compressBound gives the worst-case output size, so compress2 always has room. size then
        // holds the real length.
        uLongf size = compressBound(static_cast<uLong>(source.size()));
        QByteArray packed(static_cast<qsizetype>(size), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(source.constData()),
                  static_cast<uLong>(source.size()), level);
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(state.iterations() * StreamSize);
}

// The packed bytes are made once per level, before timing. Each iteration checks that the output
// is exactly 20 MiB.
void BM_DecompressStream(benchmark::State& state) {
    QByteArray packed = Compressed(static_cast<int>(state.range(0)));
    QBuffer in(&packed);
    in.open(QIODevice::ReadOnly);
    for (auto _ : state) {
        QByteArray data;
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        DecompressStream(in, out);
        if (data.size() != StreamSize)
            state.SkipWithError("wrong size");
    }
    state.SetBytesProcessed(state.iterations() * StreamSize);
}

void BM_ZlibUncompress(benchmark::State& state) {
    const QByteArray packed = Compressed(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // zlib's one call needs the size in advance; the stream does not carry it.
        uLongf size = StreamSize;
        // The buffer is allocated inside the loop, so the allocation is timed, as the stream's
        // growing output is.
        QByteArray data(StreamSize, Qt::Uninitialized);
        if (uncompress(reinterpret_cast<Bytef*>(data.data()), &size,
                       reinterpret_cast<const Bytef*>(packed.constData()),
                       static_cast<uLong>(packed.size())) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * StreamSize);
}

// Files go to a memory file system where there is one, so the disk's sync time is not what is
// measured.
QString BenchFolderTemplate() {
    // With an empty template, QTemporaryDir uses its default temporary location.
    return QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/bench_store-XXXXXX")
                                                     : QString();
}

// 20 pictures of 1 MiB (picture bytes hardly compress) in `dir`.
QStringList PictureFiles(const QTemporaryDir& dir) {
    // Picture i is cut from the random half, starting at 10 MiB + i × 512 KiB. For example,
    // picture 1 starts at 10.5 MiB, so neighbouring pictures share half their bytes.
    QStringList files;
    for (int i = 0; i < 20; ++i) {
        files << dir.filePath(QStringLiteral("picture%1.jpg").arg(i));
        QFile file(files.back());
        file.open(QIODevice::WriteOnly);
        file.write(Content().mid(StreamSize / 2 + i * (1 << 20) / 2, 1 << 20));
    }
    return files;
}

// 1,000 text records and 20 file records of 1 MiB, written and read back.
void BM_RecordStream(benchmark::State& state) {
    QTemporaryDir dir(BenchFolderTemplate());
    const QStringList files = PictureFiles(dir);
    QStringList texts;
    for (int i = 0; i < 1000; ++i)
        texts << QStringLiteral("<p class=\"x%1\">Item %1 of the page, a line of text</p>").arg(i);
    const QString target = dir.filePath(QStringLiteral("target.jpg"));
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray stream;
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadWrite);
        // A file record follows text records 0, 50, ..., 950: 20 file records, using files[0] to
        // files[19].
        for (int i = 0; i < 1000; ++i) {
            WriteTextRecord(buffer, texts[i]);
            if (i % 50 == 0)
                WriteFileRecord(buffer, files[i / 50]);
        }
        // Reads back in the same order the records were written. Every file record is written to
        // the same target file.
        buffer.seek(0);
        for (int i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(ReadTextRecord(buffer));
            if (i % 50 == 0)
                ReadFileRecord(buffer, target);
        }
        // Adds the whole stream's size per iteration, text and pictures together, as the bytes
        // processed.
        bytes += stream.size();
    }
    state.SetBytesProcessed(bytes);
}

// A stationery package with 20 pictures of 1 MiB: saved from its files and loaded into a folder,
// against zlib's one-call functions at level 6 on the same record bytes.
struct PackageBench {
    // Setup order: the pictures are written, the package is saved, then its file is read and
    // inflated. This gives the zlib rows the same record bytes the package holds.
    PackageBench() : files(PictureFiles(dir)), file(dir.filePath(QStringLiteral("p.dat"))) {
        package.markup = QStringLiteral("<p>Dear friend,</p><img src=\"[@path@]picture0.jpg\">");
        package.backgroundColor = QStringLiteral("#FFEEDD");
        WriteStationeryPackage(file, files, package);
        QFile packedFile(file);
        packedFile.open(QIODevice::ReadOnly);
        packed = packedFile.readAll();
        records = Decompress(packed);
        unpacked = dir.filePath(QStringLiteral("unpacked/"));
        QDir().mkpath(unpacked);
        // Where each picture's bytes lie in the records: after the names and ":".
        QBuffer stream(&records);
        stream.open(QIODevice::ReadOnly);
        // Skips text records until the ":" record; the picture records come after it.
        while (ReadTextRecord(stream) != QLatin1String(":")) {
        }
        for (int i = 0; i < files.size(); ++i) {
            // The offset skips 4 bytes at the start of each record. For example, a record at
            // stream position p has its picture bytes from p + 4, and their count is the size
            // ReadBytesRecord returns.
            const qint64 at = stream.pos() + 4;
            pictures.append({at, ReadBytesRecord(stream).size()});
        }
    }
    QTemporaryDir dir{BenchFolderTemplate()};
    QStringList files;
    QString file;
    QString unpacked;
    StationeryPackage package;
    QByteArray packed;
    QByteArray records;
    QList<QPair<qint64, qint64>> pictures; // offset and size in the records
};

// A function-local static, so the package is built on first use by whichever package benchmark
// runs first, and then shared.
PackageBench& Package() {
    static PackageBench bench;
    return bench;
}

void BM_PackageSave(benchmark::State& state) {
    PackageBench& bench = Package();
    for (auto _ : state)
        WriteStationeryPackage(bench.file, bench.files, bench.package);
    // Bytes processed use the inflated record size, so the save, load and zlib rows compare at the
    // same rates.
    state.SetBytesProcessed(state.iterations() * bench.records.size());
}

void BM_PackageCompress2(benchmark::State& state) {
    const QByteArray& source = Package().records;
    for (auto _ : state) {
        uLongf size = compressBound(static_cast<uLong>(source.size()));
        QByteArray packed(static_cast<qsizetype>(size), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(source.constData()),
                  static_cast<uLong>(source.size()), 6);
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(state.iterations() * source.size());
}

void BM_PackageLoad(benchmark::State& state) {
    PackageBench& bench = Package();
    for (auto _ : state) {
        StationeryPackage read;
        if (!UnpackStationeryPackage(bench.file, bench.unpacked, read) ||
            read.pictures.size() != 20)
            state.SkipWithError("package not read");
    }
    state.SetBytesProcessed(state.iterations() * bench.records.size());
}

// Inflates the packed bytes read during setup, so no file read is timed, unlike
// BM_PackageUncompressAndWrite.
void BM_PackageUncompress(benchmark::State& state) {
    const PackageBench& bench = Package();
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(bench.records.size());
        QByteArray data(bench.records.size(), Qt::Uninitialized);
        if (uncompress(reinterpret_cast<Bytef*>(data.data()), &size,
                       reinterpret_cast<const Bytef*>(bench.packed.constData()),
                       static_cast<uLong>(bench.packed.size())) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * bench.records.size());
}

// The least a load can do: the file read, the one-call inflate, then each picture written to
// its file.
void BM_PackageUncompressAndWrite(benchmark::State& state) {
    const PackageBench& bench = Package();
    for (auto _ : state) {
        QFile packedFile(bench.file);
        packedFile.open(QIODevice::ReadOnly);
        const QByteArray packed = packedFile.readAll();
        uLongf size = static_cast<uLongf>(bench.records.size());
        QByteArray data(bench.records.size(), Qt::Uninitialized);
        if (uncompress(reinterpret_cast<Bytef*>(data.data()), &size,
                       reinterpret_cast<const Bytef*>(packed.constData()),
                       static_cast<uLong>(packed.size())) != Z_OK)
            state.SkipWithError("uncompress failed");
        // Each picture is written from the offset and size found in setup, into the unpacked
        // folder, one file per picture.
        for (int i = 0; i < bench.pictures.size(); ++i) {
            QFile file(bench.unpacked + QStringLiteral("picture%1.jpg").arg(i));
            file.open(QIODevice::WriteOnly);
            file.write(data.constData() + bench.pictures[i].first, bench.pictures[i].second);
        }
    }
    state.SetBytesProcessed(state.iterations() * bench.records.size());
}

} // namespace

// Arguments 1 to 4 are level codes. The stream benchmarks pass them on as they are; the zlib rows
// map them through ZlibLevel.
BENCHMARK(BM_CompressStream)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompress2)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompressStream)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageCompress2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageUncompressAndWrite)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
