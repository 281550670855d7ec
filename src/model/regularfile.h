#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;

// Reading a file the program did not just write itself (its own records,
// caches and notes, left from an earlier run) safely: a pipe there would
// hold the reader for ever, a device could give bytes without end, a folder
// gives none. Only a regular file (or a link to one) is read, and a small
// file only up to its limit.

// Opens `file` on `path` for reading when `path` is a regular file, without
// waiting on a pipe even for a moment. False otherwise, with the reason in
// Russian ("это не файл", "на месте файла находится папка", "файл не
// найден", ...). `extra` is added to the read-only mode (Unbuffered).
bool OpenRegularFile(QFile &file, const QString &path, QString *reason, QIODevice::OpenMode extra = {});

// What ReadSmallFile found.
enum class SmallFileRead {
    Read,    // the whole file is in the bytes
    Missing, // nothing is there
    Refused  // something is there that is not read: the reason tells why
};

// Reads the whole regular file at `path` when it holds at most `limit`
// bytes.
SmallFileRead ReadSmallFile(const QString &path, qint64 limit, QByteArray *bytes, QString *reason);

// The reason given for a file over its limit: "файл слишком велик".
QString TooLargeReason();
