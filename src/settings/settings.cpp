/*
 * Keeps the editor's settings, and a few window and folder values beside them, as text in one
 * per-user QSettings store. Each load or save first asks SettingsStoreProblem whether the file may
 * be opened, then opens the store afresh, so nothing is cached between calls. A load that cannot
 * use the store falls back to defaults or an empty value, and a save returns false. The ten
 * settings travel together through LoadSettings and SaveSettings, the other values one at a time
 * through LoadOwnText and SaveOwnText.
 */
#include "settings.h"

#include "model/filereason.h"
#include "model/platforminteger.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <memory>


namespace {

// LoadSettings uses this list only to see whether any of the ten was ever stored. The reads and
// writes spell the names again, so a new setting has to be added in all three places.
const char *const Names[] = {"autosave",      "saveinterval",  "ASPath",
                             "showkompas",    "autonumeration", "saveinfoingrs",
                             "loadinfoingrs", "savekomments",  "loadkomments",
                             "roomhelp"};

// The window's geometry, as base64 text like the other values' text.
const char *const GeometryName = "windowgeometry";
// These names stay out of Names: a store holding only such a value must not look as if the ten
// settings had been saved.
const char *const ArchivePathName = "archivepath";
const char *const StatusBarName = "statusbar";
const char *const LayoutName = "windowlayout";

std::unique_ptr<QSettings> OpenStore()
{
    // QSettings reads the file on construction, so callers must have passed StoreIsUsable first.
    // The two names also decide the path that SettingsStoreProblem checks.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("вельмарь"), QStringLiteral("settings"));
}

// A store this large was not written by the editor; reading it whole at
// every start would only make the start slow.
constexpr qint64 StoreSizeLimit = 1 << 20;

// Whether the store's file may be opened at all. QSettings reads its file as
// soon as it is made, and a pipe there would hold the start-up for ever, so
// the file is looked at first, where QSettings keeps it on this system.
bool StoreIsUsable()
{
    return SettingsStoreProblem().isEmpty();
}

// The integer `text` reads as, or `fallback`.
int ReadInteger(const QString &text, int fallback)
{
    qint32 value = fallback;
    ReadPlatformInteger(text, &value);
    return value;
}

QString Text(const QSettings &store, const char *name)
{
    const QVariant value = store.value(QLatin1String(name));
    // A value that is absent and one stored empty both come back as an empty string.
    return value.canConvert<QString>() ? value.toString() : QString();
}

QString Flag(bool on)
{
    // Loading compares with exactly "1", so any other stored text, such as "true", reads as off.
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString SettingsStoreProblem()
{
#ifdef Q_OS_WIN
    return QString(); // the registry, not a file
#else
    // Built by hand from the names given in OpenStore, because asking a QSettings for its file
    // name would already open the file. Change both together.
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                             .filePath(QStringLiteral("вельмарь/settings.conf"));
    const QFileInfo info(path);
    QString why;
    // The first reason that fits is the one reported. A missing file fits none and counts as
    // usable, so a first save can create it; a file of exactly 1048576 bytes still passes.
    if (IsSpecialFile(path))
        why = SpecialFileReason();
    else if (info.isDir())
        why = QStringLiteral("на месте файла находится папка");
    else if (info.isFile() && info.size() > StoreSizeLimit)
        why = QStringLiteral("файл слишком велик");
    if (why.isEmpty())
        return QString();
    return QStringLiteral("Настройки из «%1» не прочитаны: %2. Действуют настройки по умолчанию, и изменённые "
                          "не сохранятся.")
        .arg(QDir::toNativeSeparators(path), why);
#endif
}

int Settings::SaveIntervalMinutes() const
{
    // The text is kept as typed and limited only here: a reading of 0 gives 1 minute, 1000 gives
    // 360.
    return qBound(1, ReadInteger(saveinterval, 1), 360);
}

Settings DefaultSettings(const QString &dataDir)
{
    Settings settings;
    settings.ASPath = dataDir;
    return settings;
}

Settings LoadSettings(const QString &dataDir)
{
    Settings settings = DefaultSettings(dataDir);
    if (!StoreIsUsable())
        return settings;
    const auto store = OpenStore();
    const QFileInfo file(store->fileName());
    if (!file.exists() || !file.isFile() || store->status() != QSettings::NoError)
        return settings;
    // With none of the ten stored, for example when only the window geometry was saved, the
    // defaults stand. Reading on would replace ASPath with an empty string.
    bool any = false;
    for (const char *name : Names)
        any = any || store->contains(QLatin1String(name));
    if (!any)
        return settings;

    // From here on the store replaces the defaults as a whole: a flag missing from it is off, and
    // a missing ASPath is empty.
    settings.autosave = Text(*store, "autosave") == QLatin1String("1");
    settings.saveinterval = Text(*store, "saveinterval");
    settings.ASPath = Text(*store, "ASPath");
    settings.showkompas = Text(*store, "showkompas") == QLatin1String("1");
    settings.autonumeration = Text(*store, "autonumeration") == QLatin1String("1");
    settings.saveinfoingrs = Text(*store, "saveinfoingrs") == QLatin1String("1");
    settings.loadinfoingrs = Text(*store, "loadinfoingrs") == QLatin1String("1");
    settings.savekomments = Text(*store, "savekomments") == QLatin1String("1");
    settings.loadkomments = Text(*store, "loadkomments") == QLatin1String("1");
    const int roomhelp = ReadInteger(Text(*store, "roomhelp"), 0);
    // A mode outside 0..3 is dropped to 0, not moved to the nearest end: 4 gives 0, not 3.
    settings.roomhelp = roomhelp >= 0 && roomhelp <= 3 ? roomhelp : 0;
    return settings;
}

bool SaveSettings(const Settings &settings)
{
    if (!StoreIsUsable())
        return false;
    const auto store = OpenStore();
    if (store->status() != QSettings::NoError || !store->isWritable())
        return false;
    store->setValue(QStringLiteral("autosave"), Flag(settings.autosave));
    store->setValue(QStringLiteral("saveinterval"), settings.saveinterval);
    store->setValue(QStringLiteral("ASPath"), settings.ASPath);
    store->setValue(QStringLiteral("showkompas"), Flag(settings.showkompas));
    store->setValue(QStringLiteral("autonumeration"), Flag(settings.autonumeration));
    store->setValue(QStringLiteral("saveinfoingrs"), Flag(settings.saveinfoingrs));
    store->setValue(QStringLiteral("loadinfoingrs"), Flag(settings.loadinfoingrs));
    store->setValue(QStringLiteral("savekomments"), Flag(settings.savekomments));
    store->setValue(QStringLiteral("loadkomments"), Flag(settings.loadkomments));
    store->setValue(QStringLiteral("roomhelp"), QString::number(settings.roomhelp));
    // setValue changes only the copy in memory; sync writes it out, so the status tells of a
    // failed write only after this call.
    store->sync();
    return store->status() == QSettings::NoError;
}

namespace {

// A value kept in the store beside the ten settings, under a name of its
// own: its text, empty when there is none or the store cannot be read.
QString LoadOwnText(const char *name)
{
    if (!StoreIsUsable())
        return QString();
    const auto store = OpenStore();
    if (store->status() != QSettings::NoError)
        return QString();
    return Text(*store, name);
}

bool SaveOwnText(const char *name, const QString &text)
{
    if (!StoreIsUsable())
        return false;
    const auto store = OpenStore();
    if (store->status() != QSettings::NoError || !store->isWritable())
        return false;
    // Only this one key is set, so the ten settings and the other values in the store stay as they
    // were.
    store->setValue(QLatin1String(name), text);
    store->sync();
    return store->status() == QSettings::NoError;
}

} // namespace

QByteArray LoadWindowGeometry()
{
    // Damaged base64 gives an empty array, the same as nothing stored, instead of a partly decoded
    // geometry. A character outside Latin-1 becomes '?', which is not base64 and so also stops the
    // decoding.
    const auto decoded = QByteArray::fromBase64Encoding(LoadOwnText(GeometryName).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

bool SaveWindowGeometry(const QByteArray &geometry)
{
    return SaveOwnText(GeometryName, QString::fromLatin1(geometry.toBase64()));
}

QByteArray LoadWindowLayout()
{
    const auto decoded = QByteArray::fromBase64Encoding(LoadOwnText(LayoutName).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

bool SaveWindowLayout(const QByteArray &layout)
{
    return SaveOwnText(LayoutName, QString::fromLatin1(layout.toBase64()));
}

QString LoadArchivePath()
{
    return LoadOwnText(ArchivePathName);
}

bool SaveArchivePath(const QString &folder)
{
    // An empty folder is stored as an empty value, which LoadArchivePath returns just as it does
    // for a missing one.
    return SaveOwnText(ArchivePathName, folder);
}

bool LoadStatusBarShown()
{
    // Only a stored "0" hides the bar, so the empty text of a missing value or an unusable store
    // leaves it shown.
    return LoadOwnText(StatusBarName) != QLatin1String("0");
}

bool SaveStatusBarShown(bool shown)
{
    return SaveOwnText(StatusBarName, shown ? QStringLiteral("1") : QStringLiteral("0"));
}
