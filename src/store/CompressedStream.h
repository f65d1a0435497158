#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QtGlobal>
#include <functional>

// Compressed streams are plain zlib streams: two-byte header, deflate data (15-bit window,
// memory level 8, default strategy), Adler-32 trailer, nothing of our own around them.

// The most bytes DecompressStream produces: far above any content file (a stationery
// package with its pictures is a few MiB) and far below a desktop's memory, so a small
// hostile file cannot inflate to gigabytes.
constexpr qint64 MaxDecompressedSize = 256 * 1024 * 1024;

// Compresses the whole source, from its beginning, and appends the zlib stream at the
// destination's position. Level codes: 1 stored, 2 best speed, 3 zlib's default,
// 4 best compression; any other code best speed.
void CompressStream(QIODevice& source, QIODevice& dest, int levelCode);

// Decompresses the source, from its beginning, and appends the result at the destination's
// position. Damaged data (bad header, bad deflate data, wrong Adler-32) or output beyond
// MaxDecompressedSize raise "Error"; the destination then holds an undefined part of the
// output, never more than the bound. Data that simply stops early is not an error: the output
// ends where the input ends. Bytes after the end of the zlib stream are ignored.
void DecompressStream(QIODevice& source, QIODevice& dest);

// The same decompression for a reader that does not need the output whole: the source is
// read in pieces from its position, and the output is handed to `take` as it comes, so
// neither is ever held whole. Errors and the bound as above; a source that cannot be read
// further ends the input, as its end does (the caller asks the source for its error).
void DecompressPieces(QIODevice& source, const std::function<void(QByteArrayView)>& take);
