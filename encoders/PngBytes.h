#pragma once
// PNG encoding into memory: the file itself is then written by CSafeFile, whose every write is
// checked, so the encoder never meets a failing device and never goes on after one.

#include <QByteArray>
#include <QImage>
#include <QString>

/// The image as PNG bytes; quality as QImageWriter takes it (-1: zlib's default level). Throws
/// std::runtime_error naming `path` when the encoder fails (in practice, out of memory).
QByteArray EncodePng(const QImage& image, const QString& path, int quality = -1);
