#pragma once
// File names on Linux are bytes, not text. Qt decodes them as UTF-8 and turns every byte that
// is not UTF-8 into U+FFFD, so a name such as "bad\xff.tcs" (a data set unpacked from an
// archive made with GBK names) would open a different file, or none. These functions carry such
// names through a QString unchanged: each stray byte becomes one of U+DC80..U+DCFF (the escape
// Python calls surrogateescape), which no valid UTF-8 can produce, so the mapping is exact in
// both directions. Every name that reaches the system goes through EncodeFileName.

#include <QByteArray>
#include <QString>

/// A name from the system (argv, a directory listing, a setting) as a QString, losing nothing.
QString DecodeFileName(const QByteArray& native);
QString DecodeFileName(const char* native);

/// The bytes to hand to the system for a name made by DecodeFileName (or any other QString).
QByteArray EncodeFileName(const QString& name);

/// The current folder as the system names it, losing nothing (QDir::currentPath does not keep
/// stray bytes). Empty when it cannot be named (it was removed).
QString CurrentFolderName();

/// The name made absolute against the current folder and cleaned of "." and ".." parts and
/// doubled slashes, as QFileInfo::absoluteFilePath does; that one turns stray bytes into
/// U+FFFD whenever it has to change the name, this one keeps them. No link is followed.
QString AbsoluteFileName(const QString& name);

/// The name for messages: valid text as it is, each stray byte and each control character
/// (C0, DEL, C1: its bytes) as \xHH, so the user can tell which file is meant, no name acts on
/// the terminal or reads as several lines, and the name can be copied into a shell ($'...').
QString DisplayFileName(const QString& name);
