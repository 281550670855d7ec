#pragma once

// What the fuzz targets share: a check that stops the run where libFuzzer
// sees it, one scratch folder for the whole run, and writing a file there.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

inline QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

inline void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(f.write(bytes) == bytes.size());
}
