#pragma once

#include <QString>

class QFileDevice;

// Why an operation on `file` (named `path`) failed, in Russian, with the
// system's own wording in brackets: "файл не найден", "нет доступа", ...
QString FileErrorReason(const QFileDevice &file, const QString &path);

// True when `path` names something that exists but is neither a regular file
// (nor a link to one) nor a folder: a device, a pipe or a socket. Reading one
// can wait for a writer for ever or never end; saving over one would replace
// it with a file. Every reader and writer of the player's files refuses it.
bool IsSpecialFile(const QString &path);

// The reason given for such a path: "это не файл".
QString SpecialFileReason();
