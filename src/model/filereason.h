#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QFileDevice;

// Why an operation on `file` (named `path`) failed, in Russian, with the
// system's own wording in brackets: "файл не найден", "нет доступа", ...
// The reason follows the system's error where Qt's text shows it (a write
// refused for want of space says "не хватает места или памяти" whether Qt
// filed it as a write or a resource error), else Qt's error class.
QString FileErrorReason(const QFileDevice &file, const QString &path);

// True when `path` names something that exists but is neither a regular file
// (nor a link to one) nor a folder: a device, a pipe or a socket. Reading one
// can wait for a writer for ever or never end; saving over one would replace
// it with a file. Every reader and writer of the player's files refuses it.
bool IsSpecialFile(const QString &path);

// The reason given for such a path: "это не файл".
QString SpecialFileReason();

// True when the file name `name` (bytes, as the system keeps it) survives
// the trip into a QString and back. On Linux Qt reads names as UTF-8 and
// turns a byte that is not UTF-8 into U+FFFD, so such a file cannot be
// opened by any name the program can hold.
bool IsRepresentableName(const QByteArray &name);

// The reason given for such a name: "имя файла не в кодировке UTF-8 ...".
QString UnnamableFileReason();

// The entries of `folder` whose names are not representable, as Qt would
// show them (with U+FFFD). Qt's own listings leave them out. Empty where
// the system keeps names as UTF-16.
QStringList UnnamableEntries(const QString &folder);
