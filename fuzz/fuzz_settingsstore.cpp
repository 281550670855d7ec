// Feeds arbitrary settings stores to the settings reader (the file QSettings
// keeps on this system, in a folder of the fuzzer's own). Whatever the file
// holds, the settings read stay in their ranges, and the settings read,
// written back and read again are the same.

#include "fuzzsupport.h"

#include "settings/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const QString DataDir = QStringLiteral("/fuzz/data/");

bool Same(const Settings &a, const Settings &b)
{
    return a.autosave == b.autosave && a.saveinterval == b.saveinterval && a.ASPath == b.ASPath
        && a.showkompas == b.showkompas && a.autonumeration == b.autonumeration
        && a.saveinfoingrs == b.saveinfoingrs && a.loadinfoingrs == b.loadinfoingrs
        && a.savekomments == b.savekomments && a.loadkomments == b.loadkomments && a.roomhelp == b.roomhelp;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Before anything opens the store: it then lives in the fuzzer's folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Folder().path()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static qint64 stamp = 0;
    const QString folder = Folder().filePath(QStringLiteral("вельмарь"));
    const QString path = folder + QStringLiteral("/settings.conf");
    QDir(folder).removeRecursively();
    Check(QDir().mkpath(folder));
    {
        QFile f(path);
        Check(f.open(QIODevice::WriteOnly));
        Check(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
        // QSettings serves a file from its cache while size and time match.
        Check(f.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000 + ++stamp), QFileDevice::FileModificationTime));
    }
    // A store too large is told and read as the defaults.
    const bool usable = SettingsStoreProblem().isEmpty();
    Check(usable || size > 0);
    if (size > 1 << 20)
        Check(!usable);
    const Settings read = LoadSettings(DataDir);
    if (!usable)
        Check(Same(read, DefaultSettings(DataDir)));
    Check(read.roomhelp >= 0 && read.roomhelp <= 3);
    Check(read.SaveIntervalMinutes() >= 1 && read.SaveIntervalMinutes() <= 360);
    LoadWindowGeometry();
    LoadArchivePath();
    if (!usable)
        return 0;
    // Written back over what the input left, and read again the same. Some
    // stores QSettings reads without complaint but cannot write back; the
    // save then says so.
    if (SaveSettings(read))
        Check(Same(LoadSettings(DataDir), read));
    return 0;
}
