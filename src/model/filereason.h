#pragma once

#include <QString>

class QFileDevice;

// Why an operation on `file` (named `path`) failed, in Russian, with the
// system's own wording in brackets: "файл не найден", "нет доступа", ...
QString FileErrorReason(const QFileDevice &file, const QString &path);
